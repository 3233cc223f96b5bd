#pragma once

// Loading many directory files in the background for the all-towns search: on worker threads,
// the biggest file first, each town reported as soon as it is loaded. A town that fails to load
// is reported once with its status and reason and is otherwise skipped.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "store/loader.h"

namespace qd {

struct TownSource {
    std::filesystem::path file;
    // A directory already in memory (the window's current town, with its unsaved changes): it is
    // reported as it is, not loaded again.
    std::shared_ptr<Directory> loaded;
};

struct TownArrival {
    std::size_t index = 0;                 // into the sources
    std::shared_ptr<Directory> directory;  // null when the town could not be loaded
    LoadStatus status = LoadStatus::Ok;
    std::string shownPath;  // UTF-8: the file as the load's texts name it
    Failure reason;         // CannotOpen: why the file could not be read
};

class TownLoader {
public:
    // Runs on a loading thread, once per source, never after stop() or the destructor returned;
    // reports do not overlap.
    using Report = std::function<void(TownArrival)>;

    // Starts loading at once. `threads` 0: one per processor this process may use.
    TownLoader(std::vector<TownSource> sources, Report report, unsigned threads = 0,
               LoadOptions options = {});
    ~TownLoader();
    TownLoader(const TownLoader&) = delete;
    TownLoader& operator=(const TownLoader&) = delete;

    // Starts no further town and waits for those being loaded, and their reports.
    void stop();
    // Waits until every town is reported (or stop() was called).
    void wait();

private:
    void work();
    // `position`: where the town stands in the loading order.
    void load(std::size_t index, std::size_t position);

    std::vector<TownSource> m_sources;
    std::vector<std::size_t> m_order;  // supplied towns first, then the biggest files first
    Report m_report;
    LoadOptions m_options;
    std::atomic<std::size_t> m_next{0};
    std::atomic<bool> m_stopping{false};
    std::size_t m_threadCount = 0;  // the threads asked for, set before any starts
    std::mutex m_reporting;
    std::vector<std::jthread> m_threads;
};

}  // namespace qd
