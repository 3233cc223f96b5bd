#pragma once

// Rewrites of an existing directory file that leave its base data alone: saving the change
// block, restoring the optimised state, and storing column widths in the header. They write in
// place, so a directory file that is a symbolic link is written through to its target. Each
// holds the directory's writer lock (store/directory_lock.h), refuses a file this user may not
// write, and goes through `files`.

#include <array>
#include <cstdint>
#include <filesystem>

#include "store/change_text.h"
#include "store/directory.h"
#include "store/file_system.h"
#include "store/status.h"
#include "store/write_outcome.h"

namespace qd {

class File;

// Writes both change lists as the change block at the change-block offset and ends the file
// right after it. The new block goes to a journal beside the file first (see store/journal.h),
// so that a crash at any moment leaves the old changes or the new ones.
//
// When another program saved since the directory was loaded (its file stamp), its change lists
// are read and this program's own changes put on top (see store/change_merge.h): Merged, and
// `directory` is then loaded again from the file, with the other program's records. When that
// load fails, MergedNotReloaded: `directory` keeps the file as it was loaded and its own
// changes, its added records under the numbers they were written with, so that the next save
// merges again. When another program optimised or restored the file meanwhile, nothing is
// written: BaseRebuilt, and `directory` stays as it is. After a save `directory` remembers the
// file as written.
WriteResult saveChanges(const std::filesystem::path& file, Directory& directory,
                        FileSystem& files = systemFiles());

// Cuts the file at the change-block offset. When the base changed since `loaded` (another
// program optimised or restored the file), nothing is written: BaseRebuilt.
WriteResult restoreOptimisedState(const std::filesystem::path& file, const FileStamp& loaded = {},
                                  FileSystem& files = systemFiles());

// The same two rewrites of a file already open for reading and writing, such as a copy being
// prepared beside the directory file (ReplacementFile::createCopy), which needs no journal; the
// file stays open. With `added`, its records are saved as if the directory had them recorded as
// added (store/change_text.h).
Status saveChanges(File& file, const Directory& directory, AddedRun added = {});
Status restoreOptimisedState(File& file);

// Per table the widths of grid columns 1..8 (entries past the column count are ignored).
using ColumnWidths = std::array<std::int32_t, 8>;

// Sets the widths of columns 1..column count of each table in `header`, the column counts taken
// from `counts`.
void setColumnWidths(DirectoryHeader& header, const DirectoryHeader& counts,
                     const ColumnWidths& residential, const ColumnWidths& organisation);

// Writes the widths of columns 1..column count of each table into the file's header and into
// `header`. A header that fails its check gives the "cannot save" message and writes nothing.
WriteResult storeColumnWidths(const std::filesystem::path& file, DirectoryHeader& header,
                              const ColumnWidths& residential, const ColumnWidths& organisation,
                              FileSystem& files = systemFiles());

}  // namespace qd
