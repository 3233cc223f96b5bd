#pragma once

// zlib streams of the directory file: base blocks (sparse scramble) and the change block (mask),
// written and read whole with libdeflate.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/field_tables.h"
#include "store/page_buffer.h"

namespace qd {

// The zlib stream of the text, then the table's sparse scramble.
std::vector<std::uint8_t> packBaseText(std::span<const std::uint8_t> text, TableKind table);
// The same into a buffer that may take huge pages, for whole tables.
void packBaseText(std::span<const std::uint8_t> text, TableKind table, PageBuffer& packed);

// Undoes the sparse scramble of `packed` in place and inflates it into `out`, which must be
// filled exactly: a stream that ends early, yields more, or is damaged gives false.
bool unpackBaseText(std::span<std::uint8_t> packed, TableKind table, std::span<std::uint8_t> out);

// The zlib stream of the change text, then the change mask.
std::vector<std::uint8_t> packChangeText(std::string_view text);
// The same into a buffer whose room beyond the stream is never written, for large change texts.
void packChangeText(std::string_view text, PageBuffer& packed);

// Undoes the mask of the whole region in place and inflates the stream at its start into
// `out`, growing from the size hint (bounded, since the hint is outside input). Bytes after the
// end of the stream are ignored. False when the stream is damaged or exceeds `limit`.
bool unpackChangeText(std::span<std::uint8_t> region, std::uint32_t sizeHint, std::string& out,
                      std::size_t limit);

}  // namespace qd
