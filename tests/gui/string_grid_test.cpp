/*
 * Drives a StringGrid with simulated keys, clicks and paints, and checks its cells, its editor,
 * its layout and the signals it sends. A test usually fills a grid, shows it, and only then
 * attaches an EventLog, so that the log holds just what the test's own input causes. Keys go to
 * whichever widget has the focus, which moves from the grid to its editor when that opens, so the
 * window must be active first. The order of the log lines matters as much as their content,
 * because handlers rely on what the grid already holds when they are called.
 */
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <string>
#include <vector>

#include "store/cp1251.h"
#include "window/platform/string_grid.h"

using qd::GridCell;
using qd::StringGrid;

namespace {

// Everything the grid tells its handlers, in order, as short lines.
struct EventLog {
    std::vector<std::string> lines;

    // The handlers keep a pointer to this log and a reference to the grid, so the log must stay in
    // place while the grid can still report.
    void watch(StringGrid& grid) {
        // The line records the grid's own current cell at the time of the signal. "select 2,1 from
        // 1,1" therefore proves that the handler runs before the move.
        QObject::connect(&grid, &StringGrid::selectCell, [this, &grid](int col, int row) {
            add("select " + cellName(col, row) + " from " + cellName(grid.col(), grid.row()));
        });
        // The cell is read back inside the handler, so the line shows whether the reported text
        // has already been stored in it.
        QObject::connect(&grid, &StringGrid::setEditText,
                         [this, &grid](int col, int row, const std::string& text) {
                             add("edit " + cellName(col, row) + " '" + text + "' cell '" +
                                 grid.cell(col, row) + "'");
                         });
        QObject::connect(&grid, &StringGrid::keyPress, [this](Qt::Key key) {
            add("key " + QKeySequence(key).toString().toStdString());
        });
    }
    void add(std::string line) { lines.push_back(std::move(line)); }
    // Taking the lines empties the log, so a later comparison sees only what happened since.
    std::vector<std::string> take() { return std::exchange(lines, {}); }
    static std::string cellName(int col, int row) {
        return std::to_string(col) + "," + std::to_string(row);
    }
};

// One line of text per event, so that a failed comparison prints both logs in full.
QString logText(const std::vector<std::string>& lines) {
    QString text;
    for (const std::string& line : lines) {
        text += QString::fromStdString(line) + '\n';
    }
    return text;
}

// A macro and not a function, because a failing QCOMPARE returns from the function it stands in,
// and that has to be the test. The variable arguments let the expected lines be listed without
// braces.
#define COMPARE_LOG(actual, ...) \
    QCOMPARE(logText(actual), logText(std::vector<std::string>{__VA_ARGS__}))

}  // namespace

class StringGridTest : public QObject {
    Q_OBJECT

    enum class CloseBy { Enter, Hiding, LeavingTheGrid, EditingOff };

    // Three data columns, a caption row and rows of "<column letter><row>".
    void fillGrid(StringGrid& grid, int rows, int fixedRows = 1) {
        grid.setColCount(4);
        grid.setRowCount(rows);
        grid.setFixedRows(fixedRows);
        // Column 0 stays empty. The letter follows from the column: column 2 in row 3 gets 'a' + 1
        // and "3", so "b3", and the caption row gets "a0", "b0" and "c0".
        for (int row = 0; row < rows; ++row) {
            for (int col = 1; col < 4; ++col) {
                grid.setCell(
                    col, row,
                    std::string(1, static_cast<char>('a' + col - 1)) + std::to_string(row));
            }
        }
    }
    // The size is set before the window is shown, so the layout is known from the start. Without
    // the wait for an active window there would be no focus widget, and the tests that send keys
    // to focus() would have no target.
    void showGrid(StringGrid& grid, QSize size = {300, 200}) {
        grid.setOption(StringGrid::Option::Editing);
        grid.resize(size);
        grid.window()->show();
        QVERIFY(QTest::qWaitForWindowActive(grid.window()));
        grid.setFocus();
    }
    // Searches the grid's children, so the result is null as long as the grid has no line editor.
    QLineEdit* editor(StringGrid& grid) { return grid.findChild<QLineEdit*>(); }
    // Looked up anew on each call: the first key of a test reaches the grid, and the next may
    // already belong to the editor which that key opened.
    QWidget* focus() { return QApplication::focusWidget(); }
    QPoint centre(StringGrid& grid, int col, int row) { return grid.cellRect(col, row).center(); }
    // The events a window system sends: two presses and releases, the double-click after the
    // second press.
    void doubleClick(StringGrid& grid, QPoint pos) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, pos);
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, pos);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, pos);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, pos);
    }

