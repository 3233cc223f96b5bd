// Keystrokes on a directory server: typed queries letter by letter, searched over every town of
// QD_BENCH_TOWNS as published to the server QD_BENCH_SERVER, by one client and by several at once,
// against the in-memory search of the same keystrokes over the same towns.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "common/timing.h"
#include "server/schema.h"
#include "server/server_search.h"
#include "store/cp1251.h"
#include "towns/towns_data.h"

namespace qd::bench {
namespace {

constexpr double kMedianTarget = 30;
constexpr double kP99Target = 250;
constexpr double kWorstTarget = 1000;
constexpr double kP99TargetTen = 1000;

// Typed text, UTF-8: surnames, words with no trigram, an absent word, two words, signs, a surname
// with initials, and a street, house and flat: common words that few records hold together.
const std::vector<std::string> kTyped = {
    "кузнецов", "петров ленина", "ъъйщ",        "о.", "тд", "№", ". .", "ул$", "иванов 12",
    "к",        "кузнецова а в", "ленина 12 5",
};

// The bytes of the UTF-8 character that starts with `lead`.
std::size_t characterLength(char lead) {
    const auto b = static_cast<unsigned char>(lead);
    return (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
}

std::vector<TownQuery> keystrokes() {
    std::vector<TownQuery> queries;
    for (const std::string& text : kTyped) {
        std::string typed;
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t length = characterLength(text[i]);
            typed += text.substr(i, length);
            i += length;
            TownQuery query;
            query.line = utf8ToCp1251(typed);
            queries.push_back(query);
        }
    }
    return queries;
}

double percentile(std::vector<double> samples, double share) {
    std::sort(samples.begin(), samples.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(samples.size() - 1));
    return samples[at];
}

struct Times {
    std::vector<double> ms;  // each keystroke's wall time, a failed one's included
    std::size_t failed = 0;  // keystrokes the server refused, such as at the statement timeout
};

Times serverTimes(const std::string& conninfo, const std::vector<TownQuery>& queries,
                  std::size_t shift) {
    server::Connection connection(conninfo, server::ConnectionLimits{});
    server::requireSchema(connection);
    Times times;
    for (std::size_t i = 0; i < queries.size(); ++i) {
        const Stopwatch stopwatch;
        try {
            server::searchServer(connection, queries[(i + shift) % queries.size()]);
        } catch (const server::ServerError&) {
            ++times.failed;
        }
        times.ms.push_back(stopwatch.lap().wall);
    }
    return times;
}

// Every client types every keystroke, each starting at another one; the wall time of all.
Times concurrentTimes(const std::string& conninfo, const std::vector<TownQuery>& queries,
                      int clients, double& seconds) {
    std::vector<Times> each(static_cast<std::size_t>(clients));
    std::vector<std::string> errors(static_cast<std::size_t>(clients));
    const Stopwatch stopwatch;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            const auto at = static_cast<std::size_t>(c);
            try {
                each[at] = serverTimes(conninfo, queries, at * 7);
            } catch (const server::ServerError& e) {
                errors[at] = e.what();  // no connection
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    seconds = stopwatch.lap().wall / 1000;
    for (const std::string& error : errors) {
        if (!error.empty()) {
            throw server::ServerError(error);
        }
    }
    Times all;
    for (const Times& times : each) {
        all.ms.insert(all.ms.end(), times.ms.begin(), times.ms.end());
        all.failed += times.failed;
    }
    return all;
}

struct Targets {
    double median = 0;  // 0: reported only
    double p99 = 0;
    double worst = 0;
};

void addFigures(const std::string& name, const std::vector<double>& times, const Targets& targets,
                std::vector<Figure>& figures) {
    figures.push_back({name + ": median", median(times), "ms", targets.median});
    figures.push_back({name + ": p99", percentile(times, 0.99), "ms", targets.p99});
    figures.push_back({name + ": worst", worst(times), "ms", targets.worst});
}

void addServerFigures(const std::string& name, const Times& times, const Targets& targets,
                      std::vector<Figure>& figures) {
    addFigures(name, times.ms, targets, figures);
    figures.push_back(
        {name + ": refused (statement timeout)", static_cast<double>(times.failed), "keys", 0});
}

// Each typed query's median and worst keystroke, on the server and in memory.
void printByQuery(const std::vector<double>& server, const std::vector<double>& memory) {
    std::printf("\n%-16s %10s %10s %10s %10s\n", "typed", "median", "worst", "in memory",
                "mem worst");
    std::size_t at = 0;
    for (const std::string& text : kTyped) {
        const auto letters = static_cast<std::size_t>(
            std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
        const std::vector<double> s(server.begin() + at, server.begin() + at + letters);
        const std::vector<double> m(memory.begin() + at, memory.begin() + at + letters);
        std::printf("%s %10.2f %10.2f %10.2f %10.2f\n", padded(text, 16).c_str(), median(s),
                    worst(s), median(m), worst(m));
        at += letters;
    }
}

}  // namespace
}  // namespace qd::bench

int main() {
    using namespace qd::bench;
    const char* conninfo = std::getenv("QD_BENCH_SERVER");
    if (conninfo == nullptr || std::getenv("QD_BENCH_TOWNS") == nullptr) {
        std::fprintf(stderr, "QD_BENCH_SERVER and QD_BENCH_TOWNS must be set\n");
        return 2;
    }
    const std::vector<qd::TownQuery> queries = keystrokes();
    std::vector<Figure> figures;
    Times one;
    std::vector<double> memory;
    try {
        serverTimes(conninfo, queries, 0);  // warms the server's caches
        one = serverTimes(conninfo, queries, 0);
        addServerFigures("server, 1 client", one, {kMedianTarget, kP99Target, kWorstTarget},
                         figures);
        for (const int clients : {10, 50}) {
            double seconds = 0;
            const auto times = concurrentTimes(conninfo, queries, clients, seconds);
            const std::string name = "server, " + std::to_string(clients) + " clients";
            addServerFigures(name, times, clients == 10 ? Targets{0, kP99TargetTen, 0} : Targets{},
                             figures);
            figures.push_back({name + ": queries per second",
                               static_cast<double>(times.ms.size()) / seconds, "/s", 0});
        }
        const qd::TownList towns = loadOneByOne(townFiles());
        qd::TownSearch search;
        for (const qd::TownQuery& query : queries) {
            const Stopwatch stopwatch;
            search.run(towns, query);
            memory.push_back(stopwatch.lap().wall);
        }
        addFigures("in memory", memory, {}, figures);
        figures.push_back(
            {"server median / in-memory median", median(one.ms) / median(memory), "x", 0});
    } catch (const qd::server::ServerError& e) {
        std::fprintf(stderr, "server_benchmark: %s\n", e.what());
        return 1;
    }
    std::printf("%zu keystrokes of %zu typed queries, both tables, every town\n", queries.size(),
                kTyped.size());
    printFigures(figures);
    printByQuery(one.ms, memory);
    return 0;
}
