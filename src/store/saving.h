#pragma once

// Rewrites of an existing directory file that leave its base data alone: saving the change
// block, restoring the optimised state, and storing column widths in the header. They write in
// place, so a directory file that is a symbolic link is written through to its target.

#include <array>
#include <cstdint>
#include <filesystem>

#include "store/directory.h"
#include "store/status.h"

namespace qd {

class File;

// Writes both change lists as the change block at the change-block offset and ends the file
// right after it. The new block goes to a journal beside the file first (see store/journal.h),
// so that a crash at any moment leaves the old changes or the new ones.
Status saveChanges(const std::filesystem::path& file, const Directory& directory);

// Cuts the file at the change-block offset.
Status restoreOptimisedState(const std::filesystem::path& file);

// The same two rewrites of a file already open for reading and writing, such as a copy being
// prepared beside the directory file (ReplacementFile::createCopy), which needs no journal; the
// file stays open.
Status saveChanges(File& file, const Directory& directory);
Status restoreOptimisedState(File& file);

// Per table the widths of grid columns 1..8 (entries past the column count are ignored).
using ColumnWidths = std::array<std::int32_t, 8>;

// Sets the widths of columns 1..column count of each table in `header`, the column counts taken
// from `counts`.
void setColumnWidths(DirectoryHeader& header, const DirectoryHeader& counts,
                     const ColumnWidths& residential, const ColumnWidths& organisation);

// Writes the widths of columns 1..column count of each table into the file's header and into
// `header`. A header that fails its check gives the "cannot save" message and writes nothing.
Status storeColumnWidths(const std::filesystem::path& file, DirectoryHeader& header,
                         const ColumnWidths& residential, const ColumnWidths& organisation);

}  // namespace qd
