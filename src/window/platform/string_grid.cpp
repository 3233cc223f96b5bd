/*
 * Keeps a grid's layout, current cell and selection in step with a table model that holds the
 * cells and records. Changes to cells or counts go to the model and come back through its signals:
 * followModel() takes over the counts, structureChanged() brings the current cell and anchor back
 * into range, and layoutChanged() updates scroll bars, editor and view. The grid starts with a
 * model of its own and returns to it when a foreign one is destroyed. Between holdLayout() and a
 * release, layout changes are gathered into one.
 */
#include "window/platform/string_grid.h"

#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>
#include <utility>

#include "window/platform/string_grid_accessibility.h"

namespace qd {

StringGrid::StringGrid(QWidget* parent)
    : QAbstractScrollArea(parent),
      m_colWidths(static_cast<std::size_t>(m_colCount), kDefaultColWidth),
      m_options(Option::HorzLines | Option::VertLines | Option::RangeSelect) {
    m_colWidths[0] = 0;  // the locator column stays out of sight
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Button);
    viewport()->setAutoFillBackground(true);
    viewport()->setMouseTracking(true);  // the sizing cursor over column edges
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(kDefaultColWidth / 4);

    m_editor = new QLineEdit(viewport());
    m_editor->setFrame(false);
    m_editor->setContextMenuPolicy(Qt::NoContextMenu);  // the grid's popup serves the editor too
    m_editor->hide();
    m_editor->installEventFilter(this);
    connect(m_editor, &QLineEdit::textEdited, this, &StringGrid::onEditorEdited);
    installStringGridAccessibility();  // before the model's first change asks for the grid's
    // Sized before it is connected, so that followModel(), called by setModel(), finds the initial
    // counts.
    m_ownModel.setRowCount(m_rowCount);
    m_ownModel.setColumnCount(m_colCount);
    setModel(m_ownModel);
}

void StringGrid::setModel(GridModel& model) {
    // Cuts off the previous model, whose later changes must not alter this grid.
    for (const QMetaObject::Connection& connection : std::as_const(m_modelConnections)) {
        disconnect(connection);
    }
    m_model = &model;
    const auto structure = [this] { followModel(); };
    m_modelConnections = {
        connect(m_model, &QAbstractItemModel::modelReset, this, structure),
        connect(m_model, &QAbstractItemModel::rowsInserted, this, structure),
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, structure),
        connect(m_model, &QAbstractItemModel::dataChanged, this, &StringGrid::cellsChanged),
    };
    // The grid only borrows a foreign model. The own model needs no such connection, being the
    // fallback itself.
    if (m_model != &m_ownModel) {  // a model that goes first leaves the grid its own
        m_modelConnections.append(
            connect(m_model, &QObject::destroyed, this, [this] { setModel(m_ownModel); }));
    }
    followModel();
}

// The model's rows and columns, kept here for the layout, which asks for them at every step.
void StringGrid::followModel() {
    // The grid keeps at least one row and one scrolling column even for an empty model. With one
    // fixed row and a model of 0 rows, the row count becomes 1 and the fixed rows 0, so a
    // scrolling row remains. Surviving columns keep their widths. The counts must be settled
    // before structureChanged() clamps cells to them.
    m_rowCount = std::max(1, m_model->rowCount());
    m_colCount = std::max(kFixedCols + 1, m_model->columnCount());
    m_fixedRows = std::min(m_fixedRows, m_rowCount - 1);
    m_colWidths.resize(static_cast<std::size_t>(m_colCount), kDefaultColWidth);
    structureChanged();
}

void StringGrid::cellsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    const bool current = m_current.row >= topLeft.row() && m_current.row <= bottomRight.row() &&
                         m_current.col >= topLeft.column() && m_current.col <= bottomRight.column();
    // Comes before the visibility check, so the editor takes over the new text even while the grid
    // is hidden.
    if (m_editorOpen && current) {
        showEditorText(m_editor->cursorPosition());
    }
    if (!isVisible()) {
        return;
    }
    if (topLeft == bottomRight) {
        viewport()->update(cellRect(topLeft.column(), topLeft.row()));
    } else {
        viewport()->update();
    }
}

StringGrid::~StringGrid() = default;

bool StringGrid::isInside(int col, int row) const {
    return col >= 0 && col < m_colCount && row >= 0 && row < m_rowCount;
}

void StringGrid::setRowCount(int rows) {
    // Goes to the model alone; m_rowCount follows when the model's signal reaches followModel().
    m_model->setRowCount(std::max(1, rows));
}

void StringGrid::setColCount(int cols) {
    m_model->setColumnCount(std::max(kFixedCols + 1, cols));
}

