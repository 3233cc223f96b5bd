#pragma once

// Texts of dialing that the window shows (UTF-8). "\r\n" is the line break the message boxes
// show. Number cells come in as Windows-1251.

#include <string>
#include <string_view>

namespace qd::messages {

inline constexpr std::string_view kNoFreeModem = "Не обнаружен свободный модем.";
inline constexpr std::string_view kCannotDial = "Невозможно набрать номер";
inline constexpr std::string_view kLiftHandset =
    "После набора номера модемом\r\nснимите трубку и нажмите \"ОК\".";

std::string dialQuestion(std::string_view numberCell);
std::string cannotOpenPort(std::string_view portName);

}  // namespace qd::messages
