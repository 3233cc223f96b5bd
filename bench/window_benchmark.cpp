// The main window driven offscreen on the demo towns: keystroke to painted results, yields during
// a walk of the whole store, start-up and switching against the core's load, sorting, and editing
// (a keystroke in a cell, a paste against qdtool import). Ends
// with a table of the figures, their targets and ratios.
//
// Towns: QD_BENCH_LARGE (1 000 000 residential records) and QD_BENCH_SMALL (100 000), as for
// core_benchmark; QD_BENCH_HUGE (about 4 000 000) for the walks, which are left out without it:
// a walk of the large town ends within the first slice of a fill.
// Options: --repetitions N (default 5), --parts keys,walk,start,sort,edit,optimise,save (default
// all; optimise needs QD_BENCH_HUGE).

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "window/figure_table.h"
#include "window/parts.h"
#include "window/window_session.h"

namespace {

using qd::bench::Towns;

std::filesystem::path townFrom(const char* variable, bool required) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') {
        if (required) {
            std::fprintf(stderr, "window_benchmark: %s must name a demo directory file\n",
                         variable);
            std::exit(2);
        }
        return {};
    }
    if (!std::filesystem::exists(value)) {
        std::fprintf(stderr, "window_benchmark: %s: no file %s\n", variable, value);
        std::exit(2);
    }
    return std::filesystem::absolute(value);
}

struct Options {
    int repetitions = 5;
    QStringList parts{"keys", "walk", "start", "sort", "edit", "optimise", "save"};
};

Options readOptions(const QStringList& arguments) {
    Options options;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QStringLiteral("--repetitions")) {
            options.repetitions = std::max(1, arguments[i + 1].toInt());
        } else if (arguments[i] == QStringLiteral("--parts")) {
            options.parts = arguments[i + 1].split(',');
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The window registers the directory-file type at start: here, not in the user's data.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qd"));
    const Options options = readOptions(QApplication::arguments());

    Towns towns;
    towns.large = townFrom("QD_BENCH_LARGE", true);
    towns.small = townFrom("QD_BENCH_SMALL", true);
    towns.huge = townFrom("QD_BENCH_HUGE", false);

    qd::bench::FigureTable table;
    const auto wants = [&](const char* part) {
        return options.parts.contains(QString::fromLatin1(part));
    };
    const int n = options.repetitions;
    if (wants("keys") || wants("sort")) {
        qd::bench::WindowSession session(
            QString::fromStdString(towns.large.parent_path().string()));
        if (wants("keys")) {
            qd::bench::benchKeystrokes(session, n, table);
        }
        if (wants("sort")) {
            qd::bench::benchSorting(session, n, table);
        }
    }
    if (wants("walk") && towns.huge.empty()) {
        std::puts("\nWalks left out: QD_BENCH_HUGE names no town of about 4 000 000 records");
    } else if (wants("walk")) {
        qd::bench::WindowSession session(QString::fromStdString(towns.huge.parent_path().string()));
        qd::bench::benchWalk(session, "huge", n, table);
    }
    if (wants("optimise") && !towns.huge.empty()) {
        qd::bench::benchOptimising(towns.huge, table);
    }
    if (wants("save")) {
        qd::bench::benchSaving(towns.large, table);
    }
    if (wants("start")) {
        qd::bench::benchStartAndSwitch(towns, n, table);
    }
    if (wants("edit")) {  // last: it changes the directory it works on
        qd::bench::WindowSession session(
            QString::fromStdString(towns.large.parent_path().string()));
        qd::bench::benchEditing(session, towns.large, n, table);
    }
    table.print();
    return table.checksHeld() ? 0 : 1;
}
