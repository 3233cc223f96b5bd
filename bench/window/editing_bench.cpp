// Editing on the large town: a keystroke in a cell of the first residential record (the record
// rewritten, the whole tail of the store moved, the listed rows' locators shifted, the change list
// updated), and a paste of 100 000 lines against `qdtool import` of the same lines.

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/timing.h"
#include "store/cp1251.h"
#include "store/directory.h"
#include "window/loop_gaps.h"
#include "window/parts.h"
#include "window/platform/clipboard.h"
#include "window/platform/string_grid.h"
#include "window/window_session.h"

namespace qd::bench {
namespace {

constexpr double kCellKeyMedianTarget = 5;
// Even on purpose: letters and Backspaces alternate, so each repetition takes back as many letters
// as it typed and the record ends as it began.
constexpr int kKeystrokesPerRepetition = 20;
constexpr int kPastedLines = 100000;
constexpr int kSavedChanges = 10000;
constexpr int kNameColumn = 2;
constexpr int kFirstRecordRow = 1;

// Returns an owned copy, so the text taken before the keystrokes can still be compared after the
// store has been rewritten. An empty store gives an empty string.
std::string firstRecordText(const Directory& directory) {
    const auto record = directory.residential.store.recordAt(1);
    return record ? std::string(record->text) : std::string();
}

// Letters typed at the end of the name and taken back with Backspace, so that the record grows
// and shrinks in turn.
void benchCellKeystrokes(WindowSession& session, int repetitions, FigureTable& table) {
    session.resetSearch(true);
    const std::string before = firstRecordText(session.directory());
    StringGrid& grid = session.residentialGrid();
    grid.setFocus();
    grid.setCurrentCell(kNameColumn, kFirstRecordRow);
    grid.openEditor();
    auto* editor = grid.findChild<QLineEdit*>();
    // Puts the cursor at the end without selecting, so the first letter is appended and the first
    // Backspace removes just that letter.
    editor->end(false);

    std::vector<double> wall;
    std::vector<double> cpu;
    const int keystrokes = repetitions * kKeystrokesPerRepetition;
    for (int i = 0; i < keystrokes; ++i) {
        const bool typing = i % 2 == 0;
        const Stopwatch stopwatch;
        WindowSession::typeKey(editor, typing ? QStringLiteral("ж") : QString(),
                               typing ? 0 : Qt::Key_Backspace);
        // Painting belongs to the keystroke's time, so it has to come before the lap is taken.
        session.paintPending();
        const Lap lap = stopwatch.lap();
        wall.push_back(lap.wall);
        cpu.push_back(lap.cpu);
    }
    WindowSession::typeKey(editor, QString(), Qt::Key_Escape);
    grid.closeEditor();

    const std::size_t storeLength = session.directory().residential.store.length();
    std::printf(
        "\nA keystroke in the name of the first residential record (%d, typed and taken back), "
        "%.1f MB of store behind it:\n  median %.2f ms (processor %.2f ms), worst %.2f ms\n",
        keystrokes, static_cast<double>(storeLength) / 1e6, median(wall), median(cpu), worst(wall));
    table.add("cell keystroke, first record, median", median(wall), "ms", kCellKeyMedianTarget);
    table.add("cell keystroke, first record, processor median", median(cpu), "ms");
    // Guards the timings: if a letter was lost or a Backspace had no effect, the text differs and
    // the check fails.
    table.addCheck("cell keystrokes leave the record as it was",
                   firstRecordText(session.directory()) == before);
}

// Lines of new residents in Windows-1251, each ended by CR as the clipboard carries them.
std::string pastedLines(int numberLength, int count) {
    std::string text;
    char number[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(number, sizeof number, "%0*d", numberLength, 100000 + i);
        text += number;
        text += utf8ToCp1251("\tНовосёлов Пётр\tВставочная\t") + std::to_string(i % 90 + 1) +
                "\t\t" + std::to_string(i % 200 + 1) + utf8ToCp1251("\tЦентр\r");
    }
    return text;
}

// The same lines through the command-line tool into a copy of the town: loading, adding and
// saving. Milliseconds, or a negative value when the tool could not run.
double importTimed(const std::filesystem::path& town, const std::string& lines) {
    // Looked up relative to the benchmark's own program, so both must come from the same build
    // tree.
    const QString qdtool = QCoreApplication::applicationDirPath() + "/../src/qdtool/qdtool";
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("town.qd"));
    const QString input = folder.filePath(QStringLiteral("lines.tsv"));
    QFile file(input);
    std::string utf8 = cp1251ToUtf8(lines);
    // The tool's input file has one line per record ended by LF, whereas the clipboard text ends
    // its lines with CR.
    std::replace(utf8.begin(), utf8.end(), '\r', '\n');
    if (!QFile::copy(QString::fromStdString(town.string()), copy) ||
        !file.open(QIODevice::WriteOnly) ||
        file.write(utf8.data(), static_cast<qint64>(utf8.size())) !=
            static_cast<qint64>(utf8.size())) {
        return -1;
    }
    // Closing writes out what is still buffered, so the tool finds the whole input when it starts.
    file.close();
    QProcess process;
    // Started after the copy and the input file are made, so only the tool's run is timed,
    // including its start.
    QElapsedTimer timer;
    timer.start();
    process.start(qdtool, {QStringLiteral("import"), copy, input, QStringLiteral("--table"),
                           QStringLiteral("residential")});
    // Waits without a time limit, since a large import may outlast the default. A tool that cannot
    // start ends up here as well.
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        return -1;
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void benchPaste(WindowSession& session, const std::filesystem::path& town, FigureTable& table) {
    session.resetSearch(true);
    const std::string lines = pastedLines(session.directory().header.numberLength(), kPastedLines);
    session.clipboard().setText(lines);
    // The paste is counted by the growth of the change list, because the session may already hold
    // changes from the keystrokes.
    const std::size_t recordsBefore = session.directory().residential.changes.entries().size();
    const Stopwatch stopwatch;
    LoopGaps gaps;
    session.window().findChild<QAction*>(QStringLiteral("AcPaste"))->trigger();
    session.paintPending();
    const double pasted = stopwatch.lap().wall;
    // Read after the lap, since it turns the event loop until the next timer tick and would
    // otherwise lengthen the paste time.
    const double longestGap = gaps.longest();
    const std::size_t added =
        session.directory().residential.changes.entries().size() - recordsBefore;
    // Imports into a copy of the file on disk, so the lines just pasted into the session do not
    // affect it.
    const double imported = importTimed(town, lines);

    std::printf(
        "\nPasting %d lines in the window (to the painted results): %.0f ms, the event loop's"
        " longest gap meanwhile %.1f ms; qdtool import of the same lines (load, add, save):"
        " %.0f ms\n",
        kPastedLines, pasted, longestGap, imported);
    table.add("paste of 100 000 lines", pasted, "ms");
    table.add("paste of 100 000 lines, longest gap of the event loop", longestGap, "ms");
    table.add("qdtool import of the same lines", imported, "ms");
    // A failed import returns -1, which would give a meaningless negative ratio; the check below
    // reports the failure instead.
    if (imported > 0) {
        table.add("paste against qdtool import", pasted / imported, "x");
    }
    table.addCheck("the paste added every line", added == kPastedLines);
    table.addCheck("qdtool import ran", imported > 0);
}

}  // namespace

void benchSaving(const std::filesystem::path& town, FigureTable& table) {
    QTemporaryDir folder;
    const QString copy = QDir(folder.path()).filePath(QString::fromStdString(town.filename()));
    if (!QFile::copy(QString::fromStdString(town.string()), copy)) {
        table.addCheck("save: the town copied", false);
        return;
    }
    // Opens the temporary folder, so the save writes to the copy and not to `town`. Declared after
    // the folder, the session is destroyed before the folder is removed.
    WindowSession session(folder.path(), {}, WindowSession::Boxes::AnsweredYes);
    session.clipboard().setText(
        pastedLines(session.directory().header.numberLength(), kSavedChanges));
    session.window().findChild<QAction*>(QStringLiteral("AcPaste"))->trigger();
    // The paste has to be finished before the changes are counted and the clock starts, or its
    // remaining work would be timed as saving.
    session.waitForFills();
    const std::size_t changes = session.directory().changeCount();

    auto* save = session.window().findChild<QAction*>(QStringLiteral("AcSave"));
    const Stopwatch stopwatch;
    LoopGaps gaps;
    save->trigger();
    session.waitForFills();
    const double took = stopwatch.lap().wall;
    const double longestGap = gaps.longest();

    std::printf(
        "\nSaving %zu changes in the large town from the window: %.1f ms; the event "
        "loop's longest gap meanwhile: %.1f ms\n",
        changes, took, longestGap);
    table.add("save 10 000 changes of the large town", took, "ms");
    table.add("save 10 000 changes, longest gap of the event loop", longestGap, "ms");
    // Success is read from the window itself: at least the 10 000 pasted changes were there to
    // save, and the save action is disabled afterwards.
    table.addCheck("save: written", changes >= kSavedChanges && !save->isEnabled());
}

// Keystrokes come first, while the store still has its original size; the paste then adds 100 000
// records to the same session.
void benchEditing(WindowSession& session, const std::filesystem::path& town, int repetitions,
                  FigureTable& table) {
    benchCellKeystrokes(session, repetitions, table);
    benchPaste(session, town, table);
}

}  // namespace qd::bench
