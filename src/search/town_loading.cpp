#include "search/town_loading.h"

#include <algorithm>
#include <numeric>
#include <system_error>

#include "search/processor_count.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

std::uintmax_t sizeOf(const fs::path& file) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    return error ? 0 : size;
}

// Supplied towns cost nothing and come first; then the biggest files, so that the last file a
// thread takes is a small one and the threads end together.
std::vector<std::size_t> loadingOrder(const std::vector<TownSource>& sources) {
    std::vector<std::uintmax_t> sizes;
    for (const TownSource& source : sources) {
        sizes.push_back(source.loaded != nullptr ? UINTMAX_MAX : sizeOf(source.file));
    }
    std::vector<std::size_t> order(sources.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&sizes](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
    return order;
}

}  // namespace

TownLoader::TownLoader(std::vector<TownSource> sources, Report report, unsigned threads,
                       LoadOptions options)
    : m_sources(std::move(sources)),
      m_order(loadingOrder(m_sources)),
      m_report(std::move(report)),
      m_options(std::move(options)) {
    const unsigned wanted = threads != 0 ? threads : usableProcessorCount();
    m_threadCount = std::min<std::size_t>(wanted, m_sources.size());
    for (std::size_t i = 0; i < m_threadCount; ++i) {
        try {
            m_threads.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break;
        }
    }
    if (m_threads.empty()) {  // no thread could start: load here rather than never
        work();
    }
}

TownLoader::~TownLoader() {
    stop();
}

void TownLoader::stop() {
    m_stopping = true;
    wait();
}

void TownLoader::wait() {
    for (std::jthread& thread : m_threads) {
        if (thread.joinable()) {
            thread.join();
        }
    }
}

void TownLoader::work() {
    while (!m_stopping) {
        const std::size_t next = m_next.fetch_add(1);
        if (next >= m_order.size()) {
            return;
        }
        load(m_order[next], next);
    }
}

void TownLoader::load(std::size_t index, std::size_t position) {
    TownArrival arrival;
    arrival.index = index;
    const TownSource& source = m_sources[index];
    if (source.loaded != nullptr) {
        arrival.directory = source.loaded;
    } else {
        // Until the last towns every thread has a file of its own; from then on a thread would
        // stand idle, so a town's two tables are built at once again.
        LoadOptions options = m_options;
        options.buildTablesTogether =
            m_options.buildTablesTogether && position + m_threadCount >= m_order.size();
        LoadResult result = loadDirectory(source.file, options);
        arrival.status = result.status;
        arrival.shownPath = std::move(result.shownPath);
        arrival.reason = std::move(result.reason);
        arrival.directory = std::move(result.directory);
    }
    const std::lock_guard lock(m_reporting);
    if (!m_stopping) {
        m_report(std::move(arrival));
    }
}

}  // namespace qd