void StringGrid::setFixedRows(int rows) {
    // At least one row must scroll: asking for 1 fixed row while the grid has a single row gives
    // 0, so the rows have to be set first. m_rowCount is never below 1 after followModel(), which
    // keeps the clamp's range valid.
    rows = std::clamp(rows, 0, m_rowCount - 1);
    if (rows == m_fixedRows) {
        return;
    }
    m_fixedRows = rows;
    structureChanged();
}

// The editor's cell may have vanished or become fixed; the current cell and the anchor move
// back into the scrolling cells without raising selectCell.
void StringGrid::structureChanged() {
    ++m_structureVersion;
    // Tested before the clamp: afterwards m_current would be a valid cell again, and the editor
    // would stay open over a different cell.
    if (m_editorOpen && !isSelectable(m_current.col, m_current.row)) {
        m_editorOpen = false;
        m_editor->hide();
    }
    m_current = clampToScrollingCells(m_current);
    m_anchor = clampToScrollingCells(m_anchor);
    // The signal goes last, so that its listeners find the cells, layout and accessibility already
    // up to date.
    layoutChanged();
    notifyAccessibleReset(*this);
    emit currentCellChanged();  // the row under it may show another record now
}

// A flag, not a counter: holds don't nest, and the first release ends them all.
void StringGrid::holdLayout() {
    m_layoutHeld = true;
}

void StringGrid::releaseLayout() {
    // Cleared first, or layoutChanged() would only mark the layout pending again. Five column
    // widths set during a hold thus cost one layout here, and none if nothing changed.
    m_layoutHeld = false;
    if (std::exchange(m_layoutPending, false)) {
        layoutChanged();
    }
}

// Ends the hold like releaseLayout() but requests no repaint of the view.
void StringGrid::layOutHeldChanges() {
    m_layoutHeld = false;
    if (std::exchange(m_layoutPending, false)) {
        updateScrollBars();
        placeEditor();
    }
}

void StringGrid::layoutChanged() {
    // Checked before the hold, so a change made while hidden leaves no pending layout, only the
    // stale mark.
    if (!isVisible()) {
        m_scrollBarsStale = true;
        return;
    }
    if (m_layoutHeld) {
        m_layoutPending = true;
        m_scrollBarsStale = true;  // for whatever scrolls meanwhile
        return;
    }
    updateScrollBars();
    placeEditor();
    viewport()->update();
}

std::string StringGrid::cell(int col, int row) const {
    // A copy, so the caller's text outlives later changes to the model.
    return std::string(m_model->cell(col, row));
}

std::optional<RecordId> StringGrid::record(int row) const {
    return m_model->record(row);
}

void StringGrid::setRecord(int row, std::optional<RecordId> id) {
    m_model->setRecord(row, id);
}

void StringGrid::setCell(int col, int row, std::string_view text) {
    m_model->setCell(col, row, text);
}

int StringGrid::colWidth(int col) const {
    return col >= 0 && col < m_colCount ? m_colWidths[static_cast<std::size_t>(col)] : 0;
}

void StringGrid::setColWidth(int col, int width) {
    if (col < 0 || col >= m_colCount) {
        return;
    }
    // A negative width becomes 0, which hides the column as the constructor does with column 0.
    m_colWidths[static_cast<std::size_t>(col)] = std::max(0, width);
    layoutChanged();
}

void StringGrid::setDefaultRowHeight(int height) {
    m_rowHeight = std::max(1, height);
    layoutChanged();
}

void StringGrid::setOptions(Options options) {
    m_options = options;
    // Switching an option off also ends what it allowed: an open editor closes, and a selected
    // range shrinks to the current cell.
    if (!testOption(Option::Editing)) {
        closeEditor();
    }
    if (!testOption(Option::RangeSelect)) {
        m_anchor = m_current;
    }
    layoutChanged();
}

void StringGrid::setOption(Option option, bool on) {
    setOptions(on ? m_options | option : m_options & ~Options(option));
}

// Counted in cells, not pixels, with both corners included: anchor column 3, row 5 and current
// column 1, row 2 give left 1, top 2, width 3, height 4.
QRect StringGrid::selection() const {
    return QRect(
        QPoint(std::min(m_anchor.col, m_current.col), std::min(m_anchor.row, m_current.row)),
        QPoint(std::max(m_anchor.col, m_current.col), std::max(m_anchor.row, m_current.row)));
}

void StringGrid::setDrawCellHandler(DrawCellHandler handler) {
    m_drawCell = std::move(handler);
    invalidate();
}

void StringGrid::invalidate() {
    viewport()->update();
}

bool insideStringGrid(const QWidget* widget) {
    // Starts with the widget itself, so a grid counts as inside, as do its viewport and editor;
    // null gives false.
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (qobject_cast<const StringGrid*>(widget) != nullptr) {
            return true;
        }
    }
    return false;
}

}  // namespace qd
