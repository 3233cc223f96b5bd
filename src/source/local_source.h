#pragma once

// The records of one table of a directory loaded into memory: the record source of a local
// directory file. A search walks the record store, through the table's search-result cache.

#include <functional>
#include <memory>

#include "source/record_source.h"
#include "store/directory.h"

namespace qd {

// The record `id` names in `table`, at its hint when the record is still there.
std::optional<SourceRecord> readLocalRecord(const Table& table, RecordId id);

class LocalSource final : public RecordSource {
public:
    // Gives the table to change after stopping its readers; null when it may not be changed.
    using ChangeGate = std::function<Table*()>;

    // `cache` is the table's and outlives every search of this source. Without a gate, or when
    // the gate gives a table of another directory, nothing changes.
    LocalSource(std::shared_ptr<const Directory> directory, TableKind kind, SearchCache& cache,
                ChangeGate forChange = {});

    const std::shared_ptr<const Directory>& directory() const { return m_directory; }
    const Table& table() const { return m_directory->table(m_kind); }

    int columnCount() const override { return table().columnCount; }
    std::unique_ptr<SourceSearch> search(SourceQuery query) override;
    std::optional<SourceRecord> read(RecordId id) const override;

    std::optional<std::size_t> valueCapacity(RecordId id, int column) const override;
    CellChange editCell(RecordId id, int column, std::string_view value) override;
    std::optional<RecordId> addRecord() override;
    bool deleteRecord(RecordId id) override;

private:
    Table* tableForChange() const;

    std::shared_ptr<const Directory> m_directory;
    TableKind m_kind;
    SearchCache& m_cache;
    ChangeGate m_forChange;
};

}  // namespace qd
