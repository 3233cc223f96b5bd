/*
 * Gives Qt's accessibility layer one table object per grid and one small object per cell, made
 * when first asked for. The factory at the end builds the table; its lookups by child index, table
 * position, screen point and focus all meet in cellInterface, which caches what it makes. A cell
 * holds only a pointer back to its table and a grid position, and answers from the grid at each
 * query. Grid positions, table positions and child indexes are three separate numberings,
 * converted at the edges. The grid must report a change of rows or columns through
 * notifyAccessibleReset, since cached cells are keyed by child index.
 */
#include "window/platform/string_grid_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>

#include <utility>

#include "window/platform/string_grid.h"
#include "window/platform/text_conversion.h"

namespace qd {

namespace {

// Table rows count from the first row under the caption row; table columns from the first
// column right of the locator. The children of the table are all grid rows, caption first, by
// table column.
int captionRows(const StringGrid& grid) {
    // Only row 0 can be the caption. With two fixed rows, grid row 1 is therefore table row 0, a
    // pinned row; with no fixed rows, grid row 0 is table row 0.
    return grid.fixedRows() > 0 ? 1 : 0;
}

int tableColumns(const StringGrid& grid) {
    return grid.colCount() - StringGrid::kFixedCols;
}

// Takes a grid position, caption row included, and is the inverse of the arithmetic in
// GridTableAccessible::child. With 3 table columns, grid row 2 and the second table column give 2
// * 3 + 1 = 7.
int childIndex(const StringGrid& grid, GridCell cell) {
    return cell.row * tableColumns(grid) + cell.col - StringGrid::kFixedCols;
}

// The in-place editor is a child of the grid, so the grid counts as focused while a cell is being
// edited.
bool hasFocusWithin(const StringGrid& grid) {
    const QWidget* focus = QApplication::focusWidget();
    return focus == &grid || grid.isAncestorOf(focus);
}

// Fixed rows cover rows scrolled up under them, so the hit test decides what shows.
bool isShowing(const StringGrid& grid, GridCell cell) {
    if (!grid.isVisible()) {
        return false;
    }
    // Clipping comes first, so that the tested point lies inside the viewport. A column of width 0
    // leaves an empty rectangle and counts as not showing, and a cell under the locator column
    // fails because the hit test names the locator cell instead.
    const QRect shown = grid.cellRect(cell.col, cell.row).intersected(grid.viewport()->rect());
    return !shown.isEmpty() && grid.cellAt(shown.center()) == cell;
}

class GridTableAccessible;

// One grid cell; it reads the grid each time, so only a change of rows or columns outdates it.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // The position is in grid coordinates, fixed row and column counted. The table must not be
    // null and must outlive the cell, which its destructor sees to.
    GridCellAccessible(GridTableAccessible* table, GridCell cell) : m_table(table), m_cell(cell) {}

    GridCell cell() const { return m_cell; }
    bool belongsTo(const GridTableAccessible* table) const { return table == m_table; }

    bool isValid() const override;
    // Qt keys interfaces by object; the grid's is the table's.
    QObject* object() const override { return nullptr; }
    // Having no object of its own, a cell has nothing from which a window could be found, so it
    // asks the table.
    QWindow* window() const override;
    QAccessibleInterface* parent() const override { return table(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override;
    // Cells change only through the grid's editor, so that the window records every change.
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_cell.col - StringGrid::kFixedCols; }
    int rowIndex() const override;
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

private:
    const StringGrid& grid() const;
    // Asks the grid at each call, so the answer follows a change in the number of fixed rows.
    bool isCaption() const { return m_cell.row == 0 && captionRows(grid()) == 1; }

    GridTableAccessible* m_table;  // owns the cell
    GridCell m_cell;
};

// The owner of the cell objects. Rows and columns in the table interface are table positions,
// while child indexes also count the caption row, so childCount exceeds rowCount * columnCount by
// one row when there is a caption.
class GridTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridTableAccessible(StringGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    // Cells keep a bare pointer to this table, so they have to go before it does. Dropping them
    // needs only their ids and does not touch the grid, which may already be in destruction.
    ~GridTableAccessible() override { dropCells(); }

    // The cast holds because makeGridTable, the one place that builds a table, has checked the
    // type. The widget must still exist, so code that may run later asks isValid first.
    StringGrid& grid() const { return *static_cast<StringGrid*>(widget()); }
    QAccessibleInterface* cellInterface(GridCell cell) const;

    int childCount() const override { return grid().rowCount() * tableColumns(grid()); }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return static_cast<int>(selectedColumns().size()); }
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    int columnCount() const override { return tableColumns(grid()); }
    int rowCount() const override { return grid().rowCount() - captionRows(grid()); }
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    // The selection follows the grid's own keys and mouse, which run the window's handlers.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    void dropCells();

