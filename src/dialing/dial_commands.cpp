/*
 * Builds the dial command by filtering the number cell byte by byte, putting the survivors between
 * a fixed prefix and ending, and limiting the length last.
 */
#include "dialing/dial_commands.h"

#include <cstddef>

namespace qd {
namespace {

constexpr std::size_t kDialCommandLimit = 20;

bool isDialCharacter(char ch) {
    if (ch >= '0' && ch <= '9') {
        return true;
    }
    constexpr std::string_view kOthers = "*#,+WPTwpt";
    return kOthers.find(ch) != std::string_view::npos;
}

std::string dialCharacters(std::string_view numberCell) {
    std::string kept;
    for (const char ch : numberCell) {
        if (isDialCharacter(ch)) {
            kept += ch;
        }
    }
    return kept;
}

}  // namespace

std::string dialCommand(std::string_view numberCell) {
    std::string command = "ATDP" + dialCharacters(numberCell) + ";\r\n";
    // The prefix and ending take 7 bytes, so up to 13 dial characters leave the command uncut.
    if (command.size() > kDialCommandLimit) {
        command.resize(kDialCommandLimit);
    }
    return command;
}

}  // namespace qd
