#include "dialing/number_grouping.h"

#include <algorithm>
#include <cstddef>

namespace qd {
namespace {

constexpr std::size_t kShownLimit = 20;

// `position` is 1-based; past the end the dash is appended.
void insertDash(std::string& text, std::size_t position) {
    text.insert(std::min(position - 1, text.size()), 1, '-');
}

}  // namespace

std::string questionNumber(std::string_view numberCell) {
    std::string shown(numberCell.substr(0, kShownLimit));
    insertDash(shown, 3);
    insertDash(shown, 6);
    shown.resize(std::min(shown.size(), kShownLimit));
    return shown;
}

}  // namespace qd