    // Ids are kept instead of pointers because Qt owns the registered interfaces; an id can be
    // looked up again to learn whether its cell still exists. Mutable, since const queries fill
    // it.
    mutable QHash<int, QAccessible::Id> m_cells;  // by child index
};

// --- Cell ---

const StringGrid& GridCellAccessible::grid() const {
    return m_table->grid();
}

bool GridCellAccessible::isValid() const {
    // The table is asked first: once its widget is gone, grid() has nothing to refer to.
    if (!m_table->isValid()) {
        return false;
    }
    const StringGrid& grid = this->grid();
    return m_cell.col >= StringGrid::kFixedCols && m_cell.col < grid.colCount() &&
           m_cell.row >= 0 && m_cell.row < grid.rowCount();
}

QWindow* GridCellAccessible::window() const {
    return m_table->window();
}

QString GridCellAccessible::text(QAccessible::Text kind) const {
    // Name and value are both the cell's text, so a client that asks for either can read it. Other
    // kinds, such as a description, come back empty.
    if (kind != QAccessible::Name && kind != QAccessible::Value) {
        return {};
    }
    return fromCp1251(grid().cell(m_cell.col, m_cell.row));
}

QRect GridCellAccessible::rect() const {
    // cellRect answers in viewport coordinates and clients expect screen coordinates. The null
    // rectangle stands for a position outside the grid; a cell that is merely scrolled away still
    // gets its place, and state() marks it invisible.
    const QRect local = grid().cellRect(m_cell.col, m_cell.row);
    if (local.isNull()) {
        return {};
    }
    return QRect(grid().viewport()->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::Role GridCellAccessible::role() const {
    return isCaption() ? QAccessible::ColumnHeader : QAccessible::Cell;
}

QAccessible::State GridCellAccessible::state() const {
    QAccessible::State state;
    state.invisible = !isShowing(grid(), m_cell);
    // Caption and pinned rows stop here, because moveCurrent refuses them as the current cell:
    // they can be read but not selected, focused or edited.
    if (m_cell.row < grid().fixedRows()) {
        return state;
    }
    state.selectable = true;
    state.focusable = true;
    state.extSelectable = grid().testOption(StringGrid::Option::RangeSelect);
    state.editable = grid().testOption(StringGrid::Option::Editing);
    state.selected = isSelected();
    // Both parts are needed: the grid keeps a current cell even while the focus is elsewhere.
    state.focused = m_cell == grid().currentCell() && hasFocusWithin(grid());
    return state;
}

void* GridCellAccessible::interface_cast(QAccessible::InterfaceType type) {
    // A caption cell is offered as a header without a table position, since its rowIndex would be
    // 0 - 1 = -1.
    if (type == QAccessible::TableCellInterface && !isCaption()) {
        return static_cast<QAccessibleTableCellInterface*>(this);
    }
    return nullptr;
}

bool GridCellAccessible::isSelected() const {
    // The selection is a rectangle with columns as x and rows as y, both ends included.
    return grid().selection().contains(m_cell.col, m_cell.row);
}

QList<QAccessibleInterface*> GridCellAccessible::columnHeaderCells() const {
    if (captionRows(grid()) == 0) {
        return {};
    }
    return {m_table->cellInterface({m_cell.col, 0})};
}

int GridCellAccessible::rowIndex() const {
    return m_cell.row - captionRows(grid());
}

// Defined down here because the conversion to the base interface needs the complete table class,
// which is only declared where the cell class begins.
QAccessibleInterface* GridCellAccessible::table() const {
    return m_table;
}

// --- Table ---

QAccessibleInterface* GridTableAccessible::cellInterface(GridCell cell) const {
    // The column must lie right of the locator, or the index falls on another cell. With 3 table
    // columns and one fixed column, grid column 0 of row 1 would give 1 * 3 + 0 - 1 = 2, the last
    // cell of row 0.
    const int index = childIndex(grid(), cell);
    if (const auto found = m_cells.constFind(index); found != m_cells.constEnd()) {
        // An id whose interface Qt no longer has yields null; a new cell is then made and its id
        // replaces the old one under the same key.
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(*found)) {
            return known;
        }
    }
    auto* made = new GridCellAccessible(const_cast<GridTableAccessible*>(this), cell);
    // Registration hands the cell to Qt and returns the id by which dropCells later deletes it.
    m_cells.insert(index, QAccessible::registerAccessibleInterface(made));
    return made;
}

// Deletes the cell objects themselves, so pointers from cellInterface must not be used after this.
void GridTableAccessible::dropCells() {
    for (const QAccessible::Id id : std::as_const(m_cells)) {
        QAccessible::deleteAccessibleInterface(id);
    }
    m_cells.clear();
}

QAccessibleInterface* GridTableAccessible::child(int index) const {
    // This also guards the division below: with no table columns childCount is 0, and every index
    // is turned away here.
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    const int columns = tableColumns(grid());
    // Undoes childIndex: with 3 table columns, index 7 is row 7 / 3 = 2 and table column 7 % 3 =
    // 1.
    return cellInterface({index % columns + StringGrid::kFixedCols, index / columns});
}

int GridTableAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* cell = dynamic_cast<const GridCellAccessible*>(child);
    // The owner is compared before isValid, so a cell of another grid is refused without asking
    // that grid. A cell left outside the grid by a change of size gives -1 as well.
    if (!cell || !cell->belongsTo(this) || !cell->isValid()) {
        return -1;
    }
    return childIndex(grid(), cell->cell());
}

QAccessibleInterface* GridTableAccessible::childAt(int x, int y) const {
    const GridCell cell = grid().cellAt(grid().viewport()->mapFromGlobal(QPoint(x, y)));
    // The locator column is part of the grid but not of the table, and its cells have no child
    // index of their own.
    return cell.col >= StringGrid::kFixedCols ? cellInterface(cell) : nullptr;
}

// With the editor open the focus is in the editor, which speaks for itself.
QAccessibleInterface* GridTableAccessible::focusChild() const {
    if (grid().hasFocus()) {
        return cellInterface(grid().currentCell());
    }
    return QAccessibleWidget::focusChild();
}

void* GridTableAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface) {
        // The cast matters: the result travels as a void pointer, so it must already point at the
        // table interface part of this object.
        return static_cast<QAccessibleTableInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* GridTableAccessible::cellAt(int row, int column) const {
    // The bounds are those of the table, so the caption cannot be reached from here. With a
    // caption, table position 0, 0 is grid row 1.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
        return nullptr;
    }
    return cellInterface({column + StringGrid::kFixedCols, row + captionRows(grid())});
}

