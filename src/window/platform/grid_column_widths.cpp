/*
 * Measures the grid's font and the table's column captions in pixels and passes both to
 * tableWidthScaling, with the header and table, to get the scaling of the column widths.
 */
#include "window/platform/grid_column_widths.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

#include "window/platform/text_conversion.h"

namespace qd {
namespace {

// The letters the stored face's average width is taken over.
constexpr char kLatinLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace

GridFontMeasures gridFontMeasures(const QFont& font) {
    const QFontMetricsF metrics(font);
    const QString letters = QString::fromLatin1(kLatinLetters);
    GridFontMeasures measures;
    measures.averageCharWidth = metrics.horizontalAdvance(letters) / letters.size();
    measures.digitWidth = 0;
    // The widest digit is taken, so a number fits even in a font whose digits differ in width.
    for (char digit = '0'; digit <= '9'; ++digit) {
        measures.digitWidth =
            std::max(measures.digitWidth, metrics.horizontalAdvance(QLatin1Char(digit)));
    }
    return measures;
}

ColumnWidths captionTextPixels(const QFont& font, const Table& table) {
    const QFontMetricsF metrics(font);
    const auto fields = fieldDescriptors(table.kind);
    ColumnWidths pixels{};
    // Keeps a columnCount that is negative or too large from running past the array.
    const int columns = std::clamp(table.columnCount, 0, static_cast<int>(pixels.size()));
    for (int column = 1; column <= columns; ++column) {
        const auto field = static_cast<std::size_t>(table.fields.fieldOfColumn[column]);
        // Columns count from 1, the result from 0. A negative field becomes a huge unsigned value
        // and fails this test, leaving the column's width at 0.
        if (field < fields.size()) {
            const QString caption = fromUtf8(fields[field].columnCaption);
            // Rounded up so the caption is not cut: 41.2 becomes 42.
            pixels[static_cast<std::size_t>(column - 1)] =
                static_cast<int>(std::ceil(metrics.horizontalAdvance(caption)));
        }
    }
    return pixels;
}

TableWidthScaling gridWidthScaling(const QFont& font, const DirectoryHeader& header,
                                   const Table& table) {
    return tableWidthScaling(gridFontMeasures(font), header, table, captionTextPixels(font, table));
}

}  // namespace qd
