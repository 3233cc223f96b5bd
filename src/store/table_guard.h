#pragma once

// Who reads a table on another thread holds it shared for as long as the read lasts; a change
// holds it alone. So a reader never sees a table change under it, whoever forgets to stop it
// first: the change waits for the read to end. A guard belongs to one table object: a copied or
// moved table gets a guard of its own.

#include <mutex>
#include <shared_mutex>

namespace qd {

class TableGuard {
public:
    TableGuard() = default;
    TableGuard(const TableGuard&) {}
    TableGuard& operator=(const TableGuard&) { return *this; }

    [[nodiscard]] std::shared_lock<std::shared_mutex> read() const {
        return std::shared_lock(m_mutex);
    }
    [[nodiscard]] std::unique_lock<std::shared_mutex> write() const {
        return std::unique_lock(m_mutex);
    }

private:
    mutable std::shared_mutex m_mutex;
};

}  // namespace qd
