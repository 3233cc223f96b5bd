#include "store/page_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace qd {

namespace {

#if defined(__linux__) && defined(MADV_HUGEPAGE) && defined(MREMAP_FIXED)

constexpr std::size_t kHugePage = std::size_t{2} << 20;

bool mapped(std::size_t size) {
    return size >= kHugePage;
}

std::size_t mappedLength(std::size_t size) {
    return (size + kHugePage - 1) / kHugePage * kHugePage;
}

// Anonymous memory of `length` bytes (a multiple of the huge page) starting on a huge-page
// boundary: a larger mapping trimmed at both ends.
std::uint8_t* mapAligned(std::size_t length) {
    void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        throw std::bad_alloc();
    }
    auto* base = static_cast<std::uint8_t*>(raw);
    const auto address = reinterpret_cast<std::uintptr_t>(base);
    const std::size_t head = (kHugePage - address % kHugePage) % kHugePage;
    if (head != 0) {
        munmap(base, head);
    }
    munmap(base + head + length, kHugePage - head);
    // Where the kernel does not offer huge pages this fails and the memory stays as it is.
    madvise(base + head, length, MADV_HUGEPAGE);
    return base + head;
}

void unmap(std::uint8_t* data, std::size_t size) {
    munmap(data, mappedLength(size));
}

// Grows in place when the addresses behind are free; otherwise moves the pages (not the bytes)
// to a new aligned range, so that huge pages stay whole.
std::uint8_t* remap(std::uint8_t* data, std::size_t oldSize, std::size_t newSize) {
    const std::size_t oldLength = mappedLength(oldSize);
    const std::size_t newLength = mappedLength(newSize);
    if (newLength < oldLength) {
        munmap(data + newLength, oldLength - newLength);
        return data;
    }
    if (newLength == oldLength || mremap(data, oldLength, newLength, 0) != MAP_FAILED) {
        return data;
    }
    std::uint8_t* target = mapAligned(newLength);
    void* moved = mremap(data, oldLength, newLength, MREMAP_MAYMOVE | MREMAP_FIXED, target);
    if (moved == MAP_FAILED) {
        munmap(target, newLength);
        throw std::bad_alloc();
    }
    return static_cast<std::uint8_t*>(moved);
}

#else

bool mapped(std::size_t) {
    return false;
}
std::size_t mappedLength(std::size_t size) {
    return size;
}
std::uint8_t* mapAligned(std::size_t) {
    throw std::bad_alloc();
}
void unmap(std::uint8_t*, std::size_t) {}
std::uint8_t* remap(std::uint8_t*, std::size_t, std::size_t) {
    throw std::bad_alloc();
}

#endif

std::uint8_t* heapResize(std::uint8_t* data, std::size_t size) {
    auto* grown = static_cast<std::uint8_t*>(std::realloc(data, std::max<std::size_t>(size, 1)));
    if (grown == nullptr) {
        throw std::bad_alloc();
    }
    return grown;
}

}  // namespace

PageBuffer::~PageBuffer() {
    release();
}

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept {
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

void PageBuffer::release() noexcept {
    if (m_data != nullptr && mapped(m_size)) {
        unmap(m_data, m_size);
    } else {
        std::free(m_data);
    }
    m_data = nullptr;
    m_size = 0;
}

void PageBuffer::resize(std::size_t size) {
    if (size == 0) {
        release();
        return;
    }
    const bool wasMapped = m_data != nullptr && mapped(m_size);
    std::uint8_t* data = nullptr;
    if (m_data == nullptr) {
        data = mapped(size) ? mapAligned(mappedLength(size)) : heapResize(nullptr, size);
    } else if (wasMapped == mapped(size)) {
        data = wasMapped ? remap(m_data, m_size, size) : heapResize(m_data, size);
    } else {
        // Crossing the huge-page size: a copy of at most that many bytes.
        data = mapped(size) ? mapAligned(mappedLength(size)) : heapResize(nullptr, size);
        std::memcpy(data, m_data, std::min(m_size, size));
        release();
    }
    m_data = data;
    m_size = size;
}

void populateForWriting([[maybe_unused]] std::span<std::uint8_t> bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // madvise wants a page-aligned start; the page holding the first byte is written anyway.
    constexpr std::uintptr_t kPage = 4096;
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t first = begin / kPage * kPage;
    madvise(reinterpret_cast<void*>(first), begin + bytes.size() - first, MADV_POPULATE_WRITE);
#endif
}

bool writeWithPagesAhead(std::span<std::uint8_t> bytes, const std::function<bool()>& write) {
    std::thread helper;
    try {
        helper = std::thread([bytes] { populateForWriting(bytes); });
    } catch (const std::system_error&) {
        // the pages come as the writing meets them
    }
    const bool written = write();
    if (helper.joinable()) {
        helper.join();
    }
    return written;
}

}  // namespace qd
