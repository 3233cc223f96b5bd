#pragma once

// A failure as a test's diagnostic shows it: its codes and what they name.

#include <cstring>
#include <ostream>

#include "store/failure.h"

namespace qd {

inline std::ostream& operator<<(std::ostream& out, const Failure& failure) {
    return out << "failure " << static_cast<int>(failure.kind) << " (action "
               << static_cast<int>(failure.action) << ") on " << failure.path << ' '
               << failure.other << ": " << std::strerror(failure.error);
}

}  // namespace qd
