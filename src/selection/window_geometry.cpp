#include "selection/window_geometry.h"

#include <algorithm>

#include "store/column_width_scaling.h"

namespace qd {

double formScale(double averageCharWidth, double lineHeight) {
    return std::max(
        {1.0, averageCharWidth / kStoredAverageCharWidth, lineHeight / kDesignLineHeight});
}

}  // namespace qd
