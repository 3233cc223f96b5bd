#pragma once

// One search of a table for a result grid, run so that no handler waits long for it and none
// runs inside it. The handler that starts it searches the first slice itself, so that a short
// search lists its results at once; a longer one goes on from there on the job's thread, over
// records that nothing changes meanwhile (each run holds the table's guard, and whoever changes
// the records halts the job first), and hands its results over on a later turn of the event loop.
// A newer start or a halt cancels it; its results are then dropped.

#include <chrono>
#include <functional>
#include <memory>

#include "source/record_source.h"
#include "window/platform/job_runner.h"

namespace qd {

class FillJob {
public:
    using Finished = std::function<void(const SourceRows& rows)>;

    // Results are delivered on the thread the job lives on.
    FillJob() = default;
    ~FillJob() { halt(); }
    FillJob(const FillJob&) = delete;
    FillJob& operator=(const FillJob&) = delete;

    // Halts a running search, then runs this one. `finished` runs before start returns when the
    // search completes within the first slice, else on a later turn unless halted before.
    void start(std::unique_ptr<SourceSearch> search, Finished finished);
    // Cancels the running search and waits until its thread has left it; its results never
    // arrive.
    void halt() { m_runner.halt(); }
    bool running() const { return m_runner.running(); }

    // The processor time the starting handler searches for before it hands the rest over.
    static constexpr std::chrono::microseconds kFirstSlice{4000};

private:
    JobRunner m_runner;
};

}  // namespace qd
