#pragma once

// One result table of the main window (residential or organisation): its grid, the detail edits
// that search it, its search-result cache, the rows pinned above its listed rows, the text its
// current cell held, and its fills. It carries out cell editing, adding and deleting records,
// copying, pasting and sorting for its table. The main window holds two of them.

#include <QObject>
#include <QPoint>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "editing/paste.h"
#include "search/result_counter.h"
#include "search/search_cache.h"
#include "source/local_source.h"
#include "store/column_width_scaling.h"
#include "store/field_tables.h"
#include "store/saving.h"
#include "window/platform/cursor_guard.h"
#include "window/platform/grid_model.h"
#include "window/results/fill_job.h"

class QLabel;
class QLineEdit;

namespace qd {

class DirectorySession;
class StringGrid;
class SearchInputs;
struct WindowServices;

class ResultTable : public QObject {
    Q_OBJECT

public:
    using DetailLabels = std::array<QLabel*, kMaxFields>;
    using DetailEdits = std::array<QLineEdit*, kMaxFields>;

    ResultTable(TableKind kind, StringGrid& grid, const DetailLabels& labels,
                const DetailEdits& edits, DirectorySession& session, const SearchInputs& inputs,
                QObject* parent = nullptr);

    void setServices(WindowServices& services) { m_services = &services; }

    TableKind kind() const { return m_kind; }
    StringGrid& grid() const { return m_grid; }
    QLineEdit* detailEdit(std::size_t field) const { return m_edits[field]; }
    bool ownsDetailEdit(const QLineEdit* edit) const;
    int firstDataRow() const { return m_firstDataRow; }
    // The grid's column widths in pixels, and as the directory header stores them.
    ColumnWidths columnWidths() const;
    ColumnWidths storedColumnWidths() const;
    CounterState counter() const;

    // Searching. A fill lists the records that the search inputs find, under the pinned rows.
    void fill();
    void haltFill();
    // The window closes: no later key or event searches.
    void endSearching();
    bool fillRunning() const { return m_fill.running(); }
    void forgetCachedResults();
    // Lists the record with this number alone, as the current row; false when the table lacks it.
    bool showRecord(std::uint32_t number);

    // A directory was loaded: its fields get their detail edits, its columns their widths.
    void showDirectory(bool readOnly);
    // While long work may change the directory on another thread, the rows show what they
    // showed and read nothing of it; afterwards they read it again.
    void holdRows();
    void releaseRows();
    // Before a switch: the detail edits hide; the number, name and street terms stay.
    void hideDetailEdits();
    void placeDetailEdits();

    // Editing through the grid.
    void writeEditedCell(int column, int row, const std::string& text);
    // The most characters cell (column, row) takes: what its record has room for.
    std::optional<int> editLimit(int column, int row) const;
    void rememberCellText(int column, int row);
    void rememberCurrentCellText();
    void revertCellOnEscape(Qt::Key key);
    // A double-click: with Shift pins or unpins a row, else carries the cell into the search.
    void takeDoubleClick(Qt::KeyboardModifiers modifiers, QPoint mousePos);
    // Pins the current row, or unpins `pinnedRow` when that is a pinned row.
    void pinOrUnpinRow(int pinnedRow);
    // The current cell's text joins the search line, or fills its detail edit.
    void carryCurrentCell();
    // True when the grid, hidden before, now shows the added row.
    bool addRecord();
    void deleteCurrentRecord();
    void copyCurrentRow();
    void copyResults();
    void pasteRecords();
    void sortByColumn(int column);

signals:
    // A fill listed `listed` records for the number text it searched with.
    void filled(int listed, const std::string& numberText);
    // A cell edit, an added, deleted or pasted record changed the table.
    void changed();
    // The listed rows changed, or the grid was hidden or shown for a fill.
    void listingChanged();

private:
    // A paste done in the background, shown.
    void showPasted(const std::optional<PasteResult>& pasted);
    // The record of the current row as the user sees it, captured before a question.
    struct ShownRecord {
        std::shared_ptr<const Directory> directory;
        RecordId id;
        std::string numberCell;
        std::string nameCell;
    };
    std::optional<ShownRecord> currentShownRecord() const;

    RecordSource* source();
    void startListing();
    std::string searchPattern(std::string& numberText);
    void finishFill(const SourceRows& rows, const std::string& numberText);
    int listResults(const SourceRows& rows);
    void prepareGrid();
    void applyReadOnly(bool readOnly);
    void suspendFillForChange();

    TableKind m_kind;
    StringGrid& m_grid;
    DetailLabels m_labels;
    DetailEdits m_edits;
    DirectorySession& m_session;
    const SearchInputs& m_inputs;
    bool m_ended = false;  // the window closed: nothing is searched any more
    WindowServices* m_services = nullptr;
    SearchCache m_cache;
    std::unique_ptr<LocalSource> m_source;  // the loaded directory's table, over m_cache
    GridModel m_rows;                       // what the grid shows, read through m_source
    FillJob m_fill;
    std::optional<CursorGuard> m_hourglass;  // while a fill runs
    bool m_refillAfterChange = false;
    int m_firstDataRow = 1;
    TableWidthScaling m_widthScaling;  // the loaded directory's widths in the grid's face
    std::string m_savedCellText;       // the current cell's text when it became current
};

}  // namespace qd
