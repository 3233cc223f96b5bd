// How the result grids look: the base and alternate-row colours, grid lines, the painting of a
// cell, and the small tool bar beside the counter.

#include <QAction>
#include <QPainter>
#include <QTabWidget>
#include <QToolButton>

#include "app/main_window.h"
#include "dialogs/help_dialog.h"
#include "platform/string_grid.h"
#include "platform/text_conversion.h"
#include "search/contrast.h"

namespace qd {
namespace {

constexpr int kTextInset = 2;

// A display of 24 bits or more shows every colour as it is.
Rgb displayable(Rgb colour) {
    return colour;
}

Rgb toRgb(const QColor& colour) {
    return {colour.red(), colour.green(), colour.blue()};
}

}  // namespace

void TForm1::ApplyContrast(int level) {
    m_baseColour = m_homeTB->palette().color(QPalette::Button);
    const Rgb alternate = alternateRowColour(toRgb(m_baseColour), level, displayable);
    m_alternateColour = QColor(alternate.red, alternate.green, alternate.blue);
    m_contrast = level;
    if (m_zebra) {
        grid(activeTable())->invalidate();
    }
}

void TForm1::N11Click() {
    m_zebra = m_n11->isChecked();
    applyGridLines();
    grid(activeTable())->invalidate();
}

// Alternate-row colouring replaces the lines between the scrolling cells.
void TForm1::applyGridLines() {
    for (StringGrid* g : {m_homeTB, m_orgTb}) {
        g->setOption(StringGrid::Option::HorzLines, !m_zebra);
        g->setOption(StringGrid::Option::VertLines, !m_zebra);
    }
}

void TForm1::TBDrawCell(const StringGrid& g, QPainter& painter, GridCell cell, const QRect& rect,
                        CellDrawState state) {
    QColor background = m_baseColour;
    if (state.focused && g.hasFocus()) {
        background = g.palette().color(QPalette::Highlight);
    } else {
        painter.setPen(Qt::black);
        if (m_zebra && cell.row != 0 && cell.row % 2 == 0) {
            background = m_alternateColour;
        }
    }
    painter.fillRect(rect, background);
    painter.drawText(rect.adjusted(kTextInset, kTextInset, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                     fromCp1251(g.cell(cell.col, cell.row)));
}

// F9: the menu as a press on the menu button opens it, without moving the current cell.
void TForm1::openMenuFromKeyboard() {
    m_lastGridMousePos = QPoint(0, 0);
    m_toolButton3->showMenu();
}

void TForm1::SpeedButton2Click() {
    if (m_services != nullptr) {
        m_services->help.showInformation();
    }
}

}  // namespace qd
