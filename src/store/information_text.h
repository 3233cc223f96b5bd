#pragma once

// The information text of the information window. It is kept scrambled in the program and
// restored when the window is created; each load puts the directory's description into it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qd::information_text {

// The stored form is the plain text with every character XORed with one draw of the scramble
// generator, started from this seed with this draw range; the draws run on from line to line.
inline constexpr std::uint32_t kSeed = 0x6A09E667;
inline constexpr std::uint32_t kDrawRange = 32;

// Each line is a paragraph that the window wraps to its width. Loading replaces the paragraphs
// from this index up to the marker line with the description and one empty line.
inline constexpr int kDescriptionLine = 10;
inline constexpr std::string_view kDescriptionMarker = "* *";

// Turns plain lines into their stored form and stored lines back into plain ones.
void scramble(std::vector<std::string>& lines);

// The lines in Windows-1251, restored from their stored form.
std::vector<std::string> restoredLines();

// The title (the first line) and the lines written in capitals are headings.
bool isHeading(std::size_t index, std::string_view line);

}  // namespace qd::information_text
