#pragma once

// The texts that copying puts on the clipboard, made from a result grid's cells (Windows-1251,
// byte for byte as the cells hold them). The locator column is never copied.

#include <string>

#include "editing/grid_rows.h"

namespace qd {

// One row: a space before each value of columns 1..columnCount, no line end. Empty for the
// caption row, which is no record.
std::string rowCopyText(const GridRows& grid, int row, int columnCount);

// Every row from the caption row down, pinned rows and the continuation row included: each value
// of columns 1..columnCount followed by TAB, each row ended by CR LF, which every desktop program
// takes as a line end and the paste reads back as one (it ends a line at CR and drops the LF).
std::string resultCopyText(const GridRows& grid, int columnCount);

}  // namespace qd
