#pragma once

// Outcome of an operation that can fail, with the reason as a code the front ends word.

#include <utility>

#include "store/failure.h"

namespace qd {

class Status {
public:
    static Status success() { return Status(); }
    static Status failure(Failure failure) { return Status(std::move(failure)); }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const Failure& reason() const { return m_failure; }

private:
    Status() = default;
    explicit Status(Failure failure) : m_ok(false), m_failure(std::move(failure)) {}

    bool m_ok = true;
    Failure m_failure;
};

}  // namespace qd
