/*
 * Converts stored column widths to grid pixels and back. tableWidthScaling first gathers the
 * ratio, the column count and the per-column minimums; shownColumnWidths and columnWidthsToStore
 * must then be given that same scaling, because the second repeats the first's calculation to find
 * which columns were resized. Column numbers start at 1 and array entries at 0, with slot
 * translating between them.
 */
#include "store/column_width_scaling.h"

#include <algorithm>
#include <cmath>

namespace qd {
namespace {

constexpr std::size_t kNumberField = 0;

// Caps pixel widths too, so that no conversion leaves the int range.
int clampWidth(double width) {
    return static_cast<int>(
        std::lround(std::clamp(width, 0.0, static_cast<double>(kWidestStoredColumn) * 16)));
}

std::size_t slot(int column) {
    return static_cast<std::size_t>(column - 1);
}

}  // namespace

// With an average of 9 pixels the ratio is 9 / 6 = 1.5, so a stored 60 shows as 90. The ratio is
// always above zero or 1.0, as toStored divides by it; NaN fails the first test and gives 1.0.
ColumnWidthScale::ColumnWidthScale(double averageCharWidth)
    : m_ratio(averageCharWidth > 0 && std::isfinite(averageCharWidth)
                  ? averageCharWidth / kStoredAverageCharWidth
                  : 1.0) {}

int ColumnWidthScale::toPixels(std::int32_t stored) const {
    return clampWidth(std::clamp(stored, 0, kWidestStoredColumn) * m_ratio);
}

std::int32_t ColumnWidthScale::toStored(int pixels) const {
    return std::min(clampWidth(pixels / m_ratio), kWidestStoredColumn);
}

int captionColumnMinimum(int captionTextPixels) {
    return std::max(captionTextPixels, 0) + 2 * kCellTextInset;
}

int numberColumnMinimum(std::int32_t numberLength, double digitWidth) {
    const int digits = std::clamp(numberLength, 0, kMostNumberDigits);
    const double width = std::isfinite(digitWidth) ? std::max(digitWidth, 0.0) : 0.0;
    // Rounds up so that the last digit is not cut: 7 digits of 6.5 pixels take 45.5, hence 46,
    // plus 4 for the insets makes 50.
    return static_cast<int>(std::ceil(digits * width)) + 2 * kCellTextInset;
}

TableWidthScaling tableWidthScaling(const GridFontMeasures& font, const DirectoryHeader& header,
                                    const Table& table, const ColumnWidths& captionPixels) {
    // The clamped count keeps every later loop over the columns inside the fixed-size arrays.
    TableWidthScaling scaling{ColumnWidthScale(font.averageCharWidth),
                              std::clamp(table.columnCount, 0, static_cast<int>(kMaxFields)),
                              {}};
    for (int column = 1; column <= scaling.columnCount; ++column) {
        int minimum = captionColumnMinimum(captionPixels[slot(column)]);
        const auto field = static_cast<std::size_t>(table.fields.fieldOfColumn[column]);
        if (field == kNumberField) {
            minimum =
                std::max(minimum, numberColumnMinimum(header.numberLength(), font.digitWidth));
        }
        scaling.minimums[slot(column)] = minimum;
    }
    return scaling;
}

ColumnWidths headerColumnWidths(const DirectoryHeader& header, TableKind table) {
    ColumnWidths widths{};
    for (int column = 1; column <= static_cast<int>(widths.size()); ++column) {
        widths[slot(column)] = header.columnWidth(table, column);
    }
    return widths;
}

ColumnWidths shownColumnWidths(const TableWidthScaling& scaling, const ColumnWidths& stored) {
    ColumnWidths shown{};
    for (int column = 1; column <= scaling.columnCount; ++column) {
        shown[slot(column)] =
            std::max(scaling.scale.toPixels(stored[slot(column)]), scaling.minimums[slot(column)]);
    }
    return shown;
}

ColumnWidths columnWidthsToStore(const TableWidthScaling& scaling, const ColumnWidths& stored,
                                 const ColumnWidths& shown) {
    ColumnWidths result = stored;
    // Comparing with the widths first shown keeps a raised minimum or a rounding out of the
    // header. At ratio 1, a stored 50 with minimum 80 shows as 80; left alone it stays 50, while
    // dragged to 90 it becomes 90.
    const ColumnWidths loaded = shownColumnWidths(scaling, stored);
    for (int column = 1; column <= scaling.columnCount; ++column) {
        const std::size_t k = slot(column);
        if (shown[k] != loaded[k]) {
            result[k] = scaling.scale.toStored(shown[k]);
        }
    }
    return result;
}

}  // namespace qd
