#include "window/results/fill_job.h"

#include <ctime>
#include <utility>

namespace qd {
namespace {

// How often the worker looks for a cancel: a newer input waits about this long for the halt.
constexpr std::chrono::microseconds kCancelCheck{100};
// How often the first slice looks at the processor time it has used.
constexpr std::chrono::microseconds kSliceCheck{250};

// The processor time this thread has used; a clock that cannot be read reads as past any slice.
std::chrono::microseconds threadTime() {
    timespec used{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used) != 0) {
        return std::chrono::microseconds::max();
    }
    return std::chrono::seconds(used.tv_sec) +
           std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::nanoseconds(used.tv_nsec));
}

}  // namespace

// The first slice is counted in processor time, so that a search on a busy machine still lists
// at once when it is short.
void FillJob::start(std::unique_ptr<SourceSearch> search, Finished finished) {
    halt();
    const auto sliceEnd = threadTime() + kFirstSlice;
    const SearchYield slice{kSliceCheck, [sliceEnd] {
                                return threadTime() >= sliceEnd ? SearchControl::Stop
                                                                : SearchControl::Continue;
                            }};
    if (search->run(&slice) == SearchStatus::Completed) {
        finished(search->rows());
        return;
    }
    // The search goes on where the slice stopped; its records are freed with its last holder.
    const std::shared_ptr<SourceSearch> walk = std::move(search);
    m_runner.start<bool>(
        [walk](std::stop_token stop) {
            const SearchYield cancelCheck{
                kCancelCheck, [&stop] {
                    return stop.stop_requested() ? SearchControl::Stop : SearchControl::Continue;
                }};
            return walk->run(&cancelCheck) == SearchStatus::Completed;
        },
        [walk, finished](bool completed) {
            if (completed) {
                finished(walk->rows());
            }
        });
}

}  // namespace qd
