#pragma once

// One search over all loaded towns for the all-towns window, run so that no handler waits long
// for it and none runs inside it. The search runs on a worker thread (which splits it across
// the processors by town); the handler that starts it waits one short slice, so that a quick
// search lists at once and a longer one lists on a later turn of the event loop. A newer start
// or a halt stops it; its results are then dropped.

#include <chrono>
#include <functional>

#include "source/town_search.h"
#include "window/platform/job_runner.h"

namespace qd {

class TownSearchJob {
public:
    // The towns searched are handed back with the results, since the rows point into them.
    using Finished = std::function<void(const TownList& towns, const TownResults& results)>;

    // Results are delivered on the thread the job lives on.
    TownSearchJob() = default;
    ~TownSearchJob() { halt(); }
    TownSearchJob(const TownSearchJob&) = delete;
    TownSearchJob& operator=(const TownSearchJob&) = delete;

    // Halts a running search, then searches. `finished` runs before start returns when the
    // search completes within the first slice, else on a later turn unless halted before.
    void start(TownList towns, TownQuery query, Finished finished);
    // Stops the running search and waits for its thread; its results never arrive.
    void halt() { m_runner.halt(); }
    bool running() const { return m_runner.running(); }

    static constexpr std::chrono::microseconds kFirstSlice{4000};

private:
    TownSearch m_search;
    JobRunner m_runner;
};

}  // namespace qd
