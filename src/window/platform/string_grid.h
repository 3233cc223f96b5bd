#pragma once

// The string grid of the result tables: a view of a grid model's cells of Windows-1251 text
// addressed by (column, row), caption and pinned rows at the top that stay in view, one fixed
// column (column 0, the locator, normally of width 0), user-sized columns, an in-place editor and
// owner drawing. Each row carries the identity of the record it shows. Text becomes Unicode only
// where it is painted or typed. Without a model of its owner's the grid views one of its own.

#include <QAbstractScrollArea>
#include <QFlags>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/record_id.h"
#include "window/platform/grid_model.h"

class QLineEdit;
class QMenu;
class QPainter;

namespace qd {

// A cell address; both parts are -1 when a point lies outside the cells.
struct GridCell {
    int col = -1;
    int row = -1;
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

struct CellDrawState {
    bool selected = false;  // inside the selected range (the current cell always is)
    bool focused = false;   // the current cell while the grid or its editor has the focus
    bool fixed = false;     // a caption or pinned row, or the locator column
};

class StringGrid : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum class Option {
        Editing = 0x1,      // the in-place editor may open
        HorzLines = 0x2,    // lines between the scrolling rows
        VertLines = 0x4,    // lines between the scrolling columns
        RangeSelect = 0x8,  // Shift with keys or mouse extends the selection
    };
    Q_DECLARE_FLAGS(Options, Option)

    // Paints one cell inside rect; the painter is clipped to rect and its pen holds the text
    // colour the grid would use for the cell's state.
    using DrawCellHandler =
        std::function<void(QPainter& painter, GridCell cell, const QRect& rect, CellDrawState)>;

    // The most characters the in-place editor takes for a cell, when the grid's owner knows.
    using EditLimitHandler = std::function<std::optional<int>(GridCell cell)>;

    static constexpr int kFixedCols = 1;
    static constexpr int kDefaultRowHeight = 18;
    static constexpr int kDefaultColWidth = 64;

    explicit StringGrid(QWidget* parent = nullptr);
    ~StringGrid() override;

    // The rows shown; `model` outlives the grid or is replaced before it goes.
    GridModel& model() const { return *m_model; }
    void setModel(GridModel& model);

    // While held, changes of the rows lay the grid out once, as the hold is released or before
    // the grid is next painted: rows replaced within one turn do not move the scroll bars
    // through the rows between.
    void holdLayout();
    void releaseLayout();

    // At least one row; fixed rows shrink so that one scrolling row remains.
    int rowCount() const { return m_rowCount; }
    void setRowCount(int rows);
    // At least kFixedCols + 1 columns.
    int colCount() const { return m_colCount; }
    void setColCount(int cols);
    // Caption row plus pinned rows: never selectable or editable. Limited to rowCount() - 1.
    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int rows);

    // Windows-1251 text; an address outside the grid reads as empty and ignores writes.
    // Writing the current cell while the editor is open also shows the text in the editor.
    std::string cell(int col, int row) const;
    void setCell(int col, int row, std::string_view text);

    // The identity of the record a row shows; a row outside the grid holds none and ignores
    // writes. New rows hold none.
    std::optional<RecordId> record(int row) const;
    void setRecord(int row, std::optional<RecordId> id);

    // The width a column was given. The last column with a width shows wider when the grid has
    // room to its right (cellRect gives the shown width).
    int colWidth(int col) const;
    void setColWidth(int col, int width);
    // The width every column takes at its own width, its line included.
    int columnsExtent() const;
    int defaultRowHeight() const { return m_rowHeight; }
    void setDefaultRowHeight(int height);

    Options options() const { return m_options; }
    void setOptions(Options options);
    void setOption(Option option, bool on = true);
    bool testOption(Option option) const { return m_options.testFlag(option); }

    // The current cell is always a scrolling row and a column from kFixedCols on. Moving it
    // raises selectCell first; with the editor open, the editor reports the cell it leaves
    // and opens on the new one. Setting the cell it already is does nothing.
    GridCell currentCell() const { return m_current; }
    int col() const { return m_current.col; }
    int row() const { return m_current.row; }
    void setCurrentCell(int col, int row);
    void setCol(int col) { setCurrentCell(col, m_current.row); }
    void setRow(int row) { setCurrentCell(m_current.col, row); }
    // Selected range in cell coordinates (x = column, y = row), the current cell included.
    QRect selection() const;

    // Client (viewport) coordinates, as mouseDown reports them.
    GridCell cellAt(QPoint pos) const;
    QRect cellRect(int col, int row) const;

