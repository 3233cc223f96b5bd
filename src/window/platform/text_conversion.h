#pragma once

// The edge between the program's texts (UTF-8 messages, Windows-1251 directory texts) and the
// Unicode strings of the widgets.

#include <QString>
#include <string>
#include <string_view>

#include "store/cp1251.h"

namespace qd {

inline QString fromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline QString fromCp1251(std::string_view cp1251) {
    return fromUtf8(cp1251ToUtf8(cp1251));
}

// Characters that Windows-1251 cannot hold become '?'.
inline std::string toCp1251(const QString& text) {
    return utf8ToCp1251(text.toStdString());
}

}  // namespace qd
