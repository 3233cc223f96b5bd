// How the result grids look: the base and alternate-row colours, grid lines, the painting of a
// cell; a press on a grid, remembered for the popup menu and the double-click, which in the
// caption row sorts by the column pressed; the menu from the keyboard and the information.

#include <QAction>
#include <QPainter>
#include <QToolButton>

#include "search/contrast.h"
#include "window/dialogs/information_window.h"
#include "window/main/main_window.h"
#include "window/main/search_controller.h"
#include "window/main/window_actions.h"
#include "window/platform/palette_colours.h"
#include "window/platform/string_grid.h"
#include "window/platform/text_conversion.h"
#include "window/results/result_table.h"

namespace qd {
namespace {

constexpr int kTextInset = 2;

// A display of 24 bits or more shows every colour as it is.
Rgb displayable(Rgb colour) {
    return colour;
}

}  // namespace

// The grids' editor and empty area show the colour the cells are painted on. The colours are
// read from the window: a new palette reaches the controls inside only after the window.
void MainWindow::showOnTheButtonFace(StringGrid& grid) const {
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Button));
    grid.setPalette(colours);
}

// A theme changed while the program runs: the grids and the counter take its colours.
void MainWindow::followPalette() {
    for (StringGrid* grid : {m_residentialGrid, m_organisationGrid}) {
        showOnTheButtonFace(*grid);
    }
    applyContrast(m_contrast);
    m_search->highlightCounter(false);
}

void MainWindow::applyContrast(int level) {
    const QPalette& palette = this->palette();
    const GridColours colours =
        gridColours(toRgb(palette.color(QPalette::Button)),
                    toRgb(palette.color(QPalette::ButtonText)), level, displayable);
    m_baseColour = toQColor(colours.base);
    m_alternateColour = toQColor(colours.alternate);
    m_textColour = toQColor(colours.text);
    m_contrast = level;
    if (m_rowColours) {
        activeTable().grid().invalidate();
    }
}

void MainWindow::toggleRowColours() {
    m_rowColours = m_actions->rowColoursItem->isChecked();
    applyGridLines();
    activeTable().grid().invalidate();
}

// Alternate-row colouring replaces the lines between the scrolling cells.
void MainWindow::applyGridLines() {
    for (StringGrid* grid : {m_residentialGrid, m_organisationGrid}) {
        grid->setOption(StringGrid::Option::HorzLines, !m_rowColours);
        grid->setOption(StringGrid::Option::VertLines, !m_rowColours);
    }
}

void MainWindow::drawCell(const StringGrid& grid, QPainter& painter, GridCell cell,
                          const QRect& rect, CellDrawState state) {
    QColor background = m_baseColour;
    if (state.focused && grid.hasFocus()) {
        background = grid.palette().color(QPalette::Highlight);
    } else {
        painter.setPen(m_textColour);
        if (m_rowColours && cell.row != 0 && cell.row % 2 == 0) {
            background = m_alternateColour;
        }
    }
    painter.fillRect(rect, background);
    painter.drawText(rect.adjusted(kTextInset, kTextInset, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                     fromCp1251(grid.model().cell(cell.col, cell.row)));
}

void MainWindow::gridMouseDown(ResultTable& table, Qt::MouseButton button,
                               Qt::KeyboardModifiers modifiers, QPoint pos) {
    m_lastGridMousePos = pos;
    if (button == Qt::LeftButton && &table == &activeTable()) {
        const GridCell cell = table.grid().cellAt(pos);
        if (cell.row == 0 && cell.col >= 0 && cell.col < table.grid().colCount()) {
            table.sortByColumn(cell.col);
        }
    }
    m_lastGridModifiers = modifiers;
}

// F9: the menu as a press on the menu button opens it, without moving the current cell.
void MainWindow::openMenuFromKeyboard() {
    m_lastGridMousePos = QPoint(0, 0);
    m_menuButton->showMenu();
}

void MainWindow::showInformation() {
    if (m_services != nullptr) {
        m_services->help.showInformation();
    }
}

}  // namespace qd
