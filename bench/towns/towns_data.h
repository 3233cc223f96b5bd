#pragma once

// The folder of demo towns that the all-towns benchmark runs on, and what its parts share.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "source/town_search.h"
#include "store/loader.h"

namespace qd::bench {

// The directory files of QD_BENCH_TOWNS, in the chooser's order.
std::vector<std::filesystem::path> townFiles();

// Loads every town one after another.
TownList loadOneByOne(const std::vector<std::filesystem::path>& files,
                      const LoadOptions& options = {});

// The bytes of both stores of every town.
std::size_t storeBytes(const TownList& towns);

struct Figure {
    std::string name;
    double value;
    const char* unit;
    double limit;  // 0: reported only
};

// UTF-8 text padded with blanks to `width` characters.
std::string padded(const std::string& utf8, std::size_t width);

void printFigures(const std::vector<Figure>& figures);

void benchLoading(int rounds, std::vector<Figure>& figures, TownList& loaded);
void benchKeystrokes(const TownList& towns, int repetitions, std::vector<Figure>& figures);
void benchTool(const std::vector<std::filesystem::path>& files, int repetitions,
               std::vector<Figure>& figures);

}  // namespace qd::bench
