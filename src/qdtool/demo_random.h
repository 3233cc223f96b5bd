#pragma once

// SplitMix64: a small generator whose output is the same on every platform and library, so a
// demo directory depends only on its seed.

#include <cstdint>
#include <iterator>

namespace qd::tool {

class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // A value from 0 to n - 1 (n at least 1).
    std::uint32_t below(std::uint32_t n) {
        return static_cast<std::uint32_t>(((next() >> 32) * n) >> 32);
    }

    // True in `percent` cases out of a hundred.
    bool chance(std::uint32_t percent) { return below(100) < percent; }

    template <typename Container>
    const auto& pick(const Container& items) {
        return items[below(static_cast<std::uint32_t>(std::size(items)))];
    }

private:
    std::uint64_t m_state;
};

}  // namespace qd::tool
