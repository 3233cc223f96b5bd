#pragma once

// What screen readers see of a StringGrid: a table whose column headers are the caption row and
// whose rows are the pinned and the listed rows. The locator column, never shown, stays out of
// the table. The table's name is the grid's accessible name (QWidget::setAccessibleName).

namespace qd {

class StringGrid;

// Lets QAccessible build the table for every StringGrid; repeating it changes nothing.
void installStringGridAccessibility();

// The grid's rows or columns changed, or it came into sight after changing unseen: cells handed
// out before are gone.
void notifyAccessibleReset(StringGrid& grid);
// The current cell moved.
void notifyAccessibleCurrentCell(StringGrid& grid);

}  // namespace qd
