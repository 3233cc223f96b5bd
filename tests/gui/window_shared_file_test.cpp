// The window and another program on one directory file: an import between the window's load
// and its save, in both orders, and an optimisation meanwhile. Nothing is lost silently.

#include <algorithm>
#include <filesystem>

#include "editing/paste.h"
#include "search/record_cells.h"
#include "store/loader.h"
#include "store/optimiser.h"
#include "store/saving.h"
#include "window/platform/window_texts.h"
#include "window_fixture.h"

namespace qd {

using test::ShownBox;
using test::WindowFixture;

// Puts two programs on one directory file: the window, driven through the fixture with edits in
// memory, and helpers that load and rewrite the same file straight through the store's functions.
// The tests edit a name in the window, let a helper import or optimise before or after a save,
// then save, optimise or close from the window. Results are judged in three places: the boxes
// shown, the names in a fresh load of the file, and the names in the grid. Answers to the window's
// questions have to be queued before the action that raises them.
class WindowSharedFileTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so boxes, queued answers and
    // the file's state do not carry over.
    void init() {
        m_f = std::make_unique<WindowFixture>();
        m_f->addDirectory(QStringLiteral("Город"), test::optimisableSmallTown());
        m_f->start();
    }
    // Runs after a failed check too, so a test that returns early still gives up its window.
    void cleanup() { m_f.reset(); }

    void importBeforeSaveIsMergedAndSaidOnce();
    void importAfterSaveIsKeptByTheNextSave();
    void optimiseBeforeSaveAsksWhatToDo_data();
    void optimiseBeforeSaveAsksWhatToDo();
    void optimiseFromTheWindowOverARebuiltBaseAsksToo();
    void closingOverARebuiltBaseLetsTheEditsGoOrStays_data();
    void closingOverARebuiltBaseLetsTheEditsGoOrStays();
    void optimiseFromTheWindowOverAnImportTakesItIn();

private:
    std::filesystem::path file() const {
        return m_f->folder().absoluteFilePath(QStringLiteral("Город.qd")).toStdString();
    }

    // The other program adds residents as an import does: it loads, adds and saves.
    void importElsewhere(const QStringList& lines) const {
        // A separate copy of the directory: the window's own is untouched and learns of the change
        // only from the file.
        LoadResult loaded = loadDirectory(file());
        // A failed check in a helper returns from the helper alone; the calling test is marked
        // failed but runs on.
        QVERIFY(loaded.usable());
        QVERIFY(pasteRecords(loaded.directory->residential, test::pasteText(lines),
                             LineEnds::CarriageReturn));
        QCOMPARE(saveChanges(file(), *loaded.directory).outcome(), WriteOutcome::Written);
    }

    // Rewrites the file without editing a record, so the names stay the same while the base under
    // the window's edits is a new one.
    void optimiseElsewhere() const {
        LoadResult loaded = loadDirectory(file());
        QVERIFY(loaded.usable());
        // The values do not matter here: no test in this class looks at column widths.
        const ColumnWidths widths{64, 64, 64, 64, 64, 64, 64, 64};
        QVERIFY(optimiseDirectory(file(), *loaded.directory, widths, widths).status);
    }

    // The residents' names as a fresh load of the file gives them, sorted.
    QStringList namesInFile() const {
        // A load that is usable but not Ok is refused as well, so each comparison with this list
        // also checks that the file loads cleanly. The reason comes back as a single entry, which
        // makes the comparison fail with the notice in its output.
        LoadResult loaded = loadDirectory(file());
        if (!loaded.usable() || loaded.status != LoadStatus::Ok) {
            return {QStringLiteral("not loaded cleanly: ") +
                    fromUtf8(messages::loadNotice(loaded, kDefaultWebAddress))};
        }
        const Table& table = loaded.directory->residential;
        QStringList names;
        // Positions start at 1, and the store gives the one that follows; the walk ends when it
        // passes the length.
        for (std::size_t p = 1; p <= table.store.length(); p = table.store.nextPosition(p)) {
            names << fromCp1251(recordCell(table.store.recordAt(p)->text, 2, table.columnCount));
        }
        // Names are compared as sets of records, whatever order the file and the grid keep them
        // in.
        names.sort();
        return names;
    }

    QStringList namesShown() const {
        QStringList names = WindowFixture::column(m_f->homeTB(), 2);
        names.sort();
        return names;
    }

    // Column 2 is the name and row 1 the first record, row 0 being the captions. Who stands there
    // depends on the grid's order, so tests read the cell or the names first.
    void editFirstName(const QString& text) const { m_f->replaceCell(2, 1, text); }

