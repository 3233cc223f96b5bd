// A press on a caption cell sorts the listed rows by that column: from the press to the painted
// grid, with the first 1000 records and the continuation row listed.

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/timing.h"
#include "window/parts.h"
#include "window/platform/string_grid.h"
#include "window/platform/text_conversion.h"
#include "window/text_columns.h"
#include "window/window_session.h"

namespace qd::bench {
namespace {

// Presses the listed captions one after another with synthetic mouse events, times each press up
// to the painted grid, and records the best time per caption. The record numbers listed before the
// first press are compared with those listed after the last one. Both lists are sorted first, so
// the check covers lost or doubled rows and not the order a press gave.
const QString kCaptions[] = {QStringLiteral("ФИО"), QStringLiteral("улица"),
                             QStringLiteral("Номер")};

// Captions stand in row 0 as CP1251 bytes, so they are decoded before the comparison. The caller
// skips a caption on -1.
int columnCaptioned(const StringGrid& grid, const QString& caption) {
    for (int column = 1; column < grid.colCount(); ++column) {
        if (fromCp1251(grid.cell(column, 0)) == caption) {
            return column;
        }
    }
    return -1;
}

// sendEvent returns only after the handlers have run, so their work falls inside the caller's
// timing, while the painting is left to paintPending.
void pressCaption(StringGrid& grid, int column) {
    const QPointF at = grid.cellRect(column, 0).center();
    const QPointF global = grid.viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &release);
}

std::vector<std::string> sortedLocators(const StringGrid& grid) {
    std::vector<std::string> locators;
    for (int row = 1; row < grid.rowCount(); ++row) {
        const auto id = grid.record(row);
        // A row without a record gives an empty string, so it still counts in the comparison. The
        // numbers sort as text, "10" before "9", which is harmless because both lists are ordered
        // alike.
        locators.push_back(id ? std::to_string(id->number) : std::string());
    }
    std::sort(locators.begin(), locators.end());
    return locators;
}

}  // namespace

void benchSorting(WindowSession& session, int repetitions, FigureTable& table) {
    session.resetSearch(true);
    StringGrid& grid = session.residentialGrid();
    const std::vector<std::string> listed = sortedLocators(grid);
    std::printf(
        "\nSorting the first 1000 records and the continuation row by a press on a caption, %d "
        "repetitions; ms\n",
        repetitions);
    std::printf("%s %9s %9s\n", padded("column", 12).c_str(), "best", "worst");
    bool held = true;
    for (const QString& caption : kCaptions) {
        const int column = columnCaptioned(grid, caption);
        if (column < 0) {
            continue;
        }
        std::vector<double> times;
        for (int r = 0; r < repetitions; ++r) {
            // For column 3 this presses column 1, for column 1 it presses column 2, so the timed
            // press never repeats the last one.
            pressCaption(grid, column == 1 ? 2 : 1);  // another order first, not timed
            session.paintPending();
            const Stopwatch stopwatch;
            pressCaption(grid, column);
            // paintPending stands first so that it runs even once held is false; the other way
            // round, later repetitions would stop the watch before the paint.
            held = session.paintPending() && held;
            times.push_back(stopwatch.lap().wall);
        }
        std::printf("%s %9.2f %9.2f\n", padded(caption, 12).c_str(), best(times), worst(times));
        table.add("sort 1000 listed rows by «" + caption.toStdString() + "»", best(times), "ms");
    }
    table.addCheck("sort: the same rows, painted", held && sortedLocators(grid) == listed);
}

}  // namespace qd::bench
