/*
 * Builds directory files in memory from plain parts, some damaged on purpose, loads them and
 * compares the outcome with a simple model of the same content. A file carries a packed base text
 * per table and a block of changes; the model, a map from record number to text, applies the
 * changes to the base, while storeRecords reads the raw store back into the same form. The packed
 * base is also walked without building a store, and both ways must agree. Tests check usable()
 * before they touch the directory, since a failed load has none to offer.
 */
#include "store/loader.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/failure_printer.h"
#include "core/test_files.h"
#include "store/byte_order.h"
#include "store/change_text.h"

namespace qd {
namespace {

using test::Bytes;
using test::DirectoryFileParts;
using Records = std::vector<std::pair<std::uint32_t, std::string>>;
using Changes = std::map<std::uint32_t, std::string>;

constexpr char kPath[] = "towns/Town.qd";
// A change whose text is the unit separator alone deletes its record.
const std::string kDeletion = "\x1F";

// The text depends on n alone, not on the record number it is stored under. A change such as {1,
// person(101)} gives record 1 a text that holds 100101, so a replaced record can be told from the
// base one. The padding makes the name longer, to control the record's size.
std::string person(std::uint32_t n, std::size_t padding = 0) {
    return test::recordText({std::to_string(100000 + n),
                             "Name " + std::to_string(n) + std::string(padding, '.'), "Street"});
}

std::vector<std::string> people(std::uint32_t count, std::size_t padding = 0) {
    std::vector<std::string> records;
    for (std::uint32_t n = 1; n <= count; ++n) {
        records.push_back(person(n, padding));
    }
    return records;
}

// Joins the records as the base text keeps them, without their first byte. With a std::string
// argument, append(record, 1) copies from position 1 to the end; it does not append one character.
// The loader has to put that byte back, which is why expectedRecords compares with the full
// records. An empty record would be added from its end and so leave no trace.
std::string baseTextOf(const std::vector<std::string>& records) {
    std::string text;
    for (const std::string& record : records) {
        text.append(record, 1);
    }
    return text;
}

// Goes through ChangeList and buildChangeText, so these tests read changes in the form the writing
// code gives them. Tests that need a malformed change text spell it out by hand instead.
std::string changeTextOf(const Changes& residential, const Changes& organisation = {}) {
    ChangeList res;
    ChangeList org;
    for (const auto& [number, text] : residential) {
        res.record(number, text);
    }
    for (const auto& [number, text] : organisation) {
        org.record(number, text);
    }
    return buildChangeText(res, org);
}

// The store content the file stands for: base record k is number k, each change replaces, adds
// or deletes its number.
Records expectedRecords(const std::vector<std::string>& base, const Changes& changes) {
    // The map keeps the numbers ascending, which is the order the store must have. A number beyond
    // the base is added and leaves a gap: base records 1 to 3 with changes 4, 9 and 20 give 1, 2,
    // 3, 4, 9, 20.
    std::map<std::uint32_t, std::string> records;
    for (std::size_t k = 0; k < base.size(); ++k) {
        records[static_cast<std::uint32_t>(k + 1)] = base[k];
    }
    for (const auto& [number, text] : changes) {
        if (text == kDeletion) {
            // Deleting a number that the base does not have changes nothing here, though the
            // loaded change list still keeps the entry.
            records.erase(number);
        } else {
            records[number] = text;
        }
    }
    return Records(records.begin(), records.end());
}

// Walks the raw store bytes: 3-byte number, 2-byte length, text; they must end exactly at the
// store length.
Records storeRecords(const RecordStore& store) {
    Records records;
    const auto bytes = store.bytes();
    std::size_t at = 0;
    while (at + 5 <= bytes.size()) {
        // The length counts the 5 header bytes too, so the text is length - 5 bytes long and the
        // next record starts at at + length.
        const std::size_t length = readLe16(&bytes[at + 3]);
        // A length under 5 could not even cover the header, and a length of 0 would keep the loop
        // at the same place for good. Leaving the loop here keeps the offset short of the end, so
        // the check after the loop reports the bad record.
        if (length < 5 || at + length > bytes.size()) {
            break;
        }
        records.emplace_back(readLe24(&bytes[at]),
                             std::string(bytes.begin() + at + 5, bytes.begin() + at + length));
        at += length;
    }
    EXPECT_EQ(at, bytes.size());
    return records;
}

LoadResult loadImage(const Bytes& bytes, const LoadOptions& options = {}) {
    return loadDirectoryFromBytes(bytes, kPath, options);
}

LoadResult load(const DirectoryFileParts& parts) {
    return loadImage(test::buildDirectoryFile(parts).bytes);
}

// The records a walk of the table left unbuilt passes, or nothing when it finds damage.
std::optional<Records> walkedRecords(const Bytes& image, TableKind table) {
    // Loading with leaveBaseUnbuilt hands over the base in unbuiltBase instead of a finished
    // store. The walk then merges the table's changes as it goes, so it needs both the unbuilt
    // base and the change list from the same load.
    LoadOptions options;
    options.onlyTable = table;
    options.leaveBaseUnbuilt = true;
    LoadResult loaded = loadImage(image, options);
    if (!loaded.usable()) {
        return std::nullopt;
    }
    Records records;
    const WalkEnd end = walkBaseRecords(loaded.unbuiltBase, loaded.directory->table(table).changes,
                                        [&records](std::uint32_t number, std::string_view text) {
                                            records.emplace_back(number, std::string(text));
                                            return true;
                                        });
    // Stopped and Unfinished also give nothing, though the reader here asks for more each time.
    // Compared with a plain list of records, an empty optional is unequal, so a walk that breaks
    // off fails the comparison instead of passing with a partial list.
    return end == WalkEnd::Ended ? std::optional<Records>(records) : std::nullopt;
}

// These checks let the test run on after a mismatch, so a caller that goes on to read
// result.directory must first assert usable().
void expectStatus(const LoadResult& result, LoadStatus status, MessageKind kind) {
    EXPECT_EQ(result.status, status);
    EXPECT_EQ(result.kind, kind);
}

TEST(LoaderTest, OptimisedFileLoadsTheBaseAsItIs) {
    DirectoryFileParts parts;
    const auto residential = people(3);
    const std::vector<std::string> organisation = {test::recordText({"2001", "Bank", "", "Main"})};
    parts.residentialBase = baseTextOf(residential);
    parts.organisationBase = baseTextOf(organisation);
    parts.versionStamp = 0x7EADBEEF;
    // Bits 0, 1, 4 and 6 are set, so the four columns show fields 0, 1, 4 and 6. That is why
    // column 4 is expected to map to field 6 further down; change the bits and the column count
    // together.
    parts.header.setFieldSet(TableKind::Residential, 0b1010011);
    parts.header.setColumnCount(TableKind::Residential, 4);

    const LoadResult result = load(parts);
    expectStatus(result, LoadStatus::Ok, MessageKind::None);
    ASSERT_TRUE(result.usable());
    const Directory& directory = *result.directory;
    EXPECT_EQ(storeRecords(directory.residential.store), expectedRecords(residential, {}));
    EXPECT_EQ(storeRecords(directory.organisation.store), expectedRecords(organisation, {}));
    EXPECT_TRUE(directory.residential.changes.empty());
    EXPECT_EQ(directory.versionStamp, 0x7EADBEEFU);
    EXPECT_EQ(directory.header.storeReserve(), 100000);
    EXPECT_EQ(directory.header.caption(), "Test town");
    for (const Table* table : {&directory.residential, &directory.organisation}) {
        // A loaded store ends with 100000 bytes of room beyond its records. The tests with other
        // reserves in the header expect the same figure, so it does not depend on the header's
        // reserve.
        EXPECT_EQ(table->store.capacity(), table->store.length() + 100000);
        EXPECT_EQ(table->fields.fieldOfColumn,
                  buildFieldTables(directory.header, table->kind).fieldOfColumn);
    }
    EXPECT_EQ(directory.residential.columnCount, 4);
    EXPECT_EQ(directory.residential.fields.fieldOfColumn[4], 6);
    EXPECT_EQ(directory.organisation.columnCount, 8);
}

// A new directory has one dummy record in each base, and its change text deletes record 1 in both
// tables. Both stores come out empty, but the deletions remain in the change lists, so number 1 is
// still known as deleted.
TEST(LoaderTest, NewDirectoryComesOutEmpty) {
    const std::string dummy = "00000\x02\x03\x04\x05\x06\x07\x08\x1F";
    DirectoryFileParts parts;
    parts.residentialBase = dummy;
    parts.organisationBase = dummy;
    // The first deletion is for the residential table, \x1E ends that table's part, and the second
    // is for the organisation table. The literal is split after \x1E because a hex escape takes in
    // every hex digit that follows, so the zeros of the next number would become part of it.
    parts.changeText =
        "0000001\x1F\x1E"
        "0000001\x1F";
    const LoadResult result = load(parts);
    expectStatus(result, LoadStatus::Ok, MessageKind::None);
    ASSERT_TRUE(result.usable());
    for (const Table* table : {&result.directory->residential, &result.directory->organisation}) {
        EXPECT_TRUE(table->store.empty());
        EXPECT_EQ(table->changes.entries(), (Changes{{1, kDeletion}}));
    }
}

TEST(LoaderTest, MergesChangesIntoTheBaseInNumberOrder) {
    struct Case {
        const char* name;
        std::uint32_t baseCount;
        Changes changes;
    };
    // The cases put changes at the first record, between records, at the last one and beyond the
    // end, since each place is a different step of the merge. In the fourth case base records 1 to
    // 3 meet changes 4, 9, 12 and 20; 12 deletes a record that is not there, so the store must
    // hold 1, 2, 3, 4, 9 and 20.
    const Case cases[] = {
        {"changed first record", 4, {{1, person(101)}}},
        {"changes among records", 6, {{2, kDeletion}, {3, person(33)}, {5, person(55)}}},
        {"deleted last record", 4, {{4, kDeletion}}},
        {"added beyond the base in key order",
         3,
         {{4, person(44)}, {9, person(99)}, {12, kDeletion}, {20, person(20)}}},
        {"everything deleted", 3, {{1, kDeletion}, {2, kDeletion}, {3, kDeletion}}},
        {"changes into an empty base", 0, {{1, person(1)}, {2, kDeletion}, {3, person(3)}}},
        {"before, among and after",
         5,
         {{1, kDeletion}, {3, person(303, 500)}, {5, kDeletion}, {6, person(6)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto base = people(c.baseCount);
        const std::vector<std::string> organisation = {test::recordText({"1", "Org"})};
        DirectoryFileParts parts;
        parts.residentialBase = baseTextOf(base);
        parts.organisationBase = baseTextOf(organisation);
        // The organisation table gets the same small addition in each case, so a fault that mixes
        // up the two tables' changes shows whatever the residential table does.
        parts.changeText = changeTextOf(c.changes, {{2, person(2)}});
        const LoadResult result = load(parts);
        expectStatus(result, LoadStatus::Ok, MessageKind::None);
        ASSERT_TRUE(result.usable());
        EXPECT_EQ(storeRecords(result.directory->residential.store),
                  expectedRecords(base, c.changes));
        EXPECT_EQ(storeRecords(result.directory->organisation.store),
                  expectedRecords(organisation, {{2, person(2)}}));
        EXPECT_EQ(result.directory->residential.changes.entries(), c.changes);
        // A walk of the base as it is inflated passes what the store holds, in its order.
        const Bytes image = test::buildDirectoryFile(parts).bytes;
        EXPECT_EQ(walkedRecords(image, TableKind::Residential),
                  storeRecords(result.directory->residential.store));
        EXPECT_EQ(walkedRecords(image, TableKind::Organisation),
                  storeRecords(result.directory->organisation.store));
    }
}

// A walk that stops inflates no further, and a base longer than one piece of inflated text
// (with the longest record across a piece's end) walks as the store holds it; a walk at its
// limit leaves the packed block fit to build the store from.
TEST(LoaderTest, WalkStopsWhereItsReaderStopsAndCrossesPieces) {
    std::vector<std::string> base = people(30000, 40);
    // Index 9000 is record number 9001. The change to number 9000 therefore replaces the record
    // just before the longest one and leaves the longest one itself to the base.
    base[9000] = "\x01" + std::string(65528, 'z') + "\x1F";  // the longest record
    DirectoryFileParts parts;
    parts.residentialBase = baseTextOf(base);
    parts.changeText = changeTextOf({{2, kDeletion}, {9000, person(9000, 3)}, {40000, person(4)}});
    const Bytes image = test::buildDirectoryFile(parts).bytes;
    const LoadResult whole = loadImage(image);
    ASSERT_TRUE(whole.usable());
    EXPECT_EQ(walkedRecords(image, TableKind::Residential),
              storeRecords(whole.directory->residential.store));

    LoadOptions options;
    options.onlyTable = TableKind::Residential;
    options.leaveBaseUnbuilt = true;
    LoadResult loaded = loadImage(image, options);
    ASSERT_TRUE(loaded.usable());
    // This refers into loaded.directory, so loaded has to stay alive and in place for both walks.
    const ChangeList& changes = loaded.directory->residential.changes;
    std::vector<std::uint32_t> numbers;
    EXPECT_EQ(walkBaseRecords(loaded.unbuiltBase, changes,
                              [&numbers](std::uint32_t number, std::string_view) {
                                  numbers.push_back(number);
                                  // The reader takes the record first and then says whether it
                                  // wants more: sizes 1 and 2 return true, size 3 returns false.
                                  // The third record is thus still in the list, and number 2 is
                                  // missing from it because a change deletes it.
                                  return numbers.size() < 3;
                              }),
              WalkEnd::Stopped);
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{1, 3, 4}));

    // A walk that reaches its limit ends unfinished.
    numbers.clear();
    EXPECT_EQ(walkBaseRecords(
                  loaded.unbuiltBase, changes,
                  [&numbers](std::uint32_t number, std::string_view) {
                      numbers.push_back(number);
                      return true;
                  },
                  1),
              WalkEnd::Unfinished);
    // A complete walk would pass 30000 records, the base's 30000 less the deleted number 2 plus
    // the added number 40000. The reader here never asks to stop, so a smaller count comes from
    // the limit of 1 alone.
    EXPECT_LT(numbers.size(), base.size());
}

// A reader of one table gets that table as a whole load gives it; the other keeps its changes but
// no store.
TEST(LoaderTest, OnlyTableBuildsThatTableAlone) {
    const auto residents = people(5);
    const std::vector<std::string> organisations = {test::recordText({"1", "Org"}),
                                                    test::recordText({"2", "Shop"})};
    DirectoryFileParts parts;
    parts.residentialBase = baseTextOf(residents);
    parts.organisationBase = baseTextOf(organisations);
    parts.changeText = changeTextOf({{2, kDeletion}, {7, person(7)}}, {{3, person(3)}});
    const Bytes image = test::buildDirectoryFile(parts).bytes;
    // The whole load is the yardstick: the single table must equal what it gives, not merely the
    // expected records.
    const LoadResult whole = loadImage(image);
    ASSERT_TRUE(whole.usable());
    for (const TableKind wanted : {TableKind::Residential, TableKind::Organisation}) {
        SCOPED_TRACE(static_cast<int>(wanted));
        const TableKind other =
            wanted == TableKind::Residential ? TableKind::Organisation : TableKind::Residential;
        LoadOptions options;
        options.onlyTable = wanted;
        const LoadResult one = loadImage(image, options);
        ASSERT_TRUE(one.usable()) << one.reason;
        EXPECT_EQ(one.status, LoadStatus::Ok);
        EXPECT_EQ(storeRecords(one.directory->table(wanted).store),
                  storeRecords(whole.directory->table(wanted).store));
        // A length of zero means the table was not built, not that it has no records. Code that
        // loads one table must not take the other's empty store for its content.
        EXPECT_EQ(one.directory->table(other).store.length(), 0U);
        EXPECT_EQ(one.directory->table(other).changes.entries(),
                  whole.directory->table(other).changes.entries());
        EXPECT_EQ(one.directory->table(wanted).columnCount,
                  whole.directory->table(wanted).columnCount);
    }
}

TEST(LoaderTest, StoreGrowsWhileBaseTextIsUnread) {
    // Changed records near the front add far more bytes than the reserve leaves free, so the
    // unread base text has to move back, some of it several times.
    struct Case {
        const char* name;
        std::int32_t reserve;
        std::uint32_t baseCount;
        std::size_t padding;
        Changes changes;
    };
    // Every base record takes 6 bytes more in the store than in the base text: 5 for the header
    // and 1 for the first byte the base leaves out. The first case reserves 6 * 3000 + 100000 =
    // 118000 bytes, yet its three long changes bring over 180000. The third has no changes at all:
    // 5000 records grow by 30000 bytes against a reserve of 5.
    const Case cases[] = {
        {"optimised reserve",
         6 * 3000 + 100000,
         3000,
         40,
         {{1, person(1, 60000)}, {2, person(2, 60000)}, {4, person(4, 60000)}, {7, kDeletion}}},
        {"reserve zero", 0, 2000, 200, {{3, person(3, 1000)}}},
        {"reserve below the record growth", 5, 5000, 20, {}},
        {"reserve of one byte", 1, 1, 0, {{1, person(1, 65000)}, {2, person(2, 65000)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto base = people(c.baseCount, c.padding);
        DirectoryFileParts parts;
        parts.header.setStoreReserve(c.reserve);
        parts.residentialBase = baseTextOf(base);
        parts.changeText = changeTextOf(c.changes);
        const LoadResult result = load(parts);
        expectStatus(result, LoadStatus::Ok, MessageKind::None);
        ASSERT_TRUE(result.usable());
        const RecordStore& store = result.directory->residential.store;
        EXPECT_EQ(storeRecords(store), expectedRecords(base, c.changes));
        // However often the store had to grow during the load, the finished one has the usual
        // 100000 bytes of free room.
        EXPECT_EQ(store.capacity(), store.length() + 100000);
    }
}

// Two tables of several hundred kilobytes each are built at the same time, or one after the other
// where the caller has every processor busy already; either way each must come out as if built
// alone, and damage in either must still fail the load.
TEST(LoaderTest, LargeTablesBuiltTogetherOrInTurn) {
    const auto residential = people(20000, 10);
    const auto organisation = people(15000, 12);
    // Number 20001 lies one past the residential base and is appended, while 15000 replaces the
    // last organisation record, so both tables have work left at the very end of their base text.
    const Changes residentialChanges = {
        {1, person(1, 3000)}, {9000, kDeletion}, {20001, person(7)}};
    const Changes organisationChanges = {{2, kDeletion}, {15000, person(5, 70)}};
    DirectoryFileParts parts;
    parts.residentialBase = baseTextOf(residential);
    parts.organisationBase = baseTextOf(organisation);
    parts.changeText = changeTextOf(residentialChanges, organisationChanges);

    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; one that
        // captured a variable would not convert.
        void (*damage)(DirectoryFileParts&);
    };
    // Removing the last byte takes away the unit separator that ends the last record. The fault
    // thus lies at the very end of a table's text, and the load has to fail whichever table has
    // it, or both.
    const Case damaged[] = {
        {"residential", [](DirectoryFileParts& p) { p.residentialBase.pop_back(); }},
        {"organisation", [](DirectoryFileParts& p) { p.organisationBase.pop_back(); }},
        {"both",
         [](DirectoryFileParts& p) {
             p.residentialBase.pop_back();
             p.organisationBase.pop_back();
         }},
    };
    for (const bool together : {true, false}) {
        SCOPED_TRACE(together ? "together" : "in turn");
        LoadOptions options;
        options.buildTablesTogether = together;
        const LoadResult result = loadImage(test::buildDirectoryFile(parts).bytes, options);
        expectStatus(result, LoadStatus::Ok, MessageKind::None);
        ASSERT_TRUE(result.usable());
        EXPECT_EQ(storeRecords(result.directory->residential.store),
                  expectedRecords(residential, residentialChanges));
        EXPECT_EQ(storeRecords(result.directory->organisation.store),
                  expectedRecords(organisation, organisationChanges));

        for (const Case& c : damaged) {
            SCOPED_TRACE(c.name);
            // The damage goes into a copy, so one case does not carry over into the next or into
            // the second round.
            DirectoryFileParts broken = parts;
            c.damage(broken);
            expectStatus(loadImage(test::buildDirectoryFile(broken).bytes, options),
                         LoadStatus::DamagedBase, MessageKind::Error);
        }
    }
}

// A header may claim a store reserve of tens of megabytes in a file of a few hundred bytes. The
// reserve is only free room in front of the base text, so loading uses no more of it than the
// base text can need and comes out the same.
TEST(LoaderTest, HugeReserveOfASmallFileAsksForLittleMemory) {
    const auto base = people(3);
    const Changes changes{{2, person(2, 500)}, {9, person(9)}};
    DirectoryFileParts parts;
    parts.residentialBase = baseTextOf(base);
    parts.changeText = changeTextOf(changes);
    const LoadResult usual = load(parts);
    ASSERT_TRUE(usual.usable());

    // Only the reserve differs from the load above, so the stores of both loads can be compared
    // record by record.
    parts.header.setStoreReserve(60'000'000);
    const Bytes hostile = test::buildDirectoryFile(parts).bytes;
    ASSERT_LT(hostile.size(), 2000U);
    const LoadResult result = loadImage(hostile);

    expectStatus(result, LoadStatus::Ok, MessageKind::None);
    ASSERT_TRUE(result.usable());
    // The factor 7 in the capacity bound follows from the smallest possible record. It takes one
    // byte of base text, its unit separator, and 6 more in the store, so a base text of n bytes
    // cannot need more than 7 * n. The organisation base is not set here and is held to the same
    // bound.
    for (const TableKind table : {TableKind::Residential, TableKind::Organisation}) {
        const RecordStore& store = result.directory->table(table).store;
        EXPECT_EQ(storeRecords(store), storeRecords(usual.directory->table(table).store));
        EXPECT_EQ(store.capacity(), store.length() + 100000);
        // 6 bytes per record the base text can hold, the longest record and the growth step.
        EXPECT_LE(store.largestCapacity(), 7 * parts.residentialBase.size() + 65535 + 100000 + 2);
    }
}

// A region of one to four bytes counts as no change block and loads without a message. From five
// bytes on it is taken for a block, and as its version stamp matches, what is cut off makes it a
// damaged one. In both cases the base still loads.
TEST(LoaderTest, ChangeRegionOfOneToEightBytes) {
    for (std::size_t extra = 1; extra <= 8; ++extra) {
        SCOPED_TRACE(extra);
        DirectoryFileParts parts;
        parts.residentialBase = baseTextOf(people(2));
        // The region starts as a proper block and is then cut, so its stamp is right and length is
        // the only thing wrong with it.
        Bytes region = test::changeBlock("0000001\x1F\x1E", parts.versionStamp);
        region.resize(extra);
        parts.rawChangeRegion = region;
        const LoadResult result = load(parts);
        if (extra <= 4) {
            expectStatus(result, LoadStatus::Ok, MessageKind::None);
        } else {
            expectStatus(result, LoadStatus::DamagedChangeBlock, MessageKind::Information);
        }
        ASSERT_TRUE(result.usable());
        EXPECT_TRUE(result.directory->residential.changes.empty());
        EXPECT_EQ(storeRecords(result.directory->residential.store),
                  expectedRecords(people(2), {}));
    }
}

// When the change block as a whole cannot be used, the loader reports it as information, drops the
// changes and still gives the base. Damage inside a change text that unpacks well is treated
// differently: the entries before it are kept.
TEST(LoaderTest, UnusableChangeBlockLeavesTheBase) {
    const auto base = people(3);
    const std::uint32_t stamp = DirectoryFileParts{}.versionStamp;
    Bytes truncated = test::changeBlock(changeTextOf({{1, person(7, 300)}}), stamp);
    truncated.resize(truncated.size() - 5);
    // The first 8 bytes stay as the builder made them, stamp included, and 50 filler bytes take
    // the place of the packed stream. The failure then comes from the stream and not from the
    // version check.
    Bytes garbage = test::changeBlock("", stamp);
    garbage.resize(8);
    garbage.insert(garbage.end(), 50, 0x77);
    struct Case {
        const char* name;
        std::optional<std::uint32_t> changeStamp;
        std::optional<Bytes> raw;
        LoadStatus status;
    };
    // The second case shows the order of the checks: five bytes are too few for a block, but the
    // wrong stamp is reported first, as a version mismatch and not as damage.
    const Case cases[] = {
        {"other version", stamp + 1, std::nullopt, LoadStatus::VersionMismatch},
        {"other version, short region", std::nullopt, Bytes{1, 2, 3, 4, 5},
         LoadStatus::VersionMismatch},
        {"truncated stream", std::nullopt, truncated, LoadStatus::DamagedChangeBlock},
        {"not a stream", std::nullopt, garbage, LoadStatus::DamagedChangeBlock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DirectoryFileParts parts;
        parts.residentialBase = baseTextOf(base);
        // This valid deletion of record 2 shows whether the changes were really dropped: if the
        // loader applied them in spite of the mismatch, record 2 would be missing from the store.
        parts.changeText = changeTextOf({{2, kDeletion}});
        parts.changeStamp = c.changeStamp;
        parts.rawChangeRegion = c.raw;
        const LoadResult result = load(parts);
        expectStatus(result, c.status, MessageKind::Information);
        EXPECT_FALSE(result.fatal());
        ASSERT_TRUE(result.usable());
        EXPECT_TRUE(result.directory->residential.changes.empty());
        EXPECT_EQ(storeRecords(result.directory->residential.store), expectedRecords(base, {}));
    }
}

TEST(LoaderTest, DamagedChangeTextKeepsTheEntriesBeforeTheDamage) {
    const auto base = people(3);
    DirectoryFileParts parts;
    parts.residentialBase = baseTextOf(base);
    // The x in the second number breaks the text after one good entry. The deletion of record 1
    // behind it is well formed but must not be applied, so records 1 and 3 remain and record 2 is
    // gone.
    parts.changeText =
        "0000002\x1F"
        "00x0003\x1F"
        "0000001\x1F\x1E";
    const LoadResult result = load(parts);
    expectStatus(result, LoadStatus::DamagedChangeBlock, MessageKind::Information);
    ASSERT_TRUE(result.usable());
    EXPECT_EQ(result.directory->residential.changes.entries(), (Changes{{2, kDeletion}}));
    EXPECT_EQ(storeRecords(result.directory->residential.store),
              expectedRecords(base, {{2, kDeletion}}));
}

// A header image whose letters are set directly, bypassing setFormatLetters.
DirectoryHeader headerWithLetters(std::uint8_t format, std::uint8_t check) {
    // Works on a copy of the sample header's bytes and builds a header from it, which allows
    // letter pairs that disagree.
    DirectoryHeader::Image image = test::sampleHeader().image();
    image[format::header::kFormatLetter] = format;
    image[format::header::kCheckLetter] = check;
    return DirectoryHeader(image);
}

TEST(LoaderTest, FatalHeaderConditions) {
    DirectoryFileParts good;
    good.residentialBase = baseTextOf(people(2));
    const test::DirectoryFileImage image = test::buildDirectoryFile(good);
    // X, the offset of the change block, is the 32-bit number at the start of the file, and Y
    // stands 8 bytes before that block. The cases below overwrite one of the two in an otherwise
    // good file.
    const std::size_t x = image.changeBlockOffset;
    const auto patched = [&image](std::size_t offset, std::uint32_t value) {
        Bytes bytes = image.bytes;
        writeLe32(bytes.data() + offset, value);
        return bytes;
    };
    const auto imageWith = [&good](const DirectoryHeader& header) {
        DirectoryFileParts parts = good;
        parts.header = header;
        return test::buildDirectoryFile(parts).bytes;
    };
    constexpr LoadStatus damaged = LoadStatus::DamagedHeader;
    struct Case {
        const char* name;
        Bytes bytes;
        LoadStatus status;
    };
    // Letters that disagree count as damage, while two equal letters of another format count as an
    // unsupported one. Of the offsets, an X of 7 leaves no room for the 8 bytes in front of the
    // change block, 0x80000000 is negative as a signed 32-bit number, and 0xFFFFFFFF is -1. An X
    // one past the file's size is already too far.
    const Case cases[] = {
        {"check letter differs", imageWith(headerWithLetters('A', 'B')), damaged},
        {"other format letter, same check letter", imageWith(headerWithLetters('B', 'B')),
         LoadStatus::UnsupportedFormat},
        {"empty file", Bytes{}, damaged},
        {"three bytes", Bytes{1, 2, 3}, damaged},
        {"X beyond the end", patched(0, static_cast<std::uint32_t>(image.bytes.size() + 1)),
         damaged},
        {"X negative", patched(0, 0x80000000U), damaged},
        {"X below the trailer", patched(0, 7), damaged},
        {"Y negative", patched(x - 8, 0xFFFFFFFFU), damaged},
        {"Y puts the header before the file", patched(x - 8, static_cast<std::uint32_t>(x - 735)),
         damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult result = loadImage(c.bytes);
        expectStatus(result, c.status, MessageKind::Error);
        EXPECT_TRUE(result.fatal());
        EXPECT_FALSE(result.usable());
    }
}

// Damage in the base is fatal, unlike damage in the change block: there is nothing to fall back
// on, so no directory is given even when just one table is hit.
TEST(LoaderTest, DamagedBaseData) {
    DirectoryFileParts good;
    good.residentialBase = baseTextOf(people(40));
    good.organisationBase = baseTextOf({test::recordText({"1", "Org"})});
    good.changeText = changeTextOf({{1, kDeletion}});
    const test::DirectoryFileImage image = test::buildDirectoryFile(good);
    const std::size_t res = image.residentialBlock;
    const std::size_t org = image.organisationBlock;
    const auto patched = [&image](std::size_t offset, std::uint32_t value) {
        Bytes bytes = image.bytes;
        writeLe32(bytes.data() + offset, value);
        return bytes;
    };
    const auto withParts = [&good](auto change) {
        DirectoryFileParts parts = good;
        change(parts);
        return test::buildDirectoryFile(parts).bytes;
    };
    Bytes garbled = image.bytes;
    // Starts past the block's two 4-byte sizes and ends before the organisation block, so the
    // sizes still read well and the fault lies in the packed stream alone.
    for (std::size_t i = res + 10; i < org - 4; i += 2) {
        garbled[i] ^= 0x3C;
    }
    // A block begins with its plain size, followed 4 bytes later by its packed size. The cases
    // shift these real values, so they miss by a known amount.
    const std::uint32_t resPlain = readLe32(&image.bytes[res]);
    const std::uint32_t orgPacked = readLe32(&image.bytes[org + 4]);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The plain size must match what the stream unpacks to exactly, as one byte either way is
    // damage. In the last case 65530 letters and the separator make 65531 bytes; the restored
    // first byte and the 5-byte header bring the record to 65537, more than a 2-byte length can
    // hold. A stamp that differs is fatal here, though in the change block it is mere information.
    const Case cases[] = {
        {"base stamp differs", patched(format::kBaseDataOffset, good.versionStamp ^ 1)},
        {"garbage stream", garbled},
        {"plain size one more", patched(res, resPlain + 1)},
        {"plain size one less", patched(res, resPlain - 1)},
        {"plain size negative", patched(res, 0xFFFFFFF0U)},
        {"plain size beyond any deflate ratio", patched(res, 0x7FFFFFF0U)},
        {"packed size beyond the file", patched(org + 4, orgPacked + 1000)},
        {"packed size negative", patched(org + 4, 0x80000000U)},
        {"store reserve negative",
         withParts([](DirectoryFileParts& s) { s.header.setStoreReserve(-1); })},
        {"store reserve too large",
         withParts([](DirectoryFileParts& s) { s.header.setStoreReserve(0x7FFFFFFF); })},
        {"last record without unit separator",
         withParts([](DirectoryFileParts& s) { s.organisationBase.pop_back(); })},
        {"record too long for the store", withParts([](DirectoryFileParts& s) {
             s.residentialBase += std::string(65530, 'z') + "\x1F";
         })},
    };
    // Several cases damage one table and leave the other whole, so a walk of the whole one may
    // well succeed. The check at the end of the loop therefore asks that not both walks reach
    // their end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult result = loadImage(c.bytes);
        expectStatus(result, LoadStatus::DamagedBase, MessageKind::Error);
        EXPECT_TRUE(result.fatal());
        EXPECT_FALSE(result.usable());
        // A walk to the end finds the same damage.
        EXPECT_FALSE(walkedRecords(c.bytes, TableKind::Residential) &&
                     walkedRecords(c.bytes, TableKind::Organisation));
    }
}

// The text is 1 + 65528 + 1 = 65530 bytes, and with the 5-byte header the record reaches 65535,
// the largest value of its 2-byte length. baseTextOf drops the leading \x01, so finding it again
// in the store also shows that the loader restores it.
TEST(LoaderTest, LongestBaseRecordFits) {
    const std::string longest = "\x01" + std::string(65528, 'z') + "\x1F";  // record length 65535
    DirectoryFileParts parts;
    parts.residentialBase = baseTextOf({longest});
    const LoadResult result = load(parts);
    ASSERT_TRUE(result.usable());
    EXPECT_EQ(storeRecords(result.directory->residential.store), (Records{{1, longest}}));
}

TEST(LoaderTest, LoadsFromFileAndNamesThePathAsGiven) {
    test::TempDir dir;
    DirectoryFileParts parts;
    parts.residentialBase = baseTextOf(people(5));
    parts.changeText = changeTextOf({{2, kDeletion}});
    // A stamp one too high makes the load end with a message while the directory stays usable. The
    // deletion of record 2 is dropped with the block, so five records are expected.
    parts.changeStamp = parts.versionStamp + 1;
    const Bytes bytes = test::buildDirectoryFile(parts).bytes;
    const std::filesystem::path file = dir.write("Town.qd", bytes);

    const LoadResult result = loadDirectory(file);
    expectStatus(result, LoadStatus::VersionMismatch, MessageKind::Information);
    EXPECT_EQ(result.shownPath, file.string());
    ASSERT_TRUE(result.usable());
    EXPECT_EQ(storeRecords(result.directory->residential.store), expectedRecords(people(5), {}));

    // A missing file is neither usable nor fatal and carries no message. A caller that tests
    // fatal() alone would go on without a directory, so usable() is the check that counts.
    const LoadResult missing = loadDirectory(dir.path() / "Other.qd");
    expectStatus(missing, LoadStatus::MissingFile, MessageKind::None);
    EXPECT_FALSE(missing.usable());
    EXPECT_FALSE(missing.fatal());
}

TEST(LoaderTest, UnreadableFileGivesTheSystemsError) {
    test::TempDir dir;
    const LoadResult result = loadDirectory(dir.path());  // a folder, not a file
    EXPECT_EQ(result.status, LoadStatus::CannotOpen);
    EXPECT_EQ(result.kind, MessageKind::Error);
    EXPECT_EQ(result.reason.kind, FailureKind::NotRegularFile) << result.reason;
    EXPECT_EQ(result.reason.path, dir.path());
    EXPECT_EQ(result.shownPath, dir.path().string());
    // Failing to open is an error with a message, yet not a fatal one: here too fatal() is false
    // although there is no directory.
    EXPECT_FALSE(result.usable());
    EXPECT_FALSE(result.fatal());
}

}  // namespace
}  // namespace qd
