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

double linear(int channel) {
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const Rgb& colour) {
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) +
           0.0722 * linear(colour.blue);
}

// `share` of the way from `from` to `to`, 0 to 1.
Rgb mix(const Rgb& from, const Rgb& to, double share) {
    const auto channel = [share](int a, int b) { return channelValue(a + (b - a) * share); };
    return {channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue)};
}

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr int kDarkStep = 2;  // percent, while a dark step does not show yet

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

double contrastRatio(const Rgb& first, const Rgb& second) {
    const double a = luminance(first) + 0.05;
    const double b = luminance(second) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

// Black or white, whichever reads better on `background`: at least 4.58:1 on any.
Rgb extremeOn(const Rgb& background) {
    return contrastRatio(kBlack, background) >= contrastRatio(kWhite, background) ? kBlack : kWhite;
}

Rgb readableOn(const Rgb& preferred, const Rgb& background) {
    if (contrastRatio(preferred, background) >= kReadableContrast) {
        return preferred;
    }
    const Rgb extreme = extremeOn(background);
    // The extreme itself reads on any background; find the least share of the way that does.
    double low = 0.0;
    double high = 1.0;
    for (int i = 0; i < 16; ++i) {
        const double middle = (low + high) / 2;
        if (contrastRatio(mix(preferred, extreme, middle), background) >= kReadableContrast) {
            high = middle;
        } else {
            low = middle;
        }
    }
    return mix(preferred, extreme, high);
}

GridColours gridColours(const Rgb& base, const Rgb& text, int level,
                        const DisplayableColour& displayable) {
    // An unreadable text goes all the way, so that the alternate row has room to differ.
    const Rgb readable = contrastRatio(text, base) >= kReadableContrast ? text : extremeOn(base);
    if (luminance(base) >= luminance(readable)) {
        // A brighter row only raises the contrast of a darker text.
        return {base, alternateRowColour(base, level, displayable), readable};
    }
    const auto towardsText = [&](int percent) {
        return percent <= 0 ? base : displayable(mix(base, readable, percent / 100.0));
    };
    int percent = std::clamp(level, 0, 100);
    while (towardsText(percent) == base && percent < 100) {
        percent = std::min(100, percent + kDarkStep);
    }
    while (percent > 0 && contrastRatio(towardsText(percent), readable) < kReadableContrast) {
        --percent;
    }
    return {base, towardsText(percent), readable};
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
