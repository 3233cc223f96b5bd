#include "store/information_text.h"

#include "store/scramble.h"

namespace qd::information_text {
namespace {

constexpr std::string_view kStoredLines[] = {
#include "store/information_text_stored.inc"
};

}  // namespace

void scramble(std::vector<std::string>& lines) {
    ScrambleGenerator generator(kSeed);
    for (std::string& line : lines) {
        for (char& ch : line) {
            ch = static_cast<char>(static_cast<std::uint8_t>(ch) ^ generator.draw(kDrawRange));
        }
    }
}

std::vector<std::string> restoredLines() {
    std::vector<std::string> lines(std::begin(kStoredLines), std::end(kStoredLines));
    scramble(lines);
    return lines;
}

}  // namespace qd::information_text
