/*
 * Checks what a StringGrid tells screen readers through Qt's accessibility interfaces: texts,
 * roles, selection, focus, positions and the lifetime of cell objects. The cases fill a grid, ask
 * for its table interface and compare the two. The coordinates differ: the grid takes (column,
 * row), the table (row, column), and the table leaves out the locator column and, while there are
 * fixed rows, the caption row. So grid cell (2, 3) is table cell (2, 1).
 */
#include <QAccessible>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "store/cp1251.h"
#include "window/platform/string_grid.h"

using qd::StringGrid;

namespace {

// Indexed by table column; the grid column is one higher.
const QStringList kCaptions = {"Номер", "Абонент", "Улица"};
// The first row is pinned, the others are listed.
const std::vector<QStringList> kRows = {
    {"200001", "Иванов Пётр", "Ленинградская"},
    {"200002", "Ёлкина Анна", "Заречная"},
    {"200003", "Шмидт Юрий", "Садовая"},
    {"200004", "Эйхман Ян", "Южная"},
};

// The grid holds Windows-1251 bytes while the test data is UTF-8, so comparing names with kRows
// also checks the conversion back.
std::string cp1251(const QString& text) {
    return qd::utf8ToCp1251(text.toStdString());
}

// Caption row, one pinned row and three listed rows; the locator column holds record positions
// that no reader may hear.
void fill(StringGrid& grid) {
    grid.setColCount(4);
    grid.setRowCount(5);
    grid.setFixedRows(2);
    for (int col = 1; col < 4; ++col) {
        grid.setCell(col, 0, cp1251(kCaptions[col - 1]));
    }
    for (int row = 1; row < 5; ++row) {
        // Row 3 gets "0000003". Were column 0 exposed, these texts would turn up as cell names in
        // the comparisons.
        grid.setCell(0, row, "000000" + std::to_string(row));
        for (int col = 1; col < 4; ++col) {
            // Grid row 0 is the caption, so kRows[0] goes to grid row 1, the pinned one.
            grid.setCell(col, row, cp1251(kRows[row - 1][col - 1]));
        }
    }
}

// Qt creates the interface on the first request and hands out the same one afterwards. QAccessible
// owns it, so callers must not delete it.
QAccessibleInterface* accessibleOf(StringGrid& grid) {
    return QAccessible::queryAccessibleInterface(&grid);
}

// Null when the grid has no interface or when that interface is not a table.
QAccessibleTableInterface* tableOf(StringGrid& grid) {
    QAccessibleInterface* gridInterface = accessibleOf(grid);
    return gridInterface ? gridInterface->tableInterface() : nullptr;
}

// Every cell and header the table has handed out, by id.
std::vector<QAccessible::Id> handedOutIds(StringGrid& grid) {
    // Ids are kept instead of pointers: a pointer to a dropped interface would dangle, while
    // looking up its id just gives null.
    std::vector<QAccessible::Id> ids;
    QAccessibleInterface* table = accessibleOf(grid);
    for (int index = 0; index < table->childCount(); ++index) {
        ids.push_back(QAccessible::uniqueId(table->child(index)));
    }
    return ids;
}

// The pairs are (row, column). List comparison goes by position, so they must be given in the
// order in which the table reports its cells.
QList<QAccessibleInterface*> cellsAt(QAccessibleTableInterface* table,
                                     const std::vector<std::pair<int, int>>& rowColumns) {
    QList<QAccessibleInterface*> cells;
    for (const auto& [row, column] : rowColumns) {
        cells.append(table->cellAt(row, column));
    }
    return cells;
}

}  // namespace

class StringGridAccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void readsCaptionsAsHeadersAndEveryOtherRowAsARow() {
        StringGrid grid;
        fill(grid);
        grid.setAccessibleName("Квартирные");
        QAccessibleInterface* gridInterface = accessibleOf(grid);
        QAccessibleTableInterface* table = tableOf(grid);
        QVERIFY(table);
        QCOMPARE(gridInterface->role(), QAccessible::Table);
        QCOMPARE(gridInterface->text(QAccessible::Name), QString("Квартирные"));

