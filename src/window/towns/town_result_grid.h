#pragma once

// One table's results over all towns in a read-only string grid: the town's name first, then the
// fields of every town in field order. Each listed row remembers its town and its record number,
// which still names the record once its town is loaded again by the main window.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "search/result_counter.h"
#include "source/town_search.h"
#include "window/platform/grid_model.h"
#include "window/towns/server_town_search.h"

namespace qd {

class StringGrid;

struct ListedTownRecord {
    std::uint32_t town;
    std::uint32_t number;
};

class TownResultGrid {
public:
    TownResultGrid(TableKind kind, StringGrid& grid);

    TableKind kind() const { return m_kind; }
    StringGrid& grid() const { return m_grid; }

    // `names`: the towns' names (Windows-1251), indexed like `towns`.
    void list(const TownList& towns, const std::vector<std::string>& names,
              const TownTableResults& results);
    // The same for rows that carry their texts: `towns` need only their layouts.
    void list(const TownList& towns, const std::vector<std::string>& names,
              const TownTextResults& results);
    // The record of the current row; none for the continuation row or an empty result.
    std::optional<ListedTownRecord> currentRecord() const;
    CounterState counter() const;

private:
    struct Shown {
        std::uint32_t town;
        RecordId id;
        std::string_view text;
    };

    void setColumns(const TownList& towns);
    void listShown(const TownList& towns, const std::vector<std::string>& names,
                   const std::vector<Shown>& shown, bool more);

    TableKind m_kind;
    StringGrid& m_grid;
    GridModel m_rows;           // the grid's rows, cells copied from the towns' records
    std::vector<int> m_fields;  // the field of grid column 2 on
    std::vector<ListedTownRecord> m_listed;  // per row from row 1
};

}  // namespace qd