    // Enabled while the window holds unsaved edits, which is how the tests tell whether edits were
    // kept or dropped.
    QAction* save() const { return m_f->control<QAction>("AcSave"); }
    // Counts from the fixture's start, so tests compare it with a count taken just before the
    // action.
    std::size_t boxCount() const { return m_f->boxes.shown().size(); }

    std::unique_ptr<WindowFixture> m_f;
};

const QStringList kImported{"444444\tКузнецов Олег\tЛесная\t1\t\t1\tЦентр",
                            "666666\tОрлова Нина\tЛесная\t2\t\t4\tЦентр"};

void WindowSharedFileTest::importBeforeSaveIsMergedAndSaidOnce() {
    // Read before the edit, to know which of the town's names the expected list must lose.
    const QString edited = WindowFixture::cell(m_f->homeTB(), 2, 1);
    editFirstName(QStringLiteral("Новиков"));
    importElsewhere(kImported);
    const std::size_t before = boxCount();

    m_f->run("AcSave");

    QCOMPARE(boxCount(), before + 1);
    QCOMPARE(m_f->boxes.shown().back(),
             (ShownBox{BoxKind::Information, messages::changesMerged(file().string())}));
    QVERIFY(!save()->isEnabled());
    // The town's three residents and the two imported, with the window's edit in place of the name
    // it replaced: five in all.
    QStringList expected{"Иванов Иван", "Петрова Анна", "Сидоров Пётр", "Кузнецов Олег",
                         "Орлова Нина"};
    expected.replace(expected.indexOf(edited), QStringLiteral("Новиков"));
    expected.sort();
    QCOMPARE(namesInFile(), expected);
    QTRY_COMPARE(namesShown(), expected);  // the window shows the merged directory
    QCOMPARE(m_f->activeTab(), 0);

    m_f->run("AcSave");  // nothing new: no second notice
    QCOMPARE(boxCount(), before + 1);
    QCOMPARE(namesInFile(), expected);
}

void WindowSharedFileTest::importAfterSaveIsKeptByTheNextSave() {
    editFirstName(QStringLiteral("Новиков"));
    m_f->run("AcSave");
    const std::size_t before = boxCount();
    importElsewhere(kImported);
    // The import loaded the file after the window's save, so it carries the edit: three residents
    // and two more make five. The window itself still knows of three.
    const QStringList afterImport = namesInFile();
    QCOMPARE(afterImport.size(), 5);
    QVERIFY(afterImport.contains(QStringLiteral("Новиков")));

    editFirstName(QStringLiteral("Новикова"));
    m_f->run("AcSave");

    QCOMPARE(boxCount(), before + 1);
    QCOMPARE(m_f->boxes.shown().back().kind, BoxKind::Information);
    QStringList expected = afterImport;
    expected.replace(expected.indexOf(QStringLiteral("Новиков")), QStringLiteral("Новикова"));
    expected.sort();
    QCOMPARE(namesInFile(), expected);
    QTRY_COMPARE(namesShown(), expected);
}

void WindowSharedFileTest::optimiseBeforeSaveAsksWhatToDo_data() {
    QTest::addColumn<Answer>("answer");
    QTest::newRow("load again") << Answer::Yes;
    QTest::newRow("keep working") << Answer::No;
}

