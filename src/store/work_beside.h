#pragma once

// Work started beside the caller's own, on a thread of its own.

#include <functional>
#include <future>
#include <system_error>

namespace qd {

// Runs `work` on a thread of its own, or when get() is called if no thread can be started.
inline std::future<bool> startBeside(const std::function<bool()>& work) {
    try {
        return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, work);
    }
}

}  // namespace qd
