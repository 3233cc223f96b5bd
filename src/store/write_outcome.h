#pragma once

// How a write of a directory file ended when other programs may use the same file.

#include <string>
#include <utility>

#include "store/status.h"

namespace qd {

enum class WriteOutcome {
    Written,            // the file holds what this program wrote
    Merged,             // written, with what another program had written since loading taken in
    MergedNotReloaded,  // written as Merged, but memory could not load the file again: a failure
    BaseRebuilt,        // nothing written: another program optimised or restored the file since
    Busy,               // nothing written: another program is writing the file
    Failed,             // the message says what failed; the file holds the old state
};

class WriteResult {
public:
    WriteResult() = default;
    WriteResult(WriteOutcome outcome, std::string message)
        : m_outcome(outcome), m_message(std::move(message)) {}
    // Written, or Failed with the status's message.
    WriteResult(const Status& status)  // NOLINT: a Status is the plain form of a result
        : m_outcome(status ? WriteOutcome::Written : WriteOutcome::Failed),
          m_message(status.message()) {}

    WriteOutcome outcome() const { return m_outcome; }
    // The file holds this program's changes and memory follows the file.
    bool ok() const {
        return m_outcome == WriteOutcome::Written || m_outcome == WriteOutcome::Merged;
    }
    explicit operator bool() const { return ok(); }
    // English, for qdtool and as the reason of a failure; the window words the outcomes itself.
    const std::string& message() const { return m_message; }

private:
    WriteOutcome m_outcome = WriteOutcome::Written;
    std::string m_message;
};

}  // namespace qd
