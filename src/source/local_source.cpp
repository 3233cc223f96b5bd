/*
 * Serves searches, reads and changes of one in-memory table. A record is named by its number plus
 * a hint, the position where it was last seen; readLocalRecord turns that into the current
 * position, which cell edits and deletions then use. Changes also need a table from the gate and
 * hold its write guard, while a search holds the read guard during each run.
 */
#include "source/local_source.h"

#include <utility>

#include "editing/record_editing.h"

namespace qd {
namespace {

// A search of the record store; its positions become identities once it has completed.
class LocalSearch final : public SourceSearch {
public:
    // Members initialise in declaration order: the directory, the table taken from it, then the
    // search over that table.
    LocalSearch(std::shared_ptr<const Directory> directory, TableKind kind, SearchCache& cache,
                SourceQuery query)
        : m_directory(std::move(directory)),
          m_table(m_directory->table(kind)),
          m_search(m_table, cache, std::move(query.pattern), query.mode, query.limit) {}

    // Listing happens under the same read guard as the completing run, so the positions found
    // still point at the records that matched. m_listed keeps a further run after completion from
    // appending the ids twice.
    SearchStatus run(const SearchYield* yield) override {
        const auto reading = m_table.guard.read();
        const SearchStatus status = m_search.run(yield);
        if (status == SearchStatus::Completed && !m_listed) {
            list();
        }
        return status;
    }

    const SourceRows& rows() const override { return m_rows; }

private:
    void list() {
        const SearchResults& found = m_search.results();
        m_rows.ids.reserve(found.positions.size());
        for (const std::uint32_t position : found.positions) {
            if (const auto record = m_table.store.recordAt(position)) {
                m_rows.ids.push_back({record->number, position});
            }
        }
        m_rows.more = found.more;
        m_listed = true;
    }

    std::shared_ptr<const Directory> m_directory;  // kept alive while the search walks it
    const Table& m_table;
    TableSearch m_search;
    SourceRows m_rows;
    bool m_listed = false;
};

}  // namespace

// The record at the hint is read once; only a hint that no longer fits costs a walk.
std::optional<SourceRecord> readLocalRecord(const Table& table, RecordId id) {
    std::size_t position = id.hint;
    auto record = table.store.recordAt(position);
    // A hint counts only if the record there bears the wanted number: after an earlier record grew
    // by 3 bytes, hint 100 misses and the walk finds the record at 103.
    if (!record || record->number != id.number) {
        const auto found = table.store.positionOf(id.number);
        record = found ? table.store.recordAt(*found) : std::nullopt;
        position = found.value_or(0);
    }
    if (!record) {
        return std::nullopt;
    }
    return SourceRecord{{record->number, static_cast<std::uint32_t>(position)}, record->text};
}

LocalSource::LocalSource(std::shared_ptr<const Directory> directory, TableKind kind,
                         SearchCache& cache, ChangeGate forChange)
    : m_directory(std::move(directory)),
      m_kind(kind),
      m_cache(cache),
      m_forChange(std::move(forChange)) {}

std::unique_ptr<SourceSearch> LocalSource::search(SourceQuery query) {
    return std::make_unique<LocalSearch>(m_directory, m_kind, m_cache, std::move(query));
}

std::optional<SourceRecord> LocalSource::read(RecordId id) const {
    return readLocalRecord(table(), id);
}

Table* LocalSource::tableForChange() const {
    Table* changed = m_forChange ? m_forChange() : nullptr;
    // Compared by address, so a gate that gives the directory's other table is refused too.
    return changed == &table() ? changed : nullptr;
}

std::optional<std::size_t> LocalSource::valueCapacity(RecordId id, int column) const {
    const auto record = read(id);
    return record ? qd::valueCapacity(table(), record->id.hint, column) : std::nullopt;
}

CellChange LocalSource::editCell(RecordId id, int column, std::string_view value) {
    const auto record = read(id);
    // The gate is asked only once the record is found, so an id that names no record does not stop
    // the table's readers.
    Table* changed = record ? tableForChange() : nullptr;
    if (changed == nullptr) {
        return {.id = id};
    }
    const auto writing = changed->guard.write();
    const ValueEdit edit = replaceColumnValue(*changed, record->id.hint, column, value);
    // The id carries the position from before the edit, which followChange compares with: for hint
    // 100 and shift 3, a row at 150 moves to 153 and one at 40 stays.
    return {edit.applied, edit.tooLong, record->id, edit.shift};
}

std::optional<RecordId> LocalSource::addRecord() {
    Table* changed = tableForChange();
    if (changed == nullptr) {
        return std::nullopt;
    }
    const auto writing = changed->guard.write();
    const auto added = addNewRecord(*changed, m_directory->header.numberLength());
    if (!added) {
        return std::nullopt;
    }
    return RecordId{added->number, static_cast<std::uint32_t>(added->position)};
}

bool LocalSource::deleteRecord(RecordId id) {
    const auto record = read(id);
    Table* changed = record ? tableForChange() : nullptr;
    if (changed == nullptr) {
        return false;
    }
    const auto writing = changed->guard.write();
    return qd::deleteRecord(*changed, record->id.hint);
}

}  // namespace qd
