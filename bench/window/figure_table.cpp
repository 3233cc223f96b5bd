/*
 * Gathers named figures and yes-or-no checks and prints them as one aligned table, figures first
 * and then checks, each in the order added. Only the checks decide checksHeld: a figure over its
 * limit is marked MISS in print but leaves that result alone.
 */
#include "window/figure_table.h"

#include "window/text_columns.h"

#include <algorithm>
#include <cstdio>

namespace qd::bench {
namespace {

constexpr int kNameWidth = 64;

std::string formatted(double value, const char* unit) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f %s", value, unit);
    return text;
}

}  // namespace

void FigureTable::addCheck(std::string name, bool held) {
    m_checks.emplace_back(std::move(name), held);
}

void FigureTable::print() const {
    std::printf("\n%s %11s %11s %7s\n", padded("figure", kNameWidth).c_str(), "measured", "target",
                "ratio");
    for (const Figure& f : m_figures) {
        const std::string measured = formatted(f.value, f.unit);
        // No target for a limit of zero or below; leaving here also keeps the division by the
        // limit away from zero.
        if (f.limit <= 0) {
            std::printf("%s %11s %11s %7s\n", padded(f.name, kNameWidth).c_str(), measured.c_str(),
                        "-", "-");
            continue;
        }
        const std::string target = "<= " + formatted(f.limit, f.unit);
        // 20 ms against a limit of 16 prints 1.25 and MISS; a value equal to its limit still
        // passes.
        std::printf("%s %11s %11s %7.2f%s\n", padded(f.name, kNameWidth).c_str(), measured.c_str(),
                    target.c_str(), f.value / f.limit, f.value > f.limit ? "  MISS" : "");
    }
    for (const auto& [name, held] : m_checks) {
        std::printf("%s %11s\n", padded(name, kNameWidth).c_str(), held ? "yes" : "NO");
    }
}

bool FigureTable::checksHeld() const {
    return std::all_of(m_checks.begin(), m_checks.end(),
                       [](const auto& check) { return check.second; });
}

}  // namespace qd::bench