// Writing the change block over the other program's new base would leave a file that loads as
// a version mismatch: nothing is written, and the user decides what becomes of the edits.
void WindowSharedFileTest::optimiseBeforeSaveAsksWhatToDo() {
    QFETCH(Answer, answer);
    const QStringList loaded = namesShown();
    editFirstName(QStringLiteral("Новиков"));
    const QStringList edited = namesShown();
    optimiseElsewhere();
    const QStringList optimised = namesInFile();
    QCOMPARE(optimised, loaded);

    // Queued before the save, since the question is answered as soon as it appears.
    m_f->boxes.answerNext(answer);
    const std::size_t shownBefore = boxCount();
    save()->trigger();
    QTRY_COMPARE(boxCount(), shownBefore + 1);  // the save's job asks when it is done

    const std::vector<std::string> captions{std::string(messages::kLoadAgain),
                                            std::string(messages::kKeepWorking)};
    QCOMPARE(m_f->boxes.shown().back(),
             (ShownBox{BoxKind::Choice, messages::baseRebuiltQuestion(file().string()), captions}));
    QCOMPARE(namesInFile(), optimised);  // nothing written, and the file loads cleanly
    if (answer == Answer::Yes) {
        // The edits are gone only once the reload has finished; checking earlier could see the old
        // state.
        m_f->settle();  // loading it again, in the background
        QVERIFY(!save()->isEnabled());
        QTRY_COMPARE(namesShown(), loaded);
        QStringList expected = loaded;  // the file as loaded again takes a save
        expected.replace(expected.indexOf(WindowFixture::cell(m_f->homeTB(), 2, 1)),
                         QStringLiteral("Новиков"));
        expected.sort();
        editFirstName(QStringLiteral("Новиков"));
        const std::size_t before = boxCount();
        m_f->run("AcSave");
        // The window now holds the rebuilt base, so this save has nothing to merge or ask and
        // shows no box.
        QCOMPARE(boxCount(), before);
        QCOMPARE(namesInFile(), expected);
    } else {
        QVERIFY(save()->isEnabled());
        QCOMPARE(namesShown(), edited);
        m_f->run("AcSave");  // a later save meets the same file: asked again, nothing written
        QCOMPARE(m_f->boxes.shown().back().kind, BoxKind::Choice);
        QVERIFY(save()->isEnabled());
        QCOMPARE(namesInFile(), optimised);
    }
}

void WindowSharedFileTest::optimiseFromTheWindowOverARebuiltBaseAsksToo() {
    editFirstName(QStringLiteral("Новиков"));
    optimiseElsewhere();
    const QStringList optimised = namesInFile();

    // Answers are used in the order queued: the first confirms the optimisation, the second
    // replies to the question about the rebuilt base.
    m_f->boxes.answerNext(Answer::Yes);  // optimise
    m_f->boxes.answerNext(Answer::Yes);  // load again
    m_f->run("AcOptimize");

    QCOMPARE(m_f->boxes.shown().back().kind, BoxKind::Choice);
    QVERIFY(!save()->isEnabled());
    QTRY_COMPARE(namesShown(), optimised);
    QCOMPARE(namesInFile(), optimised);
}

void WindowSharedFileTest::closingOverARebuiltBaseLetsTheEditsGoOrStays_data() {
    QTest::addColumn<Answer>("answer");
    QTest::newRow("load again: the edits go with the window") << Answer::Yes;
    QTest::newRow("keep working: the window stays") << Answer::No;
}

// Loading the file again would be undone by the closing: nothing is loaded, nothing written.
void WindowSharedFileTest::closingOverARebuiltBaseLetsTheEditsGoOrStays() {
    QFETCH(Answer, answer);
    editFirstName(QStringLiteral("Новиков"));
    optimiseElsewhere();
    const QStringList optimised = namesInFile();

    m_f->boxes.answerNext(Answer::Yes);  // save
    m_f->boxes.answerNext(answer);
    // Giving up the edits lets the window close; keeping them cancels the closing, so the save
    // stays enabled.
    QCOMPARE(m_f->closeWindow(), answer == Answer::Yes);

    QCOMPARE(m_f->boxes.shown().back().kind, BoxKind::Choice);
    QVERIFY(!m_f->window->busy());
    QCOMPARE(save()->isEnabled(), answer == Answer::No);
    QCOMPARE(namesInFile(), optimised);
}

void WindowSharedFileTest::optimiseFromTheWindowOverAnImportTakesItIn() {
    editFirstName(QStringLiteral("Новиков"));
    importElsewhere(kImported);
    const std::size_t before = boxCount();

    // One answer is enough: an import is merged without the load-again question that a rebuilt
    // base raises.
    m_f->boxes.answerNext(Answer::Yes);
    m_f->run("AcOptimize");

    QCOMPARE(boxCount(), before + 2);  // the question and one notice
    // Merge and optimisation are reported in one box, the merge first, so the count rises by two
    // and not three.
    std::string notice = messages::changesMerged(file().string());
    notice.append("\r\n").append(messages::optimisationDone(5, 1 + kOptimiseThreshold));
    QCOMPARE(m_f->boxes.shown().back(), (ShownBox{BoxKind::Information, notice}));
    QVERIFY(!save()->isEnabled());
    const QStringList names = namesInFile();
    QCOMPARE(names.size(), 5);
    QVERIFY(names.contains(QStringLiteral("Новиков")));
    QVERIFY(names.contains(QStringLiteral("Орлова Нина")));
    QTRY_COMPARE(namesShown(), names);
}

}  // namespace qd

QTEST_MAIN(qd::WindowSharedFileTest)
#include "window_shared_file_test.moc"
