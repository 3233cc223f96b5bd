#pragma once

// Every key of the main window and of its all-towns window in one table: their actions and
// shortcuts take their keys from it, and the information window lists it.

#include <span>
#include <string_view>

namespace qd {

struct WindowKey {
    // The action or shortcut that answers the keys; empty for keys a control answers itself, and
    // for a mouse gesture listed with them (no keys).
    std::string_view command;
    // Qt's portable key text; several sequences are separated by "; ".
    std::string_view keys;
    std::string_view what;  // UTF-8, as the information window lists it
};

std::span<const WindowKey> windowKeys();

// The keys of `command`; empty when it has none.
std::string_view keysOf(std::string_view command);

}  // namespace qd
