#include "search/contrast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace qd {

namespace {

constexpr double kStep = 1.02;
constexpr int kKeyStep = 2;
constexpr int kLowestLoweredFrom = 3;

// Halves go to the even neighbour; the result is a channel value.
int channelValue(double value) {
    return static_cast<int>(std::clamp(std::nearbyint(value), 0.0, 255.0));
}

bool isExtreme(int channel) {
    return channel == 0 || channel == 255;
}

}  // namespace

Rgb alternateRowColour(const Rgb& base, int level, const DisplayableColour& displayable) {
    // c * (100 + L) / 100 is exact where it is a half, so that the first candidate rounds as
    // the decimal value would.
    const double factor = 100.0 + level;
    std::array<double, 3> values{base.red * factor / 100.0, base.green * factor / 100.0,
                                 base.blue * factor / 100.0};
    for (;;) {
        const Rgb wanted{channelValue(values[0]), channelValue(values[1]), channelValue(values[2])};
        const Rgb candidate = displayable(wanted);
        const bool settled =
            isExtreme(wanted.red) && isExtreme(wanted.green) && isExtreme(wanted.blue);
        if (candidate != base || settled) {
            return candidate;
        }
        for (double& value : values) {
            value *= kStep;
        }
    }
}

std::optional<int> contrastAfterKey(ContrastKey key, int level, bool alternateRowsOn) {
    if (!alternateRowsOn) {
        return std::nullopt;
    }
    switch (key) {
        case ContrastKey::Reset:
            return kDefaultContrastLevel;
        case ContrastKey::Raise:
            // A level read from the settings may be anywhere; stop at the top instead of wrapping.
            return level + std::min(kKeyStep, std::numeric_limits<int>::max() - level);
        case ContrastKey::Lower:
            if (level < kLowestLoweredFrom) {
                return std::nullopt;
            }
            return level - kKeyStep;
    }
    return std::nullopt;
}

}  // namespace qd