    bool isEditorOpen() const { return m_editorOpen; }
    // Opens the editor on the current cell when editing is allowed and the grid is visible.
    void openEditor();
    // Closes the editor and reports the current cell's text through setEditText.
    void closeEditor();
    // Without a handler, or without a limit for a cell, the editor takes what a line edit takes
    // by default; it always takes at least what the cell shows.
    void setEditLimitHandler(EditLimitHandler handler) { m_editLimit = std::move(handler); }

    void setDrawCellHandler(DrawCellHandler handler);
    // Opened by a right click or the menu key, without blocking.
    void setPopupMenu(QMenu* menu) { m_popupMenu = menu; }
    QMenu* popupMenu() const { return m_popupMenu; }
    // Repaints every visible cell.
    void invalidate();

signals:
    // The cell (col, row) is about to become current; the current cell is still the old one.
    void selectCell(int col, int row);
    // The current cell moved, or the rows changed under it.
    void currentCellChanged();
    // The editor's text, already stored in the cell: after every change and once on closing.
    void setEditText(int col, int row, const std::string& text);
    // A key that types or ends an edit (a character, Enter, Esc, Backspace), pressed in the grid
    // or its editor; raised before the grid acts on it. Esc never reverts a cell by itself.
    void keyPress(Qt::Key key);
    // Every mouse press on the grid, also one that starts a column resize and each press of a
    // double-click, after the grid has moved the current cell for it (left button only).
    void mouseDown(Qt::MouseButton button, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers modifiers, QPoint pos);
    // A left double-click; the editor opens afterwards on the cell under the mouse unless the
    // handler changed the rows or the current cell.
    void doubleClicked();
    // The user dragged the right edge of a column in the header rows.
    void columnResized(int col, int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Geometry (string_grid_layout.cpp).
    int fixedColExtent() const;
    int colExtent(int col) const;
    int lastVisibleCol() const;
    int shownColWidth(int col) const;
    int fixedRowExtent() const { return m_rowHeight + 1; }
    int scrollingRowExtent() const;
    int fixedHeight() const { return m_fixedRows * fixedRowExtent(); }
    int topRow() const;
    int fullyVisibleRows() const;
    int colLeft(int col) const;
    int resizeEdgeAt(QPoint pos) const;
    void updateScrollBars();
    void scrollIntoView(GridCell cell);

    // Painting (string_grid_paint.cpp).
    void paintCell(QPainter& painter, GridCell cell, const QRect& rect);
    void paintGridLines(QPainter& painter, int lastRow);
    CellDrawState drawState(GridCell cell) const;

    // Current cell and editor (string_grid_editor.cpp).
    bool isSelectable(int col, int row) const;
    GridCell clampToScrollingCells(GridCell cell) const;
    void moveCurrent(GridCell target, bool extendSelection);
    void placeEditor();
    void showEditorText(int cursor);
    int editLimit(GridCell cell, int shownLength) const;
    void onEditorEdited(const QString& text);
    bool handleEditorKey(QKeyEvent* event);
    void handleEditorFocusOut(const QFocusEvent* event);

    // Keys and mouse (string_grid_input.cpp).
    bool moveByKey(int key, Qt::KeyboardModifiers modifiers);
    bool startsEditor(const QKeyEvent* event) const;
    void emitKeyPress(const QKeyEvent* event);
    void startColumnResize(int col, int x);

    // Cells and structure (string_grid.cpp).
    bool isInside(int col, int row) const;
    void followModel();
    void cellsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void structureChanged();
    void layoutChanged();
    // Before painting: what a hold kept back.
    void layOutHeldChanges();

    int m_rowCount = 2;
    int m_colCount = 2;
    int m_fixedRows = 1;
    GridModel m_ownModel;
    GridModel* m_model = &m_ownModel;
    QList<QMetaObject::Connection> m_modelConnections;
    std::vector<int> m_colWidths;
    int m_rowHeight = kDefaultRowHeight;
    Options m_options;

    GridCell m_current{kFixedCols, 1};
    GridCell m_anchor{kFixedCols, 1};

    QLineEdit* m_editor = nullptr;
    bool m_editorOpen = false;
    EditLimitHandler m_editLimit;
    bool m_forwardingKey = false;  // a key that opened the editor goes on to it

    DrawCellHandler m_drawCell;
    QMenu* m_popupMenu = nullptr;

    int m_resizingCol = -1;
    int m_resizeGrabOffset = 0;
    bool m_dragSelecting = false;
    bool m_scrollBarsStale = true;
    bool m_layoutHeld = false;
    bool m_layoutPending = false;  // changed while held
    // Counts changes of the row structure and hiding, so that a double-click opens the editor
    // only when its handler left the grid as it was.
    unsigned m_structureVersion = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(StringGrid::Options)

// True for a grid and for what lies inside it, its editor among them.
bool insideStringGrid(const QWidget* widget);

}  // namespace qd