int GridTableAccessible::selectedCellCount() const {
    const QRect selection = grid().selection();
    // QRect counts both ends: columns 2 to 4 over rows 3 to 4 give 3 * 2 = 6 cells.
    return selection.width() * selection.height();
}

QList<QAccessibleInterface*> GridTableAccessible::selectedCells() const {
    const QRect selection = grid().selection();
    QList<QAccessibleInterface*> cells;
    for (int row = selection.top(); row <= selection.bottom(); ++row) {
        for (int col = selection.left(); col <= selection.right(); ++col) {
            // Makes and caches an object for each selected cell not asked for before, so the cost
            // grows with the selection; selectedCellCount makes none.
            cells.append(cellInterface({col, row}));
        }
    }
    return cells;
}

QString GridTableAccessible::columnDescription(int column) const {
    if (captionRows(grid()) == 0 || column < 0 || column >= columnCount()) {
        return {};
    }
    return fromCp1251(grid().cell(column + StringGrid::kFixedCols, 0));
}

QList<int> GridTableAccessible::selectedColumns() const {
    QList<int> columns;
    for (int column = 0; column < columnCount(); ++column) {
        if (isColumnSelected(column)) {
            columns.append(column);
        }
    }
    return columns;
}

QList<int> GridTableAccessible::selectedRows() const {
    QList<int> rows;
    for (int row = 0; row < rowCount(); ++row) {
        if (isRowSelected(row)) {
            rows.append(row);
        }
    }
    return rows;
}

