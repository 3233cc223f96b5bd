#pragma once

// The order in which a sorted result grid lists its rows: Russian, letters of either case equal.

#include <QCollator>
#include <string_view>

namespace qd {

// Compares Windows-1251 byte strings (sort keys) as Russian text, ignoring case. Punctuation
// counts; the collation ignores control characters such as the key's unit separator, but the
// locator digits after it still decide between rows whose cells are equal. The Russian order
// puts Cyrillic before Latin, so the filler я sorts after every Cyrillic letter but before the
// Latin ones.
class RussianCollation {
public:
    RussianCollation();
    // True when `a` sorts before `b`.
    bool operator()(std::string_view a, std::string_view b) const;

private:
    QCollator m_collator;
};

}  // namespace qd
