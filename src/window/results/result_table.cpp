// A result table's searching: its fills, the listing of found records and the layout of a
// loaded directory's fields and columns.

#include "window/results/result_table.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>

#include "search/search_pattern.h"
#include "search/town_columns.h"
#include "window/directory/directory_session.h"
#include "window/platform/grid_column_widths.h"
#include "window/platform/string_grid.h"
#include "window/platform/text_conversion.h"
#include "window/platform/window_look.h"
#include "window/results/search_inputs.h"

namespace qd {
namespace {

// Edits whose text a switch of directories keeps: number, name and street.
bool keptOnSwitch(TableKind table, std::size_t field) {
    // The street is field 2 in the residential table and field 3 in the other, whose field 2 is
    // therefore cleared on a switch.
    return table == TableKind::Residential ? field <= 2 : (field <= 1 || field == 3);
}

}  // namespace

ResultTable::ResultTable(TableKind kind, StringGrid& grid, const DetailLabels& labels,
                         const DetailEdits& edits, DirectorySession& session,
                         const SearchInputs& inputs, QObject* parent)
    : QObject(parent),
      m_kind(kind),
      m_grid(grid),
      m_labels(labels),
      m_edits(edits),
      m_session(session),
      m_inputs(inputs) {
    m_grid.setModel(m_rows);
    for (std::size_t field = 0; field < fieldCount(kind); ++field) {
        connect(m_edits[field], &QLineEdit::textChanged, this, &ResultTable::fill);
    }
    connect(&session, &DirectorySession::directoryLent, this,
            [this](bool lent) { lent ? holdRows() : releaseRows(); });
    connect(&session, &DirectorySession::tableAboutToChange, this, [this](TableKind table) {
        if (table == m_kind) {
            suspendFillForChange();
        }
    });
}

bool ResultTable::ownsDetailEdit(const QLineEdit* edit) const {
    // An unused place in the array may be null, so a null edit is turned down even if it is found.
    return std::find(m_edits.begin(), m_edits.end(), edit) != m_edits.end() && edit != nullptr;
}

// Grid column 1 goes to index 0, as column 0 carries no field. Places without a grid column stay
// 0.
ColumnWidths ResultTable::columnWidths() const {
    ColumnWidths widths{};
    for (int column = 1; column < m_grid.colCount() && column <= 8; ++column) {
        widths[static_cast<std::size_t>(column - 1)] = m_grid.colWidth(column);
    }
    return widths;
}

// Turns the pixel widths back into header units with the scaling that prepareGrid kept. Without a
// directory there is no header to convert for, and the pixel widths are returned as they are.
ColumnWidths ResultTable::storedColumnWidths() const {
    const Directory* directory = m_session.directory();
    if (directory == nullptr) {
        return columnWidths();
    }
    return columnWidthsToStore(m_widthScaling, headerColumnWidths(directory->header, m_kind),
                               columnWidths());
}

CounterState ResultTable::counter() const {
    return resultCounter({m_grid.rowCount(), m_firstDataRow, !m_grid.record(m_grid.rowCount() - 1),
                          m_grid.isHidden()});
}

// The grid hides while the search runs past its first slice; a newer fill overtakes a running
// one, so the list always follows the latest inputs. A search done within the slice leaves the
// grid in place, laid out once: hidden and shown again in one turn, it would repaint everything
// beneath it, and its scroll bars would pass through the empty listing.
void ResultTable::fill() {
    if (m_ended) {
        return;
    }
    RecordSource* records = source();
    if (records == nullptr) {
        return;
    }
    m_refillAfterChange = false;
    m_fill.halt();
    m_grid.closeEditor();  // its row is about to list another record
    m_grid.holdLayout();
    startListing();
    std::string numberText;
    std::string pattern = searchPattern(numberText);
    if (!m_hourglass) {
        m_hourglass.emplace();
    }
    const SearchMode mode = m_inputs.universal() ? SearchMode::Universal : SearchMode::Detailed;
    m_fill.start(records->search({std::move(pattern), mode}),
                 [this, numberText](const SourceRows& rows) { finishFill(rows, numberText); });
    if (m_fill.running()) {
        m_grid.hide();
        emit listingChanged();
    }
    m_grid.releaseLayout();
}

// Leaves the grid hidden if a fill had hidden it; showing it again is up to the caller.
void ResultTable::haltFill() {
    m_fill.halt();
    m_refillAfterChange = false;
    m_hourglass.reset();
}

void ResultTable::endSearching() {
    haltFill();
    m_ended = true;
}

void ResultTable::forgetCachedResults() {
    // The worker uses the cache while it searches, so it must have left before the cache is
    // cleared.
    haltFill();
    m_cache.clear();
}

// A record chosen elsewhere (the all-towns search) is listed as a search would list it alone.
bool ResultTable::showRecord(std::uint32_t number) {
    const RecordSource* records = source();
    const auto record = records != nullptr ? records->read({number, 0}) : std::nullopt;
    if (!record) {
        return false;
    }
    haltFill();
    startListing();
    finishFill({{record->id}, false}, {});
    m_grid.setCurrentCell(1, m_firstDataRow);
    m_grid.setFocus();
    return true;
}

// The store may not change under a running search: it stops, and starts again once the change
// is made.
void ResultTable::suspendFillForChange() {
    if (!m_fill.running()) {
        return;
    }
    m_fill.halt();
    m_refillAfterChange = true;
    // The zero timer fires on a later turn of the event loop, after the handler that makes the
    // change has returned. Further changes in that handler find no running search and add no
    // timer. The flag lets a fill or halt in between call the refill off.
    QTimer::singleShot(0, this, [this] {
        if (m_refillAfterChange) {
            fill();
        }
    });
}

// Caption row, and one empty row under the pinned rows.
void ResultTable::startListing() {
    const Table& records = m_session.directory()->table(m_kind);
    m_rows.listRecords(m_firstDataRow, {}, false);
    const auto fields = fieldDescriptors(m_kind);
    for (int column = 1; column <= records.columnCount; ++column) {
        const auto field = static_cast<std::size_t>(records.fields.fieldOfColumn[column]);
        m_rows.setCell(column, 0, utf8ToCp1251(fields[field].columnCaption));
    }
}

std::string ResultTable::searchPattern(std::string& numberText) {
    if (m_inputs.universal()) {
        numberText = toCp1251(m_inputs.searchLine().text());
        return buildUniversalPattern(numberText);
    }
    DetailTexts texts;
    for (std::size_t field = 0; field < fieldCount(m_kind); ++field) {
        texts[field] = toCp1251(m_edits[field]->text());
    }
    numberText = texts[0];
    const Directory& directory = *m_session.directory();
    DetailedPattern built = buildDetailedPattern(m_kind, texts, directory.table(m_kind).fields,
                                                 directory.header.numberLength());
    if (built.clearedOtherEdits) {
        for (std::size_t field = 1; field < fieldCount(m_kind); ++field) {
            setTextQuietly(m_edits[field], QString());
        }
    }
    return std::move(built.pattern);
}

void ResultTable::finishFill(const SourceRows& rows, const std::string& numberText) {
    const int listed = listResults(rows);
    m_grid.setVisible(m_firstDataRow + listed > 1);
    m_hourglass.reset();
    emit listingChanged();
    emit filled(listed, numberText);
}

// Writes the listed records under the pinned rows; a match beyond the limit becomes the
// continuation row. Returns the count of listed records.
int ResultTable::listResults(const SourceRows& rows) {
    const int count = static_cast<int>(rows.ids.size());
    m_rows.listRecords(m_firstDataRow, rows.ids, rows.more);
    if (count > 0) {
        m_grid.setFixedRows(m_firstDataRow);
    }
    return count;
}

// The loaded directory's table, rebuilt when another directory has taken its place.
RecordSource* ResultTable::source() {
    const std::shared_ptr<const Directory> directory = m_session.sharedDirectory();
    if (!directory) {
        return nullptr;
    }
    if (!m_source || m_source->directory() != directory) {
        m_rows.setSource(nullptr);
        m_source = std::make_unique<LocalSource>(
            directory, m_kind, m_cache, [this] { return m_session.tableForChange(m_kind); });
        m_rows.setSource(m_source.get());
    }
    return m_source.get();
}

void ResultTable::holdRows() {
    m_grid.closeEditor();  // the edit reaches the directory before it is lent
    haltFill();
    m_rows.holdShownCells();
}

void ResultTable::releaseRows() {
    if (m_source) {
        m_rows.setSource(m_source.get());
    }
}

void ResultTable::showDirectory(bool readOnly) {
    haltFill();
    m_cache.clear();
    m_rows.setSource(nullptr);
    m_source.reset();  // the directory left is freed with its last reader
    m_firstDataRow = 1;
    placeDetailEdits();
    prepareGrid();
    applyReadOnly(readOnly);
}

void ResultTable::hideDetailEdits() {
    for (std::size_t field = 0; field < fieldCount(m_kind); ++field) {
        m_labels[field]->hide();
        m_edits[field]->hide();
        if (!keptOnSwitch(m_kind, field)) {
            setTextQuietly(m_edits[field], QString());
        }
    }
}

// Present fields with a label position get their label and edit shown where the header says, in
// the design's pixels grown with the face as the form's are.
void ResultTable::placeDetailEdits() {
    const DirectoryHeader& header = m_session.directory()->header;
    const double scale = formScale(m_grid.font());
    for (std::size_t field = 0; field < fieldCount(m_kind); ++field) {
        const FieldLayout layout = header.fieldLayout(m_kind, field);
        if (!header.hasField(m_kind, field) || layout.labelLeft <= 0) {
            continue;
        }
        QLabel* label = m_labels[field];
        label->move(scaled(layout.labelLeft, scale), label->y());
        label->show();
        QLineEdit* edit = m_edits[field];
        edit->setGeometry(scaled(layout.editLeft, scale), edit->y(),
                          scaled(layout.editWidth, scale), edit->height());
        edit->show();
    }
}

// The rows of a previous directory go; its pinned rows too.
void ResultTable::prepareGrid() {
    const Directory& directory = *m_session.directory();
    const int columns = directory.table(m_kind).columnCount;
    // A grid in view stays, for the fill that follows: hidden and shown again in one turn, it
    // would repaint everything beneath it.
    if (m_grid.isVisible()) {
        m_grid.closeEditor();
        m_grid.holdLayout();
    } else {
        m_grid.hide();
    }
    m_grid.setRowCount(1);
    m_grid.setColCount(columns + 1);
    m_grid.setColWidth(0, 0);
    m_widthScaling = gridWidthScaling(m_grid.font(), directory.header, directory.table(m_kind));
    const ColumnWidths shown =
        shownColumnWidths(m_widthScaling, headerColumnWidths(directory.header, m_kind));
    for (int column = 1; column <= columns; ++column) {
        m_grid.setColWidth(column, shown[static_cast<std::size_t>(column - 1)]);
    }
    m_grid.setRowCount(2);
    m_grid.setRecord(1, std::nullopt);
    for (int column = 0; column <= columns; ++column) {
        m_grid.setCell(column, 0, {});
        m_grid.setCell(column, 1, {});
    }
}

// A directory in a folder that cannot be written is shown without cell editing.
void ResultTable::applyReadOnly(bool readOnly) {
    // Set both ways, so that a writable directory opened after a read-only one can be edited
    // again.
    m_grid.setOption(StringGrid::Option::Editing, !readOnly);
}

}  // namespace qd
