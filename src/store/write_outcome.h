#pragma once

// How a write of a directory file ended when other programs may use the same file.

#include <filesystem>
#include <utility>

#include "store/status.h"

namespace qd {

enum class WriteOutcome {
    Written,            // the file holds what this program wrote
    Merged,             // written, with what another program had written since loading taken in
    MergedNotReloaded,  // written as Merged, but memory could not load the file again: a failure
    BaseRebuilt,        // nothing written: another program optimised or restored the file since
    Busy,               // nothing written: another program is writing the file
    Failed,             // the reason says what failed; the file holds the old state
};

class WriteResult {
public:
    WriteResult() = default;
    // An outcome other than Failed, about `file` as the user named it.
    WriteResult(WriteOutcome outcome, const std::filesystem::path& file)
        : m_outcome(outcome), m_reason{.path = file} {}
    // Written, or Failed with the status's reason.
    WriteResult(const Status& status)  // NOLINT: a Status is the plain form of a result
        : m_outcome(status ? WriteOutcome::Written : WriteOutcome::Failed),
          m_reason(status.reason()) {}

    WriteOutcome outcome() const { return m_outcome; }
    // The file holds this program's changes and memory follows the file.
    bool ok() const {
        return m_outcome == WriteOutcome::Written || m_outcome == WriteOutcome::Merged;
    }
    explicit operator bool() const { return ok(); }
    // Why it failed; for the other outcomes, kind None and the file they are about.
    const Failure& reason() const { return m_reason; }

private:
    WriteOutcome m_outcome = WriteOutcome::Written;
    Failure m_reason;
};

}  // namespace qd
