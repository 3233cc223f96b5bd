// Adding and deleting records of the active table, and the clipboard commands.

#include <QAction>

#include "app/main_window.h"
#include "editing/clipboard_text.h"
#include "editing/paste.h"
#include "editing/record_editing.h"
#include "platform/clipboard.h"
#include "platform/cursor_guard.h"
#include "platform/message_boxes.h"
#include "platform/string_grid.h"
#include "platform/string_grid_rows.h"
#include "store/cp1251.h"
#include "store/decimal.h"
#include "store/messages.h"

namespace qd {

// An empty record at the end of the store, shown as the grid's last row with the number cell
// current, ready for typing.
void TForm1::SpeedButton4Click() {
    if (!m_directory) {
        return;
    }
    const TableKind table = activeTable();
    Table& records = m_directory->table(table);
    const auto added = addNewRecord(records, m_directory->header.numberLength());
    // No number could be given, either because the end of the store is malformed or because the
    // next number has no record key. The grid is left as it was.
    if (!added) {
        return;
    }
    StringGrid* g = grid(table);
    if (!g->isHidden()) {
        g->setRowCount(g->rowCount() + 1);
    } else {
        // A hidden grid starts over with two rows, the caption and the new record, so `row` below
        // becomes 1; a visible grid grows by one.
        g->setRowCount(2);
        g->show();
        m_acDelete->setEnabled(!m_directoryReadOnly);
    }
    const int row = g->rowCount() - 1;
    listRecord(*g, records, row, static_cast<std::uint32_t>(added->position));
    g->setCurrentCell(1, row);
    g->setFocus();
    m_acSave->setEnabled(true);
}

void TForm1::SpeedButton5Click() {
    if (!m_directory) {
        return;
    }
    const TableKind table = activeTable();
    StringGrid* g = grid(table);
    const int row = g->row();
    const std::string question = messages::deleteRecordQuestion(cp1251ToUtf8(g->cell(1, row)),
                                                                cp1251ToUtf8(g->cell(2, row)));
    // The editor is closed only after a Yes, so any other answer leaves the grid and an open
    // editor as they were.
    if (m_services->boxes.confirm(question) != Answer::Yes) {
        return;
    }
    g->closeEditor();
    // Column 0 holds the record's position in the store. Values of zero or less end the command
    // here, before the cast to std::size_t would turn -1 into a huge position.
    const std::int64_t position = decimalOrMinusOne(g->cell(0, g->row()));
    if (position <= 0) {
        return;
    }
    if (deleteRecord(m_directory->table(table), static_cast<std::size_t>(position))) {
        m_acSave->setEnabled(true);
    }
    // Refilled even when deleteRecord refused. After a deletion the table's search cache is empty,
    // so the rows are found afresh.
    fillGrid(table);
}

void TForm1::N4Click() {
    if (!m_directory) {
        return;
    }
    const TableKind table = activeTable();
    StringGridRows rows(*grid(table));
    const std::string text =
        rowCopyText(rows, grid(table)->row(), m_directory->table(table).columnCount);
    // An empty result leaves the clipboard's present content alone.
    if (!text.empty()) {
        m_services->clipboard.setText(text);
    }
}

void TForm1::N9Click() {
    if (!m_directory) {
        return;
    }
    const TableKind table = activeTable();
    StringGridRows rows(*grid(table));
    // Takes no row, unlike N4Click: the text is built from the whole grid.
    const std::string text = resultCopyText(rows, m_directory->table(table).columnCount);
    if (!text.empty()) {
        m_services->clipboard.setText(text);
    }
}

// Every line of the clipboard becomes a new record; then the table is searched again.
void TForm1::N14Click() {
    if (!m_directory) {
        return;
    }
    CursorGuard hourglass;
    const TableKind table = activeTable();
    const std::string text = m_services->clipboard.text();
    // With CR alone ending a line, "a\r\nb\r" gives the two lines a and b, while "a\nb" is a
    // single line.
    const auto pasted = pasteRecords(m_directory->table(table), text, LineEnds::CarriageReturn);
    // The store is damaged and nothing was added, so neither Save nor the grid needs an update.
    if (!pasted) {
        return;
    }
    m_acSave->setEnabled(true);
    hourglass.restore();
    fillGrid(table);
    // Refused lines do not undo the others: those are already stored and listed when the message
    // appears.
    if (!pasted->refused.empty()) {
        m_services->boxes.error(refusedLinesMessage(*pasted));
    }
}

}  // namespace qd
