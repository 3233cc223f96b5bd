#pragma once

// A clipboard for tests, holding Windows-1251 text in memory.

#include <string>

#include "window/platform/clipboard.h"

namespace qd::test {

class MemoryClipboard final : public Clipboard {
public:
    TextTaken takeText() const override {
        return [text = m_text] { return text; };
    }
    bool hasText() const override { return !m_text.empty(); }
    void setText(std::string_view cp1251) override { m_text = cp1251; }

private:
    std::string m_text;
};

}  // namespace qd::test
