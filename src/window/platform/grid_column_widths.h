#pragma once

// The grid's face measured for the column-width scaling of the core: its average character
// width, its widest digit and the widths of a table's column captions.

#include <QFont>

#include "store/column_width_scaling.h"

namespace qd {

GridFontMeasures gridFontMeasures(const QFont& font);

// The caption text width of each grid column of `table` in display order, entry k - 1 for
// column k, rounded up to whole pixels.
ColumnWidths captionTextPixels(const QFont& font, const Table& table);

// Everything a grid of `table` in `font` needs to show and store the header's widths.
TableWidthScaling gridWidthScaling(const QFont& font, const DirectoryHeader& header,
                                   const Table& table);

}  // namespace qd
