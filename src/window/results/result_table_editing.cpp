// A result table's editing: each change of a cell goes into its record at once, Esc puts the
// saved text back, a double-click pins a row or carries the cell into the search, and the
// commands that add, delete, copy, paste and sort.

#include <QLineEdit>
#include <algorithm>
#include <functional>
#include <limits>
#include <unordered_map>

#include "editing/clipboard_text.h"
#include "editing/double_click.h"
#include "editing/paste.h"
#include "search/record_cells.h"
#include "search/sort_keys.h"
#include "search/text_match.h"
#include "source/cell_edit.h"
#include "store/cp1251.h"
#include "window/directory/directory_session.h"
#include "window/platform/clipboard.h"
#include "window/platform/grid_model_rows.h"
#include "window/platform/locale_collation.h"
#include "window/platform/message_boxes.h"
#include "window/platform/string_grid.h"
#include "window/platform/text_conversion.h"
#include "window/platform/window_texts.h"
#include "window/results/result_table.h"
#include "window/results/search_inputs.h"
#include "window/services/window_services.h"

namespace qd {

void ResultTable::writeEditedCell(int column, int row, const std::string& text) {
    RecordSource* records = source();
    if (records == nullptr) {
        return;
    }
    GridModelRows rows(m_rows);
    if (qd::writeEditedCell(*records, rows, column, row, text)) {
        emit changed();
    }
}

std::optional<int> ResultTable::editLimit(int column, int row) const {
    const auto id = m_grid.record(row);
    const auto capacity =
        id && m_source ? m_source->valueCapacity(*id, column) : std::optional<std::size_t>();
    if (!capacity) {
        return std::nullopt;
    }
    return static_cast<int>(std::min<std::size_t>(*capacity, std::numeric_limits<int>::max()));
}

// Only one text is kept and each call overwrites it, so it must be taken before typing changes the
// cell; revertCellOnEscape puts back whatever was remembered last.
void ResultTable::rememberCellText(int column, int row) {
    m_savedCellText = m_grid.cell(column, row);
}

void ResultTable::rememberCurrentCellText() {
    rememberCellText(m_grid.col(), m_grid.row());
}

void ResultTable::revertCellOnEscape(Qt::Key key) {
    if (key != Qt::Key_Escape || !m_grid.isEditorOpen()) {
        return;
    }
    const std::string saved = m_savedCellText;
    m_grid.setCell(m_grid.col(), m_grid.row(), saved);
    writeEditedCell(m_grid.col(), m_grid.row(), saved);
}

void ResultTable::takeDoubleClick(Qt::KeyboardModifiers modifiers, QPoint mousePos) {
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        pinOrUnpinRow(m_grid.cellAt(mousePos).row);
    } else {
        carryCurrentCell();
    }
}

void ResultTable::pinOrUnpinRow(int pinnedRow) {
    const Directory* directory = m_session.directory();
    if (directory == nullptr) {
        return;
    }
    GridModelRows rows(m_rows);
    const PinnedLayout layout = pinOrUnpin(rows, directory->table(m_kind).columnCount,
                                           m_firstDataRow, m_grid.row(), pinnedRow);
    m_firstDataRow = layout.firstDataRow;
    m_grid.setFixedRows(m_firstDataRow);
    m_grid.setCurrentCell(m_grid.col(), layout.currentRow);
}

void ResultTable::carryCurrentCell() {
    const Directory* directory = m_session.directory();
    if (directory == nullptr) {
        return;
    }
    const int column = m_grid.col();
    const std::string text = m_grid.cell(column, m_grid.row());
    if (m_inputs.universal()) {
        QLineEdit* line = &m_inputs.searchLine();
        line->setText(fromCp1251(searchLineWithCell(toCp1251(line->text()), text)));
        return;
    }
    QLineEdit* number = m_edits[0];
    if (IsCompleteNumber(toCp1251(number->text()), directory->header.numberLength())) {
        setTextQuietly(number, QString());
    }
    if (const auto field = detailFieldOfColumn(directory->table(m_kind).fields, column)) {
        m_edits[*field]->setText(fromCp1251(text));
    }
}

