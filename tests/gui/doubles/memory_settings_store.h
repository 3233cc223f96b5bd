/*
 * Keeps settings in a map; a test reads back through values() what was written with setText, where
 * a later value replaces the earlier one.
 */
#pragma once

// A throwaway settings store held in memory.

#include <QString>
#include <map>

#include "window/platform/settings.h"

namespace qd::test {

class MemorySettingsStore final : public SettingsStore {
public:
    std::optional<QString> text(const QString& key) const override {
        // A lookup with find adds no entry for an absent key.
        const auto found = m_values.find(key);
        if (found == m_values.end()) {
            return std::nullopt;
        }
        return found->second;
    }
    void setText(const QString& key, const QString& value) override { m_values[key] = value; }

    const std::map<QString, QString>& values() const { return m_values; }

private:
    std::map<QString, QString> m_values;
};

}  // namespace qd::test
