// Filling a result grid from a search of its table, and the counter of listed records.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "app/main_window.h"
#include "platform/cursor_guard.h"
#include "platform/string_grid.h"
#include "platform/text_conversion.h"
#include "search/number_handover.h"
#include "search/record_cells.h"
#include "search/result_counter.h"
#include "search/search_pattern.h"
#include "search/store_search.h"
#include "search/text_match.h"

namespace qd {
namespace {

// Long enough that yielding costs nothing measurable, short enough that a key press waits
// less than a frame.
constexpr std::chrono::microseconds kYieldInterval{4000};

TableKind otherTable(TableKind table) {
    return table == TableKind::Residential ? TableKind::Organisation : TableKind::Residential;
}

}  // namespace

// Handles being called again while it is already running. The search yields to the event loop, so
// a key press can re-enter here; that inner call only sets m_refillRequest and returns, and the
// outer call starts a new pass with the fresh input. A quiet update is turned away before that
// test, so it neither starts a fill nor restarts one.
void TForm1::fillGrid(TableKind table) {
    if (m_quietUpdate) {
        return;
    }
    if (m_fillInProgress) {
        m_refillRequest = true;
        return;
    }
    if (!m_directory) {
        return;
    }
    m_refillRequest = false;
    m_fillInProgress = true;
    StringGrid* g = grid(table);
    g->hide();
    CursorGuard hourglass;
    // The fill keeps the directory it walks alive; a newer one or a closing window ends it.
    const std::shared_ptr<Directory> walked = m_directory;
    std::string numberText;
    int listed = 0;
    const bool finished = fillPasses(table, *walked, numberText, listed);
    if (!finished) {
        return;
    }
    // Row 0 holds the captions, so the grid is shown only if it has something below them. With a
    // first data row of 1 and nothing listed, 1 + 0 > 1 fails and the grid stays hidden; with a
    // first data row of 2, the pinned row keeps it visible.
    g->setVisible(m_firstDataRow[static_cast<std::size_t>(table)] + listed > 1);
    m_refillRequest = false;
    // Must be cleared before completeFill, which may call fillGrid for the other table. With the
    // flag still set, that call would be taken for a refill request and return without filling.
    m_fillInProgress = false;
    hourglass.restore();
    completeFill(table, listed, numberText);
}

// Runs passes until one ends without a refill request. False when the fill was overtaken.
bool TForm1::fillPasses(TableKind table, const Directory& walked, std::string& numberText,
                        int& listed) {
    const Table& records = walked.table(table);
    SearchResults results;
    bool again = true;
    while (again) {
        // Reset before the edits are read: this pass picks up their current texts, so earlier
        // requests are met by it.
        m_refillRequest = false;
        // Found positions hold only for the records as they are now. If events handled during a
        // yield change the table, its revision differs and the pass starts over.
        const std::uint64_t revision = records.revision;
        startPass(table);
        const std::string pattern = searchPattern(table, numberText);
        SearchYield yield{kYieldInterval, [&] {
                              QApplication::processEvents();
                              // Comparing addresses is reliable because fillGrid holds a share of
                              // the walked directory, so a newer one cannot be placed at the same
                              // address.
                              if (m_closing || m_directory.get() != &walked) {
                                  return SearchControl::Stop;
                              }
                              return m_refillRequest || records.revision != revision
                                         ? SearchControl::Restart
                                         : SearchControl::Continue;
                          }};
        const SearchMode mode = m_universalSearch ? SearchMode::Universal : SearchMode::Detailed;
        const SearchStatus status =
            searchTable(records, cache(table), pattern, mode, results, &yield);
        if (status == SearchStatus::Stopped) {
            return false;
        }
        // A request can also be pending when the search itself ran to its end. Results are written
        // only after a pass without one, so an overtaken pass leaves none in the grid.
        again = status == SearchStatus::Restart || m_refillRequest;
        if (!again) {
            listed = listResults(table, records, results);
        }
    }
    return true;
}

// Caption row, and one empty row under the pinned rows.
void TForm1::startPass(TableKind table) {
    StringGrid* g = grid(table);
    const int first = m_firstDataRow[static_cast<std::size_t>(table)];
    const Table& records = m_directory->table(table);
    // Shrinking to one row below the pinned ones drops the previous list while keeping the pinned
    // rows.
    g->setRowCount(first + 1);
    const auto fields = fieldDescriptors(table);
    // Columns map to fields through the directory's own layout, so captions follow its column
    // order. Column 0 holds locators and gets no caption.
    for (int column = 1; column <= records.columnCount; ++column) {
        const auto field = static_cast<std::size_t>(records.fields.fieldOfColumn[column]);
        g->setCell(column, 0, utf8ToCp1251(fields[field].columnCaption));
    }
    // Column 0 is emptied too: UpdateCounter reads an empty locator in the last row as part of the
    // counter's state.
    for (int column = 0; column <= records.columnCount; ++column) {
        g->setCell(column, first, {});
    }
}

// Reads the edits of the current mode and builds the pattern from them. numberText is an output
// that handOverNumber later tests for a complete number: the whole search line in universal mode,
// field 0 in detailed mode.
std::string TForm1::searchPattern(TableKind table, std::string& numberText) {
    const auto t = static_cast<std::size_t>(table);
    if (m_universalSearch) {
        numberText = toCp1251(m_fullEd->text());
        return buildUniversalPattern(numberText);
    }
    DetailTexts texts;
    for (std::size_t field = 0; field < fieldCount(table); ++field) {
        texts[field] = toCp1251(m_detailEdits[t][field]->text());
    }
    numberText = texts[0];
    const Table& records = m_directory->table(table);
    DetailedPattern built =
        buildDetailedPattern(table, texts, records.fields, m_directory->header.numberLength());
    // The number in field 0 stays. The other edits are emptied quietly, because a change reaching
    // fillGrid now would set m_refillRequest and cost another pass.
    if (built.clearedOtherEdits) {
        for (std::size_t field = 1; field < fieldCount(table); ++field) {
            setEditQuietly(m_detailEdits[t][field], QString());
        }
    }
    // A member of a local object is not moved implicitly on return; without the move the string
    // would be copied.
    return std::move(built.pattern);
}

// Writes the listed records under the pinned rows; a match beyond the limit becomes the
// continuation row. Returns the count of listed records.
int TForm1::listResults(TableKind table, const Table& records, const SearchResults& results) {
    StringGrid* g = grid(table);
    const int first = m_firstDataRow[static_cast<std::size_t>(table)];
    const int count = static_cast<int>(results.positions.size());
    // At least one row stays under the pinned ones, even without a match. With a first data row of
    // 1, no match gives 1 + 1 = 2 rows; 50 matches and more to come give 1 + 50 + 1 = 52, with the
    // continuation in row 51.
    g->setRowCount(first + std::max(count, 1) + (results.more ? 1 : 0));
    for (int i = 0; i < count; ++i) {
        listRecord(*g, records, first + i, results.positions[static_cast<std::size_t>(i)]);
    }
    if (results.more) {
        for (int column = 0; column <= records.columnCount; ++column) {
            g->setCell(column, first + count, kContinuationCell);
        }
    }
    if (count > 0) {
        g->setFixedRows(first);
    }
    return count;
}

// Column 0 receives the record's locator and the cells follow from column 1, so cells[0] lands in
// column 1. A position without a record leaves its row untouched.
void TForm1::listRecord(StringGrid& g, const Table& records, int row, std::uint32_t position) {
    const auto record = records.store.recordAt(position);
    if (!record) {
        return;
    }
    const auto cells = recordCells(record->text, records.columnCount);
    for (int column = 1; column <= records.columnCount; ++column) {
        g.setCell(column, row, cells[static_cast<std::size_t>(column - 1)]);
    }
    g.setCell(0, row, locatorText(position));
}

// The hand-over goes first because it may switch tabs, and UpdateCounter describes the active one.
// The current cell's text is saved for both grids, as the hand-over may have filled the other one
// as well.
void TForm1::completeFill(TableKind table, int listed, const std::string& numberText) {
    handOverNumber(table, listed, numberText);
    UpdateCounter();
    for (const TableKind t : {TableKind::Residential, TableKind::Organisation}) {
        const StringGrid* g = grid(t);
        m_savedCellText[static_cast<std::size_t>(t)] = g->cell(g->col(), g->row());
    }
}

// A complete number that one table does not know is looked up in the other.
void TForm1::handOverNumber(TableKind table, int listed, const std::string& numberText) {
    const TableKind other = otherTable(table);
    const auto count = static_cast<std::size_t>(listed);
    const bool complete = IsCompleteNumber(numberText, m_directory->header.numberLength());
    const SearchMode mode = m_universalSearch ? SearchMode::Universal : SearchMode::Detailed;
    switch (numberHandOver(table, activeTable(), count, complete, mode)) {
        case HandOver::FillOther:
            fillGrid(other);
            break;
        case HandOver::CopyNumberToOther:
            // The other fields are emptied quietly first, so that the change raised by setting the
            // number finds them already empty.
            for (std::size_t field = 1; field < fieldCount(other); ++field) {
                setEditQuietly(detailEdit(other, field), QString());
            }
            detailEdit(other, 0)->setText(detailEdit(table, 0)->text());
            break;
        case HandOver::None:
            break;
    }
    // The active table is asked for again, since a nested fill in the switch above may have
    // activated the other tab.
    switch (afterNumberHandOver(table, activeTable(), count)) {
        case AfterHandOver::ActivateFilledTab:
            activateTab(table);
            break;
        case AfterHandOver::EmptyFilledNumberEdit:
            setEditQuietly(detailEdit(table, 0), QString());
            break;
        case AfterHandOver::None:
            break;
    }
}

void TForm1::UpdateCounter() {
    const TableKind table = activeTable();
    const StringGrid* g = grid(table);
    const int first = m_firstDataRow[static_cast<std::size_t>(table)];
    // The counter's text, its hint and the delete action come from one state, so they change
    // together. That state is derived from the grid's rows, not from a stored count, so call this
    // after the rows change.
    const CounterState state =
        resultCounter({g->rowCount(), first, g->cell(0, g->rowCount() - 1).empty(), g->isHidden(),
                       m_directoryReadOnly});
    m_label12->setText(fromUtf8(state.text));
    m_label12->setToolTip(state.hintShown ? m_counterHint : QString());
    m_acDelete->setEnabled(state.deleteEnabled);
}

}  // namespace qd
