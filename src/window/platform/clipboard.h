#pragma once

// The clipboard as plain text in Windows-1251, the way the directory's texts are held.

#include <functional>
#include <string>
#include <string_view>

namespace qd {

class Clipboard {
public:
    // What the clipboard holds now, made Windows-1251 text when called, on any thread: a large
    // text takes a while to convert.
    using TextTaken = std::function<std::string()>;

    virtual ~Clipboard() = default;
    // Empty when the clipboard holds no text.
    std::string text() const { return takeText()(); }
    virtual TextTaken takeText() const = 0;
    // Without converting what it holds, as the commands' states ask on every change.
    virtual bool hasText() const = 0;
    virtual void setText(std::string_view cp1251) = 0;
};

// The system clipboard; the texts are converted to and from Unicode here.
class SystemClipboard final : public Clipboard {
public:
    TextTaken takeText() const override;
    bool hasText() const override;
    void setText(std::string_view cp1251) override;
};

}  // namespace qd