private slots:
    void editReportsEveryChangeAndItsClose() {
        StringGrid grid;
        fillGrid(grid, 5);
        showGrid(grid);
        EventLog log;
        log.watch(grid);

        // No F2 comes first: a typed character opens the editor by itself and replaces the old
        // text, so the cell reads 'x' and not 'a1x'.
        QTest::keyClicks(focus(), "xy");
        QVERIFY(grid.isEditorOpen());
        QTest::keyClick(focus(), Qt::Key_Backspace);
        QTest::keyClick(focus(), Qt::Key_Return);

        QVERIFY(!grid.isEditorOpen());
        // Each key is reported before the change it makes, and each change after the cell has
        // taken it. Return adds a last report when the editor closes, although the text is still
        // 'x'.
        COMPARE_LOG(log.take(), "key X", "edit 1,1 'x' cell 'x'", "key Y",
                    "edit 1,1 'xy' cell 'xy'", "key Backspace", "edit 1,1 'x' cell 'x'",
                    "key Return", "edit 1,1 'x' cell 'x'");
    }

    void closingWithoutTypingReportsOnce_data() {
        // The enum travels as an int, which needs no metatype of its own; the test casts it back.
        QTest::addColumn<int>("way");
        QTest::newRow("Enter") << int(CloseBy::Enter);
        QTest::newRow("grid hidden, as by a fill") << int(CloseBy::Hiding);
        QTest::newRow("focus to another control") << int(CloseBy::LeavingTheGrid);
        QTest::newRow("editing switched off") << int(CloseBy::EditingOff);
    }
    void closingWithoutTypingReportsOnce() {
        QFETCH(int, way);
        QWidget window;
        // The window owns both children. The second control gives the focus somewhere to go, and
        // lies below the grid, which is 200 high.
        auto* grid = new StringGrid(&window);
        auto* other = new QLineEdit(&window);
        other->move(0, 220);
        fillGrid(*grid, 5);
        showGrid(*grid);
        EventLog log;
        log.watch(*grid);

        QTest::keyClick(focus(), Qt::Key_F2);
        QCOMPARE(editor(*grid)->text(), QString("a1"));
        switch (CloseBy(way)) {
            case CloseBy::Enter:
                QTest::keyClick(focus(), Qt::Key_Enter);
                break;
            case CloseBy::Hiding:
                grid->hide();
                break;
            case CloseBy::LeavingTheGrid:
                other->setFocus(Qt::TabFocusReason);
                break;
            case CloseBy::EditingOff:
                grid->setOption(StringGrid::Option::Editing, false);
                break;
        }

        QVERIFY(!grid->isEditorOpen());
        // However the editor is closed, the untouched text is reported exactly once. Only Enter is
        // a key for the handler too, and its line comes before the report.
        std::vector<std::string> expected{"edit 1,1 'a1' cell 'a1'"};
        if (CloseBy(way) == CloseBy::Enter) {
            expected.insert(expected.begin(), "key Enter");
        }
        QCOMPARE(logText(log.take()), logText(expected));
    }

    void movingWithTheEditorOpenReportsTheCellLeft() {
        StringGrid grid;
        fillGrid(grid, 5);
        showGrid(grid);
        EventLog log;
        log.watch(grid);

        QTest::keyClick(focus(), Qt::Key_F2);
        QTest::keyClick(focus(), Qt::Key_Down);
        QVERIFY(grid.isEditorOpen());
        QCOMPARE(editor(grid)->text(), QString("a2"));
        QTest::keyClick(focus(), Qt::Key_End);  // caret to the end: Right leaves the cell
        QTest::keyClick(focus(), Qt::Key_Right);
        // A click on another cell takes the open editor along, just as the arrow keys do, and the
        // focus stays in the editor.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(grid, 3, 4));

        QVERIFY(grid.isEditorOpen());
        QCOMPARE(focus(), editor(grid));
        QCOMPARE(editor(grid)->text(), QString("c4"));
        // At each move selectCell comes first, with the grid still on the old cell, then the text
        // of the cell being left is reported. F2, Down, End and Right leave no key line: they are
        // handled without telling the key handler.
        COMPARE_LOG(log.take(), "select 1,2 from 1,1", "edit 1,1 'a1' cell 'a1'",
                    "select 2,2 from 1,2", "edit 1,2 'a2' cell 'a2'", "select 3,4 from 2,2",
                    "edit 2,2 'b2' cell 'b2'");
    }

    void escGoesToTheKeyHandlerAndTheEditorShowsItsCell() {
        StringGrid grid;
        fillGrid(grid, 5);
        showGrid(grid);
        EventLog log;
        log.watch(grid);
        // Connected after the log, so the log notes the key before this handler changes the cell.
        QObject::connect(&grid, &StringGrid::keyPress, [&grid](Qt::Key key) {
            if (key == Qt::Key_Escape) {
                grid.setCell(grid.col(), grid.row(), "saved");
            }
        });

        QTest::keyClicks(focus(), "z");
        QTest::keyClick(focus(), Qt::Key_Escape);

        QVERIFY(grid.isEditorOpen());
        QCOMPARE(editor(grid)->text(), QString("saved"));
        // Esc closes nothing and reports no edit. The editor drops the typed 'z' because the
        // handler has put "saved" into the cell below it, and that is the text the closing Return
        // reports.
        COMPARE_LOG(log.take(), "key Z", "edit 1,1 'z' cell 'z'", "key Esc");
        QTest::keyClick(focus(), Qt::Key_Return);
        COMPARE_LOG(log.take(), "key Return", "edit 1,1 'saved' cell 'saved'");
    }

    void selectCellComesBeforeTheChangeAndOnlyForAChange() {
        StringGrid grid;
        fillGrid(grid, 5);
        showGrid(grid);
        EventLog log;
        log.watch(grid);

        QTest::keyClick(&grid, Qt::Key_Right);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(grid, 1, 3));
        // The cell is already current, so this call must leave no line in the log. The next one
        // changes the row and is reported like a move by key or mouse.
        grid.setCurrentCell(1, 3);
        grid.setRow(4);

        QCOMPARE(grid.currentCell(), (GridCell{1, 4}));
        COMPARE_LOG(log.take(), "select 2,1 from 1,1", "select 1,3 from 2,1",
                    "select 1,4 from 1,3");
    }

    void rightPressReportsWithoutMovingAndOpensThePopup() {
        StringGrid grid;
        fillGrid(grid, 5);
        showGrid(grid);
        QMenu menu;
        menu.addAction("item");
        grid.setPopupMenu(&menu);
        std::vector<std::pair<Qt::MouseButton, QPoint>> presses;
        QObject::connect(&grid, &StringGrid::mouseDown,
                         [&](Qt::MouseButton button, Qt::MouseButtons, Qt::KeyboardModifiers,
                             QPoint pos) { presses.emplace_back(button, pos); });
        const QPoint pos = centre(grid, 2, 3);

        QTest::mousePress(grid.viewport(), Qt::RightButton, {}, pos);
        // A simulated press brings no context menu request with it, so the request that a window
        // system would send is made by hand, with the position in both viewport and screen
        // coordinates.
        QContextMenuEvent request(QContextMenuEvent::Mouse, pos, grid.viewport()->mapToGlobal(pos));
        QApplication::sendEvent(grid.viewport(), &request);

        // The press was on column 2, row 3, but the current cell is still the first one.
        QCOMPARE(grid.currentCell(), (GridCell{1, 1}));
        QCOMPARE(presses,
                 (std::vector<std::pair<Qt::MouseButton, QPoint>>{{Qt::RightButton, pos}}));
        // Tries again while events run, so the popup need not be open by the time sendEvent
        // returns.
        QTRY_VERIFY(menu.isVisible());
        menu.close();
    }

    void fixedRowsAreNeitherSelectableNorEditable() {
        StringGrid grid;
        fillGrid(grid, 6, 3);  // caption and two pinned rows
        showGrid(grid);
        // Rows 0 to 2 are fixed and so is column 0, which makes column 1, row 3 the first cell
        // that can be current.
        QCOMPARE(grid.currentCell(), (GridCell{1, 3}));
        EventLog log;
        log.watch(grid);

        // Each step aims at a fixed cell or past the first free one: by click, double-click, arrow
        // key, Ctrl+Home and direct call. None may move the current cell, open the editor or even
        // ask selectCell.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(grid, 2, 1));
        doubleClick(grid, centre(grid, 2, 2));
        QTest::keyClick(&grid, Qt::Key_Up);
        QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
        grid.setCurrentCell(1, 0);
        grid.setCurrentCell(0, 4);  // the locator column is fixed too

        QCOMPARE(grid.currentCell(), (GridCell{1, 3}));
        QVERIFY(!grid.isEditorOpen());
        QVERIFY(log.take().empty());

        // Rows 0 to 4 are now pinned, so the current row goes from 3 to 5.
        grid.setFixedRows(5);  // pinning over the current row moves it below the pinned rows
        QCOMPARE(grid.currentCell(), (GridCell{1, 5}));
        // Five fixed rows do not fit into three. Two stay fixed, and row 2 is left as the
        // scrolling one and becomes current.
        grid.setRowCount(3);  // fixed rows give way to one scrolling row
        QCOMPARE(grid.fixedRows(), 2);
        QCOMPARE(grid.currentCell(), (GridCell{1, 2}));
    }

    void cellAtCountsFixedRowsWhileScrolled_data() {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        // Columns 64 wide plus a line, rows 18 high plus a line; column 0 has no width.
        QTest::newRow("caption") << QPoint(10, 5) << 1 << 0;
        // A row takes 19 pixels with its line, so y = 43 falls into row 2. That row is pinned and
        // keeps its number however far the grid is scrolled.
        QTest::newRow("pinned row") << QPoint(70, 2 * 19 + 5) << 2 << 2;
        // The three pinned rows fill y = 0 to 56. At y = 58 the first scrolling row is hit, which
        // is 3 + 10 = 13 with the bar at 10.
        QTest::newRow("first row in view") << QPoint(140, 3 * 19 + 1) << 3 << 13;
        // y = 75 is the line under row 13 and still counts as that row; one pixel further down row
        // 14 begins.
        QTest::newRow("line below it") << QPoint(10, 4 * 19 - 1) << 1 << 13;
        QTest::newRow("next row") << QPoint(10, 4 * 19) << 1 << 14;
        QTest::newRow("right of the columns: the last one's") << QPoint(3 * 65 + 2, 5) << 3 << 0;
        // A point outside the viewport gives -1 for both column and row.
        QTest::newRow("left of the viewport") << QPoint(-1, 5) << -1 << -1;
    }
    void cellAtCountsFixedRowsWhileScrolled() {
        QFETCH(QPoint, point);
        QFETCH(int, col);
        QFETCH(int, row);
        StringGrid grid;
        fillGrid(grid, 100, 3);
        showGrid(grid);
        // The bar counts rows, not pixels: 10 hides rows 3 to 12 behind the pinned ones.
        grid.verticalScrollBar()->setValue(10);

        QCOMPARE(grid.cellAt(point), (GridCell{col, row}));
        if (col >= 0) {
            // cellRect leaves out the grid line, while cellAt counts it to the cell before it, so
            // the rectangle is widened by one pixel to the right and below. Where no cell was
            // found there is no rectangle to check.
            QVERIFY(grid.cellRect(col, row).adjusted(0, 0, 1, 1).contains(point));
        }
    }

    void keysScrollTheCurrentRowIntoView() {
        StringGrid grid;
        fillGrid(grid, 100, 2);
        showGrid(grid);
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);

        QCOMPARE(grid.row(), 99);
        // Going from the cell to its rectangle and back works only if row 99 has been scrolled
        // into view. The pinned row 1 must still be found at its own place.
        QCOMPARE(grid.cellAt(grid.cellRect(1, 99).center()), (GridCell{1, 99}));
        QCOMPARE(grid.cellAt(centre(grid, 1, 1)), (GridCell{1, 1}));
    }

    // Rows replaced while the layout is held move the scroll bar once, to where they end, and
    // nowhere when they end as they began; a paint lays out what a hold kept back.
    void heldLayoutSkipsTheRowsBetween() {
        StringGrid grid;
        fillGrid(grid, 100);
        showGrid(grid);
        const int maximum = grid.verticalScrollBar()->maximum();
        std::vector<int> ranges;
        connect(grid.verticalScrollBar(), &QScrollBar::rangeChanged,
                [&](int, int max) { ranges.push_back(max); });

        // 100 rows, then 2, then 100 again: the count ends as it began, so the release has nothing
        // to announce.
        grid.holdLayout();
        grid.setRowCount(2);
        grid.setRowCount(100);
        grid.releaseLayout();
        QVERIFY(ranges.empty());

        grid.holdLayout();
        grid.setRowCount(2);
        QVERIFY(ranges.empty());
        // repaint() paints at once, while the layout is still held. It cannot paint an outdated
        // layout, so the change to two rows takes effect now, and as both fit, the maximum is 0.
        grid.repaint();
        QCOMPARE(ranges, std::vector<int>{0});
        // The paint has ended the holding back: this change reaches the scroll bar at once,
        // without a releaseLayout().
        grid.setRowCount(100);
        QCOMPARE(ranges, (std::vector<int>{0, maximum}));
    }

    void draggingAColumnEdgeResizesIt() {
        StringGrid grid;
        fillGrid(grid, 5);
        showGrid(grid);
        std::vector<std::pair<int, int>> resized;
        QObject::connect(&grid, &StringGrid::columnResized,
                         [&](int col, int width) { resized.emplace_back(col, width); });
        std::vector<QPoint> presses;
        QObject::connect(&grid, &StringGrid::mouseDown,
                         [&](Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers, QPoint pos) {
                             presses.push_back(pos);
                         });
        const QRect caption = grid.cellRect(2, 0);
        // QRect::right() is the last pixel inside the cell, so one more is the line between
        // columns 2 and 3, where a drag takes hold.
        const QPoint edge(caption.right() + 1, caption.center().y());

        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, edge);
        // Only the 30 pixels to the right count; the 4 downwards must not matter.
        QTest::mouseMove(grid.viewport(), edge + QPoint(30, 4));
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, edge + QPoint(30, 4));

        QCOMPARE(grid.colWidth(2), StringGrid::kDefaultColWidth + 30);
        // The signal may come several times during a drag, so only the last width is checked.
        QVERIFY(!resized.empty());
        QCOMPARE(resized.back(), std::make_pair(2, StringGrid::kDefaultColWidth + 30));
        // The press on the edge is still reported to mouseDown, but it does not select the
        // caption's column.
        QCOMPARE(presses, std::vector<QPoint>{edge});
        QCOMPARE(grid.currentCell(), (GridCell{1, 1}));
        QCOMPARE(grid.cellAt(grid.cellRect(3, 1).center()), (GridCell{3, 1}));
    }

    // Widening the grid widens its last column with a width; narrowing it gives the column back
    // its own width and a scroll bar. A column of width 0 after it changes nothing.
    void theLastColumnTakesTheRestOfTheWidth_data() {
        QTest::addColumn<bool>("lines");
        QTest::newRow("with lines") << true;
        QTest::newRow("without lines") << false;
    }
    void theLastColumnTakesTheRestOfTheWidth() {
        QFETCH(bool, lines);
        StringGrid grid;
        fillGrid(grid, 5);
        grid.setColCount(5);
        grid.setColWidth(4, 0);
        grid.setOption(StringGrid::Option::VertLines, lines);
        showGrid(grid, {400, 200});
        const int lineWidth = lines ? 1 : 0;

        // Its own line and the one of the empty column after it end at the right edge.
        const QRect last = grid.cellRect(3, 1);
        // right() + 1 is the first pixel after the cell. With lines two more pixels follow, one
        // for this column and one for the empty column 4, and without lines none, so that the sum
        // is the whole width.
        QCOMPARE(last.right() + 1 + 2 * lineWidth, grid.viewport()->width());
        QCOMPARE(grid.cellRect(2, 1).width(), StringGrid::kDefaultColWidth);
        // The stretching shows only in cellRect. colWidth keeps the column's own width, which is
        // what it returns to when the grid gets narrow.
        QCOMPARE(grid.colWidth(3), StringGrid::kDefaultColWidth);
        QCOMPARE(grid.cellAt(last.bottomRight()), (GridCell{3, 1}));
        QCOMPARE(grid.horizontalScrollBar()->maximum(), 0);

        // Three columns of 64 need at least 192 pixels, so at 150 there is nothing left to give
        // away and the grid has to scroll.
        grid.resize(150, 200);
        QCOMPARE(grid.cellRect(3, 1).width(), StringGrid::kDefaultColWidth);
        QVERIFY(grid.horizontalScrollBar()->maximum() > 0);
    }

    void forbiddenBytesNeverReachACell_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QByteArray>("cell");
        // The literals are split because a hex escape takes in every hex digit after it: "\x01b"
        // would be one character, not a marker followed by 'b'.
        QTest::newRow("column markers") << QString(
                                               "a\x01"
                                               "b\x08"
                                               "c")
                                        << QByteArray("abc");
        // Only the line feeds are dropped. The carriage return stays in the cell.
        QTest::newRow("line breaks") << QString("a\nb\r\nc") << QByteArray("ab\rc");
        QTest::newRow("separators") << QString(
                                           "a\x1e"
                                           "b\x1f"
                                           "c")
                                    << QByteArray("abc");
        QTest::newRow("tab is kept") << QString("a\tb") << QByteArray("a\tb");
        // Each character without a Windows-1251 byte becomes one question mark, also the second
        // one, which takes two UTF-16 units in a QString.
        QTest::newRow("no Windows-1251 byte")
            << QString::fromUtf8("a\u4e2d\U0001F600b") << QByteArray("a??b");
        QTest::newRow("Cyrillic") << QString::fromUtf8("Жук")
                                  << QByteArray::fromStdString(qd::utf8ToCp1251("Жук"));
    }
    void forbiddenBytesNeverReachACell() {
        QFETCH(QString, pasted);
        QFETCH(QByteArray, cell);
        StringGrid grid;
        fillGrid(grid, 5);
        showGrid(grid);
        std::vector<std::string> reports;
        QObject::connect(&grid, &StringGrid::setEditText,
                         [&](int, int, const std::string& text) { reports.push_back(text); });
        QApplication::clipboard()->setText(pasted);

        // F2 opens the editor on "a1", and the paste replaces that text as a whole, so the cell is
        // expected to hold nothing but the pasted part.
        QTest::keyClick(focus(), Qt::Key_F2);
        QTest::keyClick(focus(), Qt::Key_V, Qt::ControlModifier);

        QCOMPARE(QByteArray::fromStdString(grid.cell(1, 1)), cell);
        // The cell and the report hold Windows-1251 bytes, the editor shows the same text decoded.
        // It must show what the cell kept, not what was pasted, and the whole paste makes a single
        // report.
        QCOMPARE(editor(grid)->text().toStdString(), qd::cp1251ToUtf8(cell.toStdString()));
        QCOMPARE(reports, std::vector<std::string>{cell.toStdString()});
    }

    void doubleClickReportsAndOpensTheEditorUnlessTheGridChanged() {
        StringGrid grid;
        fillGrid(grid, 5);
        showGrid(grid);
        int doubleClicks = 0;
        bool addRow = false;
        QObject::connect(&grid, &StringGrid::doubleClicked, [&] {
            ++doubleClicks;
            if (addRow) {
                // Runs inside the double-click signal, before the grid decides about the editor.
                // The changed row count is what keeps the editor shut the second time.
                grid.setRowCount(grid.rowCount() + 1);  // as pinning a row does
            }
        });

        doubleClick(grid, centre(grid, 2, 2));
        QCOMPARE(doubleClicks, 1);
        QVERIFY(grid.isEditorOpen());
        QCOMPARE(grid.currentCell(), (GridCell{2, 2}));

        // Closed by hand first, so that the last check cannot be met or missed because of the
        // editor from the first round.
        grid.closeEditor();
        addRow = true;
        doubleClick(grid, centre(grid, 2, 3));
        QCOMPARE(doubleClicks, 2);
        QVERIFY(!grid.isEditorOpen());
    }

    void drawingHandlerPaintsOnlyTheCellsInView() {
        StringGrid grid;
        fillGrid(grid, 1000);
        showGrid(grid, {300, 100});
        // Gives the fixed column a width, so that its cells are drawn too and the check of the
        // fixed state covers them.
        grid.setColWidth(0, 10);
        std::vector<std::pair<GridCell, qd::CellDrawState>> drawn;
        grid.setDrawCellHandler([&](QPainter&, GridCell cell, const QRect&,
                                    qd::CellDrawState state) { drawn.emplace_back(cell, state); });
        QImage image(grid.viewport()->size(), QImage::Format_RGB32);

        grid.viewport()->render(&image);

        QVERIFY(!drawn.empty());
        // At 19 pixels a row, 100 pixels show at most six rows of four columns, so 24 cells for
        // one paint. The limit leaves some room but is far below the 4000 cells of the grid.
        QVERIFY(drawn.size() < 40);
        for (const auto& [cell, state] : drawn) {
            // The grid has not been scrolled, so only the first few rows can be in view.
            QVERIFY(cell.row < 10);
            QCOMPARE(state.fixed, cell.row == 0 || cell.col == 0);
            QCOMPARE(state.selected, cell == (GridCell{1, 1}));
            QCOMPARE(state.focused, cell == (GridCell{1, 1}));
        }
    }
};

QTEST_MAIN(StringGridTest)
#include "string_grid_test.moc"
