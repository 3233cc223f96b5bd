#pragma once

// Padding for the lines the window benchmark prints: UTF-8 text padded by characters, not bytes.

#include <QString>
#include <string>

namespace qd::bench {

inline std::string padded(const QString& text, int width) {
    return text.leftJustified(width).toStdString();
}
inline std::string padded(const std::string& utf8, int width) {
    return padded(QString::fromStdString(utf8), width);
}
inline std::string padded(const char* utf8, int width) {
    return padded(QString::fromUtf8(utf8), width);
}

}  // namespace qd::bench
