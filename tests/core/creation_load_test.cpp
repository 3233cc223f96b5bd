/*
 * Writes a new directory file and loads it back, so the writer and the loader are checked against
 * each other.
 */
#include <gtest/gtest.h>

#include "core/failure_printer.h"
#include "core/test_files.h"
#include "store/directory_creation.h"
#include "store/format.h"
#include "store/loader.h"

namespace qd {
namespace {

TEST(CreatedDirectory, LoadsEmptyWithRecordOneDeletedInBothTables) {
    test::TempDir folder;
    const auto file = folder.path() / "Town.qd";
    NewDirectoryParams params;
    params.digitsText = "7";
    // 0x7B has bit 2 clear, which leaves six of the seven residential columns. The organisation
    // set keeps its default and gives eight.
    params.residentialFields = 0x7B;
    ASSERT_TRUE(createDirectoryFile(file, params));

    const LoadResult result = loadDirectory(file);
    ASSERT_EQ(result.status, LoadStatus::Ok) << result.reason;
    // These two checks must stop the test on failure, because the next line dereferences the
    // loaded directory.
    ASSERT_TRUE(result.usable());
    const Directory& directory = *result.directory;
    EXPECT_EQ(directory.header.numberLength(), 7);
    EXPECT_EQ(directory.residential.columnCount, 6);
    EXPECT_EQ(directory.organisation.columnCount, 8);
    for (const Table* table : {&directory.residential, &directory.organisation}) {
        EXPECT_TRUE(table->store.empty());
        ASSERT_EQ(table->changes.size(), 1U);
        EXPECT_EQ(table->changes.entries().begin()->first, 1U);
        EXPECT_EQ(table->changes.entries().begin()->second, format::kDeletionMarker);
    }
}

}  // namespace
}  // namespace qd
