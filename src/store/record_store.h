#pragma once

// One table's records in one flat buffer: 3-byte record number, 2-byte record length (the whole
// record, these 5 bytes included) and the record text, back to back in ascending record number.
// Records are addressed by their record position, the 1-based position of their first byte.
// Free room may lie before the first record as well as after the last, so that an edit near the
// start moves the few bytes before the record instead of the whole store behind it; positions
// come out the same either way.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "store/page_buffer.h"

namespace qd {

class RecordStore {
public:
    struct Record {
        std::uint32_t number;
        std::size_t length;     // record length, header included
        std::string_view text;  // the length - 5 bytes after the header
    };

    RecordStore() = default;
    RecordStore(RecordStore&& other) noexcept;
    RecordStore& operator=(RecordStore&& other) noexcept;
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    std::size_t length() const { return m_length; }
    // Room for bytes from record position 1 on, the free room behind the records included.
    std::size_t capacity() const { return m_buffer.size() - m_front; }
    // The largest capacity the store has had: the most memory that building and editing it asked
    // for at one time.
    std::size_t largestCapacity() const { return m_largestCapacity; }
    bool empty() const { return m_length == 0; }
    // The bytes in use; index 0 is record position 1.
    std::span<const std::uint8_t> bytes() const { return {begin(), m_length}; }

    // The record at a position, when its header and its whole length lie inside the store and the
    // length covers at least the header.
    std::optional<Record> recordAt(std::size_t position) const;
    // Position of the record after the one at `position` (position + record length).
    std::size_t nextPosition(std::size_t position) const;
    std::size_t countRecords() const;
    // The position of the record with this number, when the store holds it (a walk from the
    // front, which stops at the first greater number).
    std::optional<std::size_t> positionOf(std::uint32_t number) const;

    // Growth rule: when length + extra would reach the capacity, the capacity becomes
    // length + the growth step (more when extra needs it).
    void ensureRoom(std::size_t extra);
    // Appends a record and returns its position.
    std::size_t append(std::uint32_t number, std::string_view text);
    // Rewrites the text of the record at position; the bytes behind it move by the difference
    // (in memory the shorter side moves). Returns false, changing nothing, when no record lies at
    // position.
    bool replaceText(std::size_t position, std::string_view text);
    // Gives the record at position another number; the caller keeps the numbers ascending.
    // Returns false when no record lies at position.
    bool renumber(std::size_t position, std::uint32_t number);
    // Removes the record at position; returns false when there is none.
    bool remove(std::size_t position);
    void clear();

    // Raw access for building a store in place (loading).
    std::uint8_t* data() { return begin(); }
    void setCapacity(std::size_t capacity);  // keeps the bytes in use
    void setLength(std::size_t length) { m_length = length; }

private:
    std::uint8_t* begin() { return m_buffer.data() + m_front; }
    const std::uint8_t* begin() const { return m_buffer.data() + m_front; }
    // Moves the records before `position` by `shift` bytes, toward the front when negative, so
    // that the record at `position` grows or shrinks at its front.
    void moveHead(std::size_t position, std::ptrdiff_t shift);
    // Makes at least `room` bytes of free room before the first record.
    void makeFrontRoom(std::size_t room);

    PageBuffer m_buffer;
    std::size_t m_front = 0;  // free bytes before the first record
    std::size_t m_length = 0;
    std::size_t m_largestCapacity = 0;
};

}  // namespace qd
