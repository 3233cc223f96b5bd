/*
 * Builds the form's layers, then connects their handlers. The lookups below map a table to its
 * grid, edits and cache, using the TableKind value as an array index for the last two.
 */
#include "app/main_window.h"

#include <QLineEdit>
#include <QTabWidget>

#include "platform/string_grid.h"
#include "platform/window_look.h"

namespace qd {

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("qd"));
    setFont(designFont(8));
    resize(kDesignSize);

    // Built from the bottom of the stack up: the later panels lie over the page control.
    buildActions();
    buildPopupMenu();
    buildPages();
    buildSearchStrip();
    buildModeButtons();
    buildChooser();
    buildToolPanel();
    centreOnScreen(this);
    connectHandlers();
}

TForm1::~TForm1() {
    // Set while the child widgets still exist; QWidget's destructor deletes them afterwards.
    m_closing = true;
}

TableKind TForm1::activeTable() const {
    // Any index but 0, even -1 for no page, counts as the organisation table.
    return m_homePage->currentIndex() == 0 ? TableKind::Residential : TableKind::Organisation;
}

StringGrid* TForm1::grid(TableKind table) const {
    return table == TableKind::Residential ? m_homeTB : m_orgTb;
}

QLineEdit* TForm1::detailEdit(TableKind table, std::size_t field) const {
    return m_detailEdits[static_cast<std::size_t>(table)][field];
}

SearchCache& TForm1::cache(TableKind table) {
    return m_caches[static_cast<std::size_t>(table)];
}

void TForm1::emptyCaches() {
    for (SearchCache& c : m_caches) {
        c.clear();
    }
}

}  // namespace qd
