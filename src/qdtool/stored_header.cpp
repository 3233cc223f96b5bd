/*
 * Reads the header of a directory file from disk in steps that build on one another. The
 * change-block offset is needed to find the header position, and the image read there is then
 * unscrambled.
 */
#include "qdtool/stored_header.h"

#include "qdtool/command_support.h"
#include "store/file_io.h"
#include "store/file_offsets.h"

namespace qd::tool {

StoredParts readStoredParts(const std::filesystem::path& path) {
    File file;
    require(file.open(path, File::Mode::Read));
    std::uint64_t size = 0;
    std::uint64_t changeBlockOffset = 0;
    std::uint64_t headerPosition = 0;
    require(file.size(size));
    require(readChangeBlockOffset(file, path, changeBlockOffset));
    require(readHeaderPosition(file, path, changeBlockOffset, headerPosition));
    DirectoryHeader::Image image{};
    require(file.readAt(headerPosition, image));
    // A file of 1000 bytes with its change block at 900 has a change region of 100.
    return {DirectoryHeader::fromScrambled(image), size - changeBlockOffset};
}

}  // namespace qd::tool
