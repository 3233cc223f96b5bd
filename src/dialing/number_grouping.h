#pragma once

// The number as the dialing question shows it, grouped with dashes. Texts are Windows-1251, one
// character a byte.

#include <string>
#include <string_view>

namespace qd {

// The first 20 characters with a dash put in front of the third character and then in front of
// the sixth of the result (appended when the text is shorter), cut to 20 characters. 123456
// gives 12-34-56, 1234567 12-34-567, 1234 12-34-.
std::string questionNumber(std::string_view numberCell);

}  // namespace qd
