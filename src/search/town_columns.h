#pragma once

// How the all-towns results are shown: one grid per table whose first column names the town and
// whose further columns are the fields any town's table has, in field order, so that towns with
// different columns share one grid; the counter of towns searched while they load; and finding a
// listed record again by its record number once its town is loaded anew.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/directory.h"

namespace qd {

// The towns searched together. A town that is not (yet) loaded, or failed to load, is a null
// pointer: it is skipped.
using TownList = std::vector<std::shared_ptr<const Directory>>;

// The fields shown after the town column: every field that some loaded town's table has, in
// field order. Towns not (yet) loaded are skipped.
std::vector<int> townFields(TableKind kind, const TownList& towns);

// The cells of a record under `fields` (Windows-1251): a town lacking a field leaves its cell
// empty.
std::vector<std::string_view> townRecordCells(const Table& table, std::string_view recordText,
                                              const std::vector<int>& fields);

// The town as its chooser entry names it, without the entry's leading blank.
std::string townDisplayName(std::string_view entry);

}  // namespace qd