        // Five grid rows less the caption, and four columns less the locator.
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(table->columnCount(), 3);
        // Children are 3 headers and 12 cells. The headers come first, so child(column) is the
        // header of that column.
        QCOMPARE(gridInterface->childCount(), 5 * 3);
        for (int column = 0; column < 3; ++column) {
            QCOMPARE(table->columnDescription(column), kCaptions[column]);
            QAccessibleInterface* header = gridInterface->child(column);
            QCOMPARE(header->role(), QAccessible::ColumnHeader);
            QCOMPARE(header->text(QAccessible::Name), kCaptions[column]);
        }
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 3; ++column) {
                QAccessibleInterface* cell = table->cellAt(row, column);
                QVERIFY(cell);
                QCOMPARE(cell->role(), QAccessible::Cell);
                QCOMPARE(cell->text(QAccessible::Name), kRows[row][column]);
                QCOMPARE(cell->text(QAccessible::Value), kRows[row][column]);
                QCOMPARE(cell->parent(), gridInterface);
                QCOMPARE(gridInterface->child(gridInterface->indexOfChild(cell)), cell);
                // Asking again must give the same object, as a reader may hold on to a cell and
                // compare it later.
                QCOMPARE(table->cellAt(row, column), cell);

                QAccessibleTableCellInterface* place = cell->tableCellInterface();
                QVERIFY(place);
                QCOMPARE(place->rowIndex(), row);
                QCOMPARE(place->columnIndex(), column);
                QCOMPARE(place->table(), gridInterface);
                const QList<QAccessibleInterface*> headers = place->columnHeaderCells();
                QCOMPARE(headers.size(), 1);
                QCOMPARE(headers.front(), gridInterface->child(column));
                QCOMPARE(cell->state().selectable, row > 0);  // the pinned row is not
            }
        }
        // One step past the end and one before the start in each direction; with 4 rows and 3
        // columns, row 4 and column 3 are the first outside.
        for (const auto& [row, column] :
             {std::pair(4, 0), std::pair(0, 3), std::pair(-1, 0), std::pair(0, -1)}) {
            QVERIFY(!table->cellAt(row, column));
        }

        // A cell held from before a text change must stay the same object and read the new text
        // from the grid, without keeping a copy of the old one.
        QAccessibleInterface* cell = table->cellAt(2, 1);
        grid.setCell(2, 3, cp1251("Щукина Зоя"));
        QCOMPARE(table->cellAt(2, 1), cell);
        QCOMPARE(cell->text(QAccessible::Name), QString("Щукина Зоя"));
    }

    void rowZeroIsARowWithoutFixedRows() {
        StringGrid grid;
        fill(grid);
        grid.setFixedRows(0);
        QAccessibleTableInterface* table = tableOf(grid);

        // With no fixed rows there is no caption to leave out: grid row 0 becomes table row 0 and
        // the count is 5, not 4. The locator column is still skipped.
        QCOMPARE(table->rowCount(), 5);
        QCOMPARE(table->columnDescription(0), QString());
        QAccessibleInterface* top = table->cellAt(0, 1);
        QCOMPARE(top->role(), QAccessible::Cell);
        QCOMPARE(top->text(QAccessible::Name), kCaptions[1]);
        QVERIFY(top->tableCellInterface()->columnHeaderCells().isEmpty());
        QCOMPARE(table->cellAt(1, 1)->text(QAccessible::Name), kRows[0][1]);
    }

    // Each data row differs from the filled grid (5 rows, 4 columns, 2 fixed) in one value.
    void changingRowsOrColumnsDropsHandedOutCells_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("fixedRows");
        QTest::newRow("fewer rows") << 3 << 4 << 2;
        QTest::newRow("more rows") << 9 << 4 << 2;
        QTest::newRow("fewer columns") << 5 << 2 << 2;
        QTest::newRow("more columns") << 5 << 6 << 2;
        QTest::newRow("the pinned row released") << 5 << 4 << 1;
    }
    void changingRowsOrColumnsDropsHandedOutCells() {
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(int, fixedRows);
        StringGrid grid;
        fill(grid);
        const std::vector<QAccessible::Id> before = handedOutIds(grid);

        grid.setRowCount(rows);
        grid.setColCount(cols);
        grid.setFixedRows(fixedRows);

        // Headers and cells whose place still exists must go too, not just those cut off.
        for (const QAccessible::Id id : before) {
            QVERIFY(!QAccessible::accessibleInterface(id));
        }
        QAccessibleTableInterface* table = tableOf(grid);
        // Subtracting one for the caption holds because each data row keeps at least one fixed
        // row.
        QCOMPARE(table->rowCount(), rows - 1);
        QCOMPARE(table->columnCount(), cols - 1);
        for (int row = 0; row < rows - 1; ++row) {
            for (int column = 0; column < cols - 1; ++column) {
                // The expected text comes from the grid, since with 9 rows or 6 columns the table
                // outgrows kRows.
                const QString text =
                    QString::fromStdString(qd::cp1251ToUtf8(grid.cell(column + 1, row + 1)));
                QCOMPARE(table->cellAt(row, column)->text(QAccessible::Name), text);
            }
        }
        QVERIFY(!table->cellAt(rows - 1, 0));
        QVERIFY(!table->cellAt(0, cols - 1));
    }

    void deletingTheGridFreesItsCells() {
        // Held by pointer so that the grid can be destroyed in mid-test while the ids live on.
        auto grid = std::make_unique<StringGrid>();
        fill(*grid);
        const std::vector<QAccessible::Id> ids = handedOutIds(*grid);

        grid.reset();

        for (const QAccessible::Id id : ids) {
            QVERIFY(!QAccessible::accessibleInterface(id));
        }
    }

    void selectionAndFocusFollowTheGrid() {
        QWidget window;
        auto* grid = new StringGrid(&window);
        fill(*grid);
        grid->setOption(StringGrid::Option::Editing);
        grid->resize(300, 200);
        window.show();
        // Keyboard focus needs an active window, so the focused states below depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        QAccessibleInterface* gridInterface = accessibleOf(*grid);
        QAccessibleTableInterface* table = tableOf(*grid);

        // Grid column 1, row 4 is table cell (3, 0).
        grid->setCurrentCell(1, 4);
        QAccessibleInterface* current = table->cellAt(3, 0);
        QCOMPARE(table->selectedCells(), QList<QAccessibleInterface*>{current});
        QCOMPARE(table->selectedCellCount(), 1);
        QVERIFY(current->state().focused);
        QVERIFY(current->state().selected);
        QCOMPARE(gridInterface->focusChild(), current);

        // The selection now covers grid rows 3 and 4 in column 1 only, so no row is selected as a
        // whole.
        QTest::keyClick(grid, Qt::Key_Up, Qt::ShiftModifier);
        QVERIFY(table->selectedRows().isEmpty());  // one column of two rows
        // Shift+End stretches it to the last column: 2 rows of 3 cells. The anchor (3, 0) stays
        // selected, but the focus moves with the far corner to (2, 2).
        QTest::keyClick(grid, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(table->selectedCells(),
                 cellsAt(table, {{2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}, {3, 2}}));
        QCOMPARE(table->selectedRows(), QList<int>({2, 3}));
        QCOMPARE(table->selectedColumnCount(), 0);  // the pinned and first listed rows are not
        QVERIFY(!current->state().focused);
        QVERIFY(current->state().selected);
        QCOMPARE(gridInterface->focusChild(), table->cellAt(2, 2));
        QVERIFY(table->cellAt(2, 2)->state().focused);

        // Releasing the pinned row drops the cells handed out so far, so current must not be used
        // below. It also makes that row selectable, without which no column could be selected
        // whole.
        grid->setFixedRows(1);
        grid->setCurrentCell(1, 1);
        // Together the two keys stretch the selection from the first cell to the last: 4 rows of 3
        // cells, 12 in all.
        QTest::keyClick(grid, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(table->selectedColumns(), QList<int>({0, 1, 2}));
        QCOMPARE(table->selectedRowCount(), 4);
        QCOMPARE(table->selectedCellCount(), 12);

        QTest::keyClick(grid, Qt::Key_F2);
        QVERIFY(grid->isEditorOpen());
        // While the editor is open the focus child is the line edit, yet the cell beneath it still
        // counts as focused.
        QCOMPARE(gridInterface->focusChild()->object(), grid->findChild<QLineEdit*>());
        QVERIFY(table->cellAt(3, 2)->state().focused);
    }

    void cellsLieWhereTheGridPaintsThem() {
        QWidget window;
        auto* grid = new StringGrid(&window);
        fill(*grid);
        // Twenty rows do not fit into 120 pixels, so the grid can scroll.
        grid->setRowCount(20);
        grid->resize(300, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAccessibleInterface* gridInterface = accessibleOf(*grid);
        QAccessibleTableInterface* table = tableOf(*grid);

        QAccessibleInterface* firstListed = table->cellAt(1, 1);
        // Grid row 2 is the first below the caption and the pinned row. Accessibility rectangles
        // are in screen coordinates, hence the mapping from the viewport.
        const QRect painted = grid->cellRect(2, 2);
        const QRect onScreen(grid->viewport()->mapToGlobal(painted.topLeft()), painted.size());
        QCOMPARE(firstListed->rect(), onScreen);
        QCOMPARE(gridInterface->childAt(onScreen.center().x(), onScreen.center().y()), firstListed);
        QVERIFY(!firstListed->state().invisible);

        // Going to the last row scrolls the list, so the spot in painted now shows another row.
        grid->setCurrentCell(2, 19);
        const qd::GridCell top = grid->cellAt(painted.center());  // the top listed row in sight
        QVERIFY(top.row > 2);
        // top.row is a grid row, so top.row - 1 is the same row in the table and top.row - 2 the
        // one just above it.
        QVERIFY(!table->cellAt(top.row - 1, 1)->state().invisible);
        QVERIFY(table->cellAt(top.row - 2, 1)->state().invisible);  // under the pinned row
        QVERIFY(firstListed->state().invisible);
        QVERIFY(!table->cellAt(0, 1)->state().invisible);
        // The same screen point must now lead to the row scrolled into it, not to firstListed.
        QCOMPARE(gridInterface->childAt(onScreen.center().x(), onScreen.center().y()),
                 table->cellAt(top.row - 1, top.col - 1));

        // The pinned cell was visible until now, so only hiding the grid can make it invisible.
        grid->hide();
        QVERIFY(table->cellAt(0, 1)->state().invisible);
    }
};

QTEST_MAIN(StringGridAccessibilityTest)
#include "string_grid_accessibility_test.moc"
