#pragma once

// Column widths as a directory header stores them and as the grids show them. The stored widths
// are pixels of the 8-point face the directories were laid out with; a grid in another face
// scales them by the ratio of the two faces' average character widths, and never shows a
// column narrower than its caption, nor the number column narrower than the directory's number
// length in digits. Storing goes back to the stored units, so that a file written here keeps
// its layout wherever it is read.

#include <cstdint>

#include "store/directory.h"
#include "store/saving.h"

namespace qd {

// The stored widths' face, 8-point MS Sans Serif at 96 dots per inch, averages 6 pixels a
// character over the 52 Latin letters (the dialog base unit that face gives on Windows).
inline constexpr double kStoredAverageCharWidth = 6.0;

// The grid writes a cell's text this many pixels right of the cell's left edge; a column keeps
// as many free on the right, so that its text does not touch the next column.
inline constexpr int kCellTextInset = 2;

// Widths outside 0..this, and number lengths above kMostNumberDigits, come from a damaged
// header: they are clamped, never trusted.
inline constexpr std::int32_t kWidestStoredColumn = 2000;
inline constexpr std::int32_t kMostNumberDigits = 16;

// Measures of the grid's face in pixels.
struct GridFontMeasures {
    double averageCharWidth = kStoredAverageCharWidth;  // mean over the 52 Latin letters
    double digitWidth = kStoredAverageCharWidth;        // the widest of the ten digits
};

// Stored units to pixels and back for one face.
class ColumnWidthScale {
public:
    // A width that is not positive (no measure) keeps the stored widths as they are.
    explicit ColumnWidthScale(double averageCharWidth);

    int toPixels(std::int32_t stored) const;
    std::int32_t toStored(int pixels) const;

private:
    double m_ratio;
};

// Narrowest width of a column whose caption text is this wide.
int captionColumnMinimum(int captionTextPixels);
// Narrowest width of the number column: the digits of a complete number.
int numberColumnMinimum(std::int32_t numberLength, double digitWidth);

// What a table's grid needs to show and store its columns 1..columnCount in one face.
struct TableWidthScaling {
    ColumnWidthScale scale{kStoredAverageCharWidth};
    int columnCount = 0;
    ColumnWidths minimums{};  // pixels, entry k - 1 for column k
};

// `captionPixels`: the caption text width of each column, entry k - 1 for column k.
TableWidthScaling tableWidthScaling(const GridFontMeasures& font, const DirectoryHeader& header,
                                    const Table& table, const ColumnWidths& captionPixels);

// The header's stored widths of a table's grid columns 1..8.
ColumnWidths headerColumnWidths(const DirectoryHeader& header, TableKind table);

// The pixel widths the grid shows for stored widths: scaled, never below the minimum.
ColumnWidths shownColumnWidths(const TableWidthScaling& scaling, const ColumnWidths& stored);

// The stored widths for the grid's pixel widths. A column still as wide as it was shown keeps
// its stored width exactly; another is converted back (within one unit of what it shows).
// Entries past the column count keep their stored values.
ColumnWidths columnWidthsToStore(const TableWidthScaling& scaling, const ColumnWidths& stored,
                                 const ColumnWidths& shown);

}  // namespace qd
