#pragma once

// Optimisation: new base data from the record stores, records renumbered in store order, no
// change block, a fresh version stamp and the previous file kept as the backup. The new file is
// written beside the old one and moved into place only when complete, so a failure leaves the
// previous file and the directory in memory as they were. A directory file that is a symbolic
// link is followed: its target is replaced, the backup lies beside the target, the link stays.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "store/directory.h"
#include "store/file_io.h"
#include "store/saving.h"
#include "store/status.h"
#include "store/write_outcome.h"

namespace qd {

struct OptimisationEstimate {
    std::size_t records = 0;  // both stores together
    std::size_t changes = 0;  // both change lists together
    bool defined = false;     // false when there are no records (the quotients divide by zero)
    double speedUp = 0;
    double memory = 0;
    std::string speedUpText;  // "  2", " 1.5", " 12"
    std::string memoryText;   // " 1.2"
};

OptimisationEstimate estimateOptimisation(const Directory& directory);

// Optimisation is offered when both change lists together hold more than this many entries.
inline constexpr std::size_t kOptimiseThreshold = 1000;

enum class OptimisationStage { Rebuilding, Indexing };

struct OptimisationResult {
    Status status = Status::success();
    // Busy and BaseRebuilt write nothing; Merged: another program's saved changes were taken in
    // first.
    WriteOutcome outcome = WriteOutcome::Written;
    // The directory in memory was loaded again, with another program's changes: whatever shows
    // it must show it afresh, whether optimising then succeeded or not.
    bool reloaded = false;
    std::size_t residentialCount = 0;
    std::size_t organisationCount = 0;

    // The outcome with its reason (for a failure) or its file (for the others), as texts take it.
    WriteResult write() const {
        return outcome == WriteOutcome::Failed ? WriteResult(status)
                                               : WriteResult(outcome, status.reason().path);
    }
};

// `widths` are the grids' current column widths. `stage` (optional) is told when the
// organisation table is about to be packed, for the splash caption. Holds the directory's writer
// lock. When another program saved changes since `directory` was loaded, they are merged with
// this program's and saved first, `directory` is loaded again and optimised; when it optimised
// or restored the file, nothing is written (BaseRebuilt). The previous file stays under the
// backup name; the directory file's name is never missing, a crash leaves it the old or the new.
OptimisationResult optimiseDirectory(const std::filesystem::path& file, Directory& directory,
                                     const ColumnWidths& residentialWidths,
                                     const ColumnWidths& organisationWidths,
                                     const std::function<void(OptimisationStage)>& stage = {},
                                     FileSystem& files = systemFiles());

// Writes a complete directory file without change block from a header (unscrambled) and the two
// stores, records renumbered in store order, into a new empty file (a ReplacementFile's), which
// stays open. Shared by optimisation and the demo generator.
Status writeBaseFile(File& file, DirectoryHeader header, const RecordStore& residential,
                     const RecordStore& organisation, std::uint32_t versionStamp,
                     const std::function<void(OptimisationStage)>& stage = {});

}  // namespace qd
