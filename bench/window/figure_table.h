#pragma once

// The table the window benchmark ends with: each figure with its target and the ratio of the two,
// as the core benchmarks print theirs.

#include <string>
#include <vector>

namespace qd::bench {

struct Figure {
    std::string name;
    double value;
    const char* unit;  // "ms", or "x" for a ratio to an anchor measured in the same run
    double limit;      // 0: reported only
};

class FigureTable {
public:
    void add(std::string name, double value, const char* unit, double limit = 0) {
        m_figures.push_back({std::move(name), value, unit, limit});
    }
    // A figure that holds or fails, such as a check of the results.
    void addCheck(std::string name, bool held);

    void print() const;
    // False when a check failed: the figures then measured something else than they say.
    bool checksHeld() const;

private:
    std::vector<Figure> m_figures;
    std::vector<std::pair<std::string, bool>> m_checks;
};

}  // namespace qd::bench
