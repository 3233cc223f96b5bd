/*
 * Decodes the stored text by XORing it with a seeded generator, and picks out headings by letter
 * case in Windows-1251. restoredLines runs scramble over a copy of the table, so the stored form
 * stays as it is. XOR undoes itself, so one routine serves both directions.
 */
#include "store/information_text.h"

#include "store/scramble.h"

namespace qd::information_text {
namespace {

// Windows-1251 letters outside the two runs of the alphabet.
constexpr std::uint8_t kUpperYo = 0xA8;
constexpr std::uint8_t kLowerYo = 0xB8;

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

bool isHeading(std::size_t index, std::string_view line) {
    bool capital = false;
    for (const char ch : line) {
        const auto byte = static_cast<std::uint8_t>(ch);
        if ((byte >= 'a' && byte <= 'z') || byte >= 0xE0 || byte == kLowerYo) {
            return index == 0;
        }
        // Bytes from 0xE0 up have already returned, so the open range here means the capitals 0xC0
        // to 0xDF.
        capital = capital || (byte >= 'A' && byte <= 'Z') || (byte >= 0xC0) || byte == kUpperYo;
    }
    return capital || index == 0;
}

}  // namespace qd::information_text
