#pragma once

// An owned byte buffer for the large, long-lived buffers of a directory (record stores, packed
// base blocks). Buffers of a huge page or more are mapped on huge-page boundaries and offered to
// the kernel for huge pages, so filling tens of megabytes costs tens of page faults instead of
// thousands; they grow and shrink by remapping, without copying or a second buffer. Smaller
// buffers, and systems without huge pages, use the ordinary heap.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace qd {

class PageBuffer {
public:
    PageBuffer() = default;
    // Bytes are left uninitialised.
    explicit PageBuffer(std::size_t size) { resize(size); }
    ~PageBuffer();
    PageBuffer(PageBuffer&& other) noexcept;
    PageBuffer& operator=(PageBuffer&& other) noexcept;
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    std::uint8_t* data() { return m_data; }
    const std::uint8_t* data() const { return m_data; }
    std::size_t size() const { return m_size; }

    // Keeps the first min(old, new) bytes; the buffer may move. Throws std::bad_alloc.
    void resize(std::size_t size);

private:
    void release() noexcept;

    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
};

// Has the kernel provide the pages under `bytes` now, as a write would, so that a thread writing
// into them later does not stop at each fresh page. Reads and writes no byte, so it may run
// beside that thread, even while the range is remapped; nothing where the system cannot do it.
void populateForWriting(std::span<std::uint8_t> bytes);

// Runs `write`, which fills `bytes`, while a second thread populates them for writing; without a
// thread the pages come one by one, as the writing meets them. Gives what `write` gives.
bool writeWithPagesAhead(std::span<std::uint8_t> bytes, const std::function<bool()>& write);

}  // namespace qd