// A column counts as selected when every table row of it is, pinned rows included.
bool GridTableAccessible::isColumnSelected(int column) const {
    const QRect selection = grid().selection();
    const int col = column + StringGrid::kFixedCols;
    return col >= selection.left() && col <= selection.right() &&
           selection.top() == captionRows(grid()) && selection.bottom() == grid().rowCount() - 1;
}

bool GridTableAccessible::isRowSelected(int row) const {
    const QRect selection = grid().selection();
    const int gridRow = row + captionRows(grid());
    // The selection has to span all table columns, those of width 0 included.
    return gridRow >= selection.top() && gridRow <= selection.bottom() &&
           selection.left() == StringGrid::kFixedCols && selection.right() == grid().colCount() - 1;
}

// Cells are cached by child index, which any change of rows or columns moves.
void GridTableAccessible::modelChange(QAccessibleTableModelChangeEvent* event) {
    // Changed text alone keeps the cells, as they hold no copy of it.
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) {
        dropCells();
    }
}

QAccessibleInterface* makeGridTable(const QString&, QObject* object) {
    // Qt may offer objects of any class here; null declines them and leaves them to other
    // factories.
    auto* grid = qobject_cast<StringGrid*>(object);
    return grid ? new GridTableAccessible(grid) : nullptr;
}

}  // namespace

// Qt forgets its factories when the application ends; installing again is a no-op otherwise.
void installStringGridAccessibility() {
    QAccessible::installFactory(&makeGridTable);
}

// Qt passes model changes to a table only while a client listens; the cached cells must follow
// the grid regardless. A hidden grid tells no client: a fill changes it row by row, unseen.
void notifyAccessibleReset(StringGrid& grid) {
    QAccessibleTableModelChangeEvent reset(&grid, QAccessibleTableModelChangeEvent::ModelReset);
    if (QAccessible::isActive() && grid.isVisible()) {
        // Qt both tells the client and calls modelChange on the table, so the direct call below is
        // not needed in this case.
        QAccessible::updateAccessibility(&reset);
        return;
    }
    // With no client or a hidden grid the event goes straight to the table, and no client is told.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
    if (QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr) {
        cells->modelChange(&reset);
    }
}

void notifyAccessibleCurrentCell(StringGrid& grid) {
    // While the editor is open the focus is in it and not in the grid, so moving from cell to cell
    // then sends nothing from here.
    if (!QAccessible::isActive() || !grid.hasFocus()) {
        return;
    }
    QAccessibleEvent focus(&grid, QAccessible::Focus);
    // Names the cell by child index, the numbering child() resolves. The grid must have stored its
    // new current cell before this call, as moveCurrent does.
    focus.setChild(childIndex(grid, grid.currentCell()));
    QAccessible::updateAccessibility(&focus);
}

}  // namespace qd