// An empty record at the end of the store, shown as the grid's last row with the number cell
// current, ready for typing.
bool ResultTable::addRecord() {
    RecordSource* records = source();
    const auto added = records != nullptr ? records->addRecord() : std::nullopt;
    if (!added) {
        return false;
    }
    const bool wasHidden = m_grid.isHidden();
    if (!wasHidden) {
        m_grid.setRowCount(m_grid.rowCount() + 1);
    } else {
        m_grid.setRowCount(2);
        m_grid.show();
    }
    const int row = m_grid.rowCount() - 1;
    m_rows.setRecord(row, *added);
    m_grid.setCurrentCell(1, row);
    m_grid.setFocus();
    emit changed();
    emit listingChanged();
    return wasHidden;
}

std::optional<ResultTable::ShownRecord> ResultTable::currentShownRecord() const {
    const int row = m_grid.row();
    const auto id = m_grid.record(row);
    const auto record = id && m_source && !m_grid.isHidden() ? m_source->read(*id) : std::nullopt;
    if (!record) {
        return std::nullopt;
    }
    return ShownRecord{m_source->directory(), record->id, m_grid.cell(1, row), m_grid.cell(2, row)};
}

// The question names the record shown when it was asked; the event loop runs while it is open
// (a fill may list other rows), so the answer acts on that record, or on nothing when it is gone.
void ResultTable::deleteCurrentRecord() {
    const std::optional<ShownRecord> asked = currentShownRecord();
    if (!asked) {
        return;  // no record on screen: nothing to ask about
    }
    const std::string question = messages::deleteRecordQuestion(cp1251ToUtf8(asked->numberCell),
                                                                cp1251ToUtf8(asked->nameCell));
    if (m_services->boxes.confirm(question) != Answer::Yes) {
        return;
    }
    m_grid.closeEditor();
    // A source over another directory than the one asked about holds no such record.
    RecordSource* records = source();
    if (records == nullptr || m_source->directory() != asked->directory ||
        !records->read(asked->id)) {
        m_services->boxes.information(messages::kRecordGone);
        return;
    }
    if (records->deleteRecord(asked->id)) {
        emit changed();
    }
    fill();
}

void ResultTable::copyCurrentRow() {
    const Directory* directory = m_session.directory();
    if (directory == nullptr) {
        return;
    }
    GridModelRows rows(m_rows);
    const std::string text = rowCopyText(rows, m_grid.row(), directory->table(m_kind).columnCount);
    if (!text.empty()) {
        m_services->clipboard.setText(text);
    }
}

void ResultTable::copyResults() {
    const Directory* directory = m_session.directory();
    if (directory == nullptr) {
        return;
    }
    GridModelRows rows(m_rows);
    const std::string text = resultCopyText(rows, directory->table(m_kind).columnCount);
    if (!text.empty()) {
        m_services->clipboard.setText(text);
    }
}

// Every line of the clipboard becomes a new record, off the window's thread; then the table is
// searched again.
void ResultTable::pasteRecords() {
    if (source() == nullptr) {
        return;
    }
    m_session.paste(m_kind, m_services->clipboard.takeText(),
                    [this](const std::optional<PasteResult>& pasted) { showPasted(pasted); });
}

void ResultTable::showPasted(const std::optional<PasteResult>& pasted) {
    if (!pasted) {
        return;
    }
    emit changed();
    fill();
    if (!pasted->refused.empty()) {
        m_services->boxes.error(messages::refusedLines(*pasted));
    }
}

// Rows are written again from the store in the new order, so every cell shows the stored text.
void ResultTable::sortByColumn(int column) {
    if (source() == nullptr || m_grid.rowCount() < m_firstDataRow + 2) {
        return;
    }
    // The hints order equal cells in store order; they are the store positions of the records.
    std::vector<SortRow> rows;
    std::unordered_map<std::uint32_t, RecordId> listed;
    rows.reserve(static_cast<std::size_t>(m_rows.rowCount() - m_firstDataRow));
    for (int row = m_firstDataRow; row < m_rows.rowCount(); ++row) {
        const auto id = m_rows.record(row);
        rows.push_back({id ? id->hint : 0, m_rows.cell(column, row)});
        if (id) {
            listed.emplace(id->hint, *id);
        }
    }
    const RussianCollation collation;
    std::vector<RecordId> order;
    for (const std::uint32_t position : sortedPositions(rows, std::cref(collation))) {
        order.push_back(listed.at(position));
    }
    const auto current = m_rows.record(m_grid.row());
    m_rows.reorder(m_firstDataRow, order);
    // The record that was current stays current in its new row.
    if (const auto moved = current ? m_rows.rowOf(*current) : std::nullopt) {
        m_grid.setCurrentCell(m_grid.col(), *moved);
    }
    emit listingChanged();
}

}  // namespace qd
