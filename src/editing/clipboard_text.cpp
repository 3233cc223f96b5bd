/*
 * Joins grid cells into plain text, for a single row or for the whole grid.
 */
#include "editing/clipboard_text.h"

namespace qd {

std::string rowCopyText(const GridRows& grid, int row, int columnCount) {
    std::string text;
    if (row < 1) {
        return text;
    }
    // Cells "12" and "Ann" give " 12 Ann", leading space included; empty cells still add their
    // space.
    for (int column = 1; column <= columnCount; ++column) {
        text += ' ';
        text += grid.cell(column, row);
    }
    return text;
}

std::string resultCopyText(const GridRows& grid, int columnCount) {
    std::string text;
    for (int row = 0; row < grid.rowCount(); ++row) {
        for (int column = 1; column <= columnCount; ++column) {
            text += grid.cell(column, row);
            text += '\t';
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace qd
