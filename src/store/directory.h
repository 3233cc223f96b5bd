#pragma once

// A directory held in memory: its header, and per table the record store, the change list and the
// field tables.

#include <array>
#include <cstddef>
#include <cstdint>

#include "store/change_list.h"
#include "store/directory_header.h"
#include "store/field_tables.h"
#include "store/file_stamp.h"
#include "store/record_store.h"
#include "store/table_guard.h"

namespace qd {

struct FieldTables {
    // Field number -> grid column of its detail-search edit, 0 when it has no visible edit.
    std::array<int, kMaxFields> columnOfField{};
    // Grid column 1..n -> field number shown there (index 0 unused).
    std::array<int, kMaxFields + 1> fieldOfColumn{};
};

// The fields a detailed search has terms for: those with a visible detail-search edit, as the
// window shows them (the default layout gives the organisations' building and office none), or
// every present field, for a search that names fields rather than typing into edits.
enum class DetailFields { VisibleEdits, EveryField };

// Builds the field tables of a table from the header (present fields, label lefts).
FieldTables buildFieldTables(const DirectoryHeader& header, TableKind table,
                             DetailFields detail = DetailFields::VisibleEdits);

// A new value for every table and after every change, unique in the process, so that whatever
// holds results of a table (search caches, grid fills) notices a replaced or changed table.
std::uint64_t nextTableRevision();

struct Table {
    explicit Table(TableKind k) : kind(k) {}

    // Called after every change of the records.
    void markChanged() { revision = nextTableRevision(); }

    TableKind kind;
    RecordStore store;
    ChangeList changes;
    FieldTables fields;
    int columnCount = 0;
    std::uint64_t revision = nextTableRevision();
    TableGuard guard;
};

struct Directory {
    DirectoryHeader header;
    std::uint32_t versionStamp = 0;
    // The file as it was loaded, for telling what another program wrote since.
    FileStamp fileStamp;
    Table residential{TableKind::Residential};
    Table organisation{TableKind::Organisation};

    Table& table(TableKind kind) {
        return kind == TableKind::Residential ? residential : organisation;
    }
    const Table& table(TableKind kind) const {
        return kind == TableKind::Residential ? residential : organisation;
    }
    std::size_t changeCount() const {
        return residential.changes.size() + organisation.changes.size();
    }
};

}  // namespace qd
