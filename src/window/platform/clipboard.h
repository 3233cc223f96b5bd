#pragma once

// The clipboard as plain text in Windows-1251, the way the directory's texts are held.

#include <string>
#include <string_view>

namespace qd {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Empty when the clipboard holds no text.
    virtual std::string text() const = 0;
    virtual void setText(std::string_view cp1251) = 0;
};

// The system clipboard; the texts are converted to and from Unicode here.
class SystemClipboard final : public Clipboard {
public:
    std::string text() const override;
    void setText(std::string_view cp1251) override;
};

}  // namespace qd
