#pragma once

// Loading a directory file into memory, merging the change block into the base data in one pass.
// The loader shows nothing and never ends the program: each failure is a distinct status, and the
// caller words it and decides what to do.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "store/base_walk.h"
#include "store/directory.h"
#include "store/failure.h"
#include "store/file_system.h"

namespace qd {

enum class LoadStatus {
    Ok,
    VersionMismatch,     // change block of another version ignored; base data in use
    DamagedChangeBlock,  // change block ignored from the damage on; base data in use
    MissingFile,         // no such file: the caller offers a new directory
    CannotOpen,          // I/O error before anything was read; nothing changed
    DamagedHeader,       // fatal: nothing of the file can be shown
    UnsupportedFormat,   // fatal
    DamagedBase,         // fatal
};

enum class MessageKind { None, Error, Information };

// Where a newer version of the program is offered, unless the settings name another place.
inline constexpr std::string_view kDefaultWebAddress = "https://qd.example.org";

struct LoadResult {
    LoadStatus status = LoadStatus::Ok;
    MessageKind kind = MessageKind::None;
    std::string shownPath;                 // UTF-8: the file as its texts name it
    Failure reason;                        // CannotOpen: why the file could not be read
    std::unique_ptr<Directory> directory;  // set for Ok, VersionMismatch and DamagedChangeBlock
    PackedBase unbuiltBase;                // the block LoadOptions::leaveBaseUnbuilt left

    bool usable() const { return directory != nullptr; }
    // The file cannot be shown at all: the window keeps the directory it shows, and at start-up
    // tries the next one.
    bool fatal() const {
        return status == LoadStatus::DamagedHeader || status == LoadStatus::UnsupportedFormat ||
               status == LoadStatus::DamagedBase;
    }
};

struct LoadOptions {
    // Builds two large tables on two threads. Off where every processor already loads a file of
    // its own: the second thread would only add its cost.
    bool buildTablesTogether = true;
    // When set, only this table's base data is inflated and built; the other table keeps its
    // changes but an empty store. For a reader that asks one table only.
    std::optional<TableKind> onlyTable;
    // With onlyTable: that table's base block is read into its store but not inflated; the
    // result names it for walkBaseRecords or inflateBaseText (store/base_walk.h). The store
    // itself is never built.
    bool leaveBaseUnbuilt = false;
};

// The content is read through a file opened by `files`.
LoadResult loadDirectory(const std::filesystem::path& file, const LoadOptions& options = {},
                         FileSystem& files = systemFiles());

// Loads from bytes already in memory (the whole file); `displayPath` is the path as the
// texts name it.
LoadResult loadDirectoryFromBytes(std::span<const std::uint8_t> bytes,
                                  const std::string& displayPath, const LoadOptions& options = {});

}  // namespace qd
