#pragma once

// The order in which a sorted result grid lists its rows: Russian, letters of either case equal.

#include <QCollator>
#include <string_view>

namespace qd {

// Compares Windows-1251 byte strings (sort keys) as Russian text, ignoring case. Punctuation and
// control characters count, so that the filler and the locator at the end of a key decide
// between rows whose cells are equal.
class RussianCollation {
public:
    RussianCollation();
    // True when `a` sorts before `b`.
    bool operator()(std::string_view a, std::string_view b) const;

private:
    QCollator m_collator;
};

}  // namespace qd
