#pragma once

// A table's records wherever they are held: searched, read and changed through one interface, so
// that the window and qdtool work alike on a loaded local directory and on any other source.
// Records are named by RecordId.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_cache.h"
#include "search/store_search.h"
#include "search/text_match.h"
#include "store/record_id.h"

namespace qd {

struct SourceQuery {
    std::string pattern;  // as built by search_pattern.h
    SearchMode mode = SearchMode::Universal;
    std::size_t limit = kResultLimit;  // at most kResultLimit
};

struct SourceRows {
    std::vector<RecordId> ids;  // in listing order
    bool more = false;          // a further record matched: the continuation row
};

// One search. A run that its yield stopped goes on with the next run, on any one thread at a
// time; nothing may change the source's records until the search has completed or is dropped.
class SourceSearch {
public:
    virtual ~SourceSearch() = default;
    virtual SearchStatus run(const SearchYield* yield = nullptr) = 0;
    // Complete once run has returned Completed.
    virtual const SourceRows& rows() const = 0;
};

// A record as read: where it is now, and its text (the column markers with the values,
// Windows-1251), valid until the source next changes.
struct SourceRecord {
    RecordId id;
    std::string_view text;
};

struct CellChange {
    bool applied = false;
    bool tooLong = false;  // refused: the value does not fit the record
    RecordId id;           // the record as it is now
    // Records seen behind the record moved by this many bytes (followChange).
    std::ptrdiff_t shift = 0;
};

class RecordSource {
public:
    virtual ~RecordSource() = default;

    virtual int columnCount() const = 0;
    virtual std::unique_ptr<SourceSearch> search(SourceQuery query) = 0;
    // Empty when the source no longer holds the record.
    virtual std::optional<SourceRecord> read(RecordId id) const = 0;

    // Changes, each through the editing rules; none applies when the source cannot be changed.
    // The most bytes the value of grid column `column` may hold (valueCapacity).
    virtual std::optional<std::size_t> valueCapacity(RecordId id, int column) const = 0;
    virtual CellChange editCell(RecordId id, int column, std::string_view value) = 0;
    // A new empty record at the end.
    virtual std::optional<RecordId> addRecord() = 0;
    virtual bool deleteRecord(RecordId id) = 0;
};

// The hint of an identity seen behind an edited record follows the record's change of length.
RecordId followChange(RecordId id, const CellChange& change);

}  // namespace qd
