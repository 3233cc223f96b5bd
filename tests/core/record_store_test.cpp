/*
 * Checks the record store, the page buffer and the scrambles against plain models computed in the
 * tests themselves. Store edits are replayed on a list of numbers and texts, from which the
 * expected positions follow, as records lie back to back and positions count from 1. The page
 * buffer is filled with a pattern that can be recomputed for any byte, and the scrambles are
 * compared with a second copy of the random generator.
 */
#include "store/record_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/test_files.h"
#include "store/directory_header.h"
#include "store/format.h"
#include "store/page_buffer.h"
#include "store/scramble.h"

namespace qd {
namespace {

using test::Bytes;

// The generator written out once more, to check the scrambles against.
std::vector<std::uint8_t> draws(std::uint32_t seed, std::uint32_t range, std::size_t count) {
    std::vector<std::uint8_t> values;
    std::uint32_t state = seed;
    for (std::size_t i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps at 2^32, which is part of the generator. The state steps
        // before the first draw, so the seed itself is not drawn from.
        state = state * 134775813U + 1U;
        // The upper half of the 64-bit product scales the state to 0 up to range - 1. From seed 0
        // with range 256 the first states are 1 and 134775814, which give 0 and 8.
        values.push_back(static_cast<std::uint8_t>((std::uint64_t{state} * range) >> 32));
    }
    return values;
}

// Walks the store by nextPosition and writes each record as number:text, with the framing bytes
// kept in the text. The last step must land past length(), which ends the loop; an empty store
// gives an empty list.
std::vector<std::string> recordsOf(const RecordStore& store) {
    std::vector<std::string> records;
    for (std::size_t p = 1; p <= store.length(); p = store.nextPosition(p)) {
        const auto record = store.recordAt(p);
        records.push_back(std::to_string(record->number) + ":" + std::string(record->text));
    }
    return records;
}

TEST(RecordStoreTest, AppendReplaceRemoveKeepRecordsBackToBack) {
    RecordStore store;
    // Positions follow from the sizes: 5 header bytes and 5 of text make 10, so the second record
    // starts at 11; its 5 + 7 bytes put the third at 23.
    EXPECT_EQ(store.append(1, "\x01one\x1F"), 1U);
    EXPECT_EQ(store.append(7, "\x01seven\x1F"), 11U);
    EXPECT_EQ(store.append(0xFFFFFF, "\x01last\x1F"), 23U);
    EXPECT_EQ(store.bytes()[0], 1);
    EXPECT_EQ(store.bytes()[3], 10);  // record length includes the 5 header bytes
    EXPECT_EQ(store.countRecords(), 3U);

    ASSERT_TRUE(store.replaceText(11, "\x01seventy-seven\x1F"));
    EXPECT_EQ(recordsOf(store),
              (std::vector<std::string>{"1:\x01one\x1F", "7:\x01seventy-seven\x1F",
                                        "16777215:\x01last\x1F"}));
    ASSERT_TRUE(store.remove(1));
    EXPECT_EQ(recordsOf(store),
              (std::vector<std::string>{"7:\x01seventy-seven\x1F", "16777215:\x01last\x1F"}));
    EXPECT_FALSE(store.remove(2));
    EXPECT_FALSE(store.replaceText(store.length() + 1, "\x01x\x1F"));
}

TEST(RecordStoreTest, RecordAtRejectsPositionsOutsideTheRecords) {
    RecordStore store;
    // The literal is split after \x01 because a, b and c are hex digits and would otherwise be
    // read as part of the escape.
    store.append(1,
                 "\x01"
                 "abc\x1F");
    // The store holds one record of 10 bytes. Positions start at 1, so 0 is before it, 6 is the
    // first byte of its text and 11 is past its end.
    for (const std::size_t position : {std::size_t{0}, std::size_t{6}, store.length() + 1}) {
        EXPECT_FALSE(store.recordAt(position)) << position;
    }
    store.data()[3] = 200;  // a length beyond the store
    EXPECT_FALSE(store.recordAt(1));
    store.data()[3] = 4;  // shorter than the record header
    EXPECT_FALSE(store.recordAt(1));
}

TEST(RecordStoreTest, GrowsByTheGrowthStepWhenTheLengthWouldReachTheCapacity) {
    RecordStore store;
    store.setCapacity(20);
    store.append(1,
                 "\x01"
                 "abcdef\x1F");  // 13 bytes; the check of 8 + 8 stays below 20
    EXPECT_EQ(store.capacity(), 20U);
    // Growth starts when length plus room reaches the capacity; 13 + 6 = 19 stays below 20.
    store.ensureRoom(6);
    EXPECT_EQ(store.capacity(), 20U);
    store.ensureRoom(7);  // 13 + 7 reaches the capacity
    EXPECT_EQ(store.capacity(), 13 + format::kStoreGrowthStep);
    store.ensureRoom(format::kStoreGrowthStep);
    EXPECT_GT(store.capacity(), 13 + format::kStoreGrowthStep);
    EXPECT_EQ(store.bytes()[6], 'a');  // the bytes survive the growth
}

// Edits anywhere in the store, growing and shrinking records, deleting and appending, against a
// plain list of the records: every record must stay at the position the lengths before it give,
// whichever side of an edit the store moves in memory.
TEST(RecordStoreTest, EditsAnywhereKeepEveryRecordAtItsPosition) {
    std::mt19937 random(7);
    std::vector<std::pair<std::uint32_t, std::string>> model;
    RecordStore store;
    auto textOfLength = [&](std::size_t length) {
        std::string text = "\x01";
        for (std::size_t i = 0; i < length; ++i) {
            text += static_cast<char>('a' + random() % 26);
        }
        return text + "\x1F";
    };
    for (std::uint32_t number = 1; number <= 300; ++number) {
        model.emplace_back(number, textOfLength(random() % 40));
        store.append(number, model.back().second);
    }
    // Positions are added up from the model alone, not asked of the store. An index equal to the
    // model's size gives the position where the next record would be appended, one past the
    // store's length.
    auto positionOf = [&](std::size_t index) {
        std::size_t position = 1;
        for (std::size_t i = 0; i < index; ++i) {
            position += model[i].second.size() + format::kRecordHeaderSize;
        }
        return position;
    };
    for (int step = 0; step < 3000 && !model.empty(); ++step) {
        // Mostly near either end, where the two ways of moving differ most.
        const std::size_t index =
            step % 3 == 0   ? random() % model.size()
            : step % 3 == 1 ? random() % std::min<std::size_t>(5, model.size())
                            : model.size() - 1 - random() % std::min<std::size_t>(5, model.size());
        const std::size_t position = positionOf(index);
        switch (random() % 8) {
            case 0:
                ASSERT_TRUE(store.remove(position));
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(index));
                break;
            case 1:
                model.emplace_back(model.back().first + 1, textOfLength(random() % 40));
                EXPECT_EQ(store.append(model.back().first, model.back().second),
                          positionOf(model.size() - 1));
                break;
            default:
                // On every fiftieth step a replacement may run to 2999 letters instead of the
                // usual 39, so that the records around it have to move much further.
                model[index].second = textOfLength(random() % (step % 50 == 0 ? 3000 : 40));
                ASSERT_TRUE(store.replaceText(position, model[index].second));
        }
        ASSERT_EQ(store.length(), positionOf(model.size()) - 1) << step;
    }
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < model.size(); ++i) {
        const auto record = store.recordAt(positionOf(i));
        ASSERT_TRUE(record) << i;
        EXPECT_EQ(record->number, model[i].first);
        expected.push_back(std::to_string(model[i].first) + ":" + model[i].second);
    }
    EXPECT_EQ(recordsOf(store), expected);
}

// Sizes on both sides of the huge page, in the order a store lives through them: populated ahead
// of writing and filled by loading, grown by editing (several buffers at once, so that some growth
// cannot stay in place), shrunk again.
TEST(PageBufferTest, KeepsItsBytesThroughGrowthShrinkingAndMoves) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    auto patternAt = [](std::size_t i, int salt) {
        return static_cast<std::uint8_t>(i * 7 + salt);
    };
    std::vector<PageBuffer> buffers(3);
    std::size_t filled = 0;
    for (const std::size_t size :
         {std::size_t{1000}, 3 * kMiB, 5 * kMiB + 3, 41 * kMiB, 6 * kMiB, kMiB, std::size_t{10}}) {
        for (std::size_t b = 0; b < buffers.size(); ++b) {
            buffers[b].resize(size);
            ASSERT_EQ(buffers[b].size(), size);
            // Only the bytes that both the old and the new size cover must survive. A stride of
            // 4093, just under 4096, samples a shifting offset from one 4 KiB block to the next.
            for (std::size_t i = 0; i < std::min(filled, size); i += 4093) {
                ASSERT_EQ(buffers[b].data()[i], patternAt(i, static_cast<int>(b)))
                    << size << " " << i;
            }
            for (std::size_t i = 0; i < size; ++i) {
                buffers[b].data()[i] = patternAt(i, static_cast<int>(b));
            }
            // Populating from an unaligned start must leave every byte as it was.
            populateForWriting({buffers[b].data() + 3, size / 2});
        }
        // The next round's check reads these bytes after populateForWriting has touched them,
        // which is how damage done by it would be noticed.
        filled = size;
    }
    PageBuffer moved = std::move(buffers[0]);
    EXPECT_EQ(buffers[0].size(), 0U);
    EXPECT_EQ(moved.data()[9], patternAt(9, 0));
    moved.resize(0);
    EXPECT_EQ(moved.data(), nullptr);
}

TEST(ScrambleTest, HeaderScrambleSparesFirstAndLastByteAndUndoesItself) {
    const DirectoryHeader header = test::sampleHeader();
    const DirectoryHeader::Image scrambled = header.scrambled();
    // One draw for each byte from index 1 to 734, so byte i pairs with draw i - 1 and the ends at
    // 0 and 735 use up none.
    const std::vector<std::uint8_t> key = draws(format::kHeaderSeed, format::kHeaderDrawRange, 734);
    for (std::size_t i = 1; i < 735; ++i) {
        ASSERT_EQ(scrambled[i], header.image()[i] ^ key[i - 1]) << i;
    }
    EXPECT_EQ(scrambled[0], 'A');
    EXPECT_EQ(scrambled[735], header.image()[735]);
    EXPECT_EQ(DirectoryHeader::fromScrambled(scrambled), header);
}

TEST(ScrambleTest, HeaderFieldsRoundTrip) {
    DirectoryHeader header = test::sampleHeader();
    header.setCaption(std::string(60, 'c'));
    header.setRestoreMark(format::kDefaultRestoreMark);
    header.setColumnWidth(TableKind::Organisation, 8, 77);
    const DirectoryHeader back = DirectoryHeader::fromScrambled(header.scrambled());
    EXPECT_EQ(back.caption(), std::string(50, 'c'));
    EXPECT_EQ(back.restoreMark(), "Abonix_Uni");
    EXPECT_EQ(back.columnWidth(TableKind::Organisation, 8), 77);
    EXPECT_EQ(back.fieldSet(TableKind::Organisation), 0xFF);
    EXPECT_TRUE(back.isIntact());
}

TEST(ScrambleTest, SparseScrambleTouchesStartThenEveryStrideButNeverTheLastByte) {
    struct Case {
        TableKind table;
        std::size_t size;
        std::vector<std::size_t> touched;  // 1-based positions
    };
    const auto every = [](std::size_t from, std::size_t below, std::size_t step) {
        std::vector<std::size_t> positions;
        for (std::size_t p = from; p < below; p += step) {
            positions.push_back(p);
        }
        return positions;
    };
    // The steps listed match the size divided by 97 for residential blocks and by 137 for
    // organisations, rounded down: 1000 / 97 gives 10 and 5000 / 137 gives 36. Smaller blocks get
    // a step of zero and stay untouched. For 990 bytes the positions run 20, 30 and on to 980,
    // since 990 is the last byte.
    const Case cases[] = {
        {TableKind::Residential, 20, {}},
        {TableKind::Residential, 96, {}},  // stride zero
        {TableKind::Residential, 97, every(20, 97, 1)},
        {TableKind::Residential, 1000, every(20, 1000, 10)},
        {TableKind::Residential, 970 + 20, every(20, 990, 10)},  // would land on the last byte
        {TableKind::Organisation, 136, {}},
        {TableKind::Organisation, 137, every(22, 137, 1)},
        {TableKind::Organisation, 5000, every(22, 5000, 36)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const bool residential = c.table == TableKind::Residential;
        const auto key = draws(residential ? format::kResidentialSeed : format::kOrganisationSeed,
                               format::kBlockDrawRange, c.touched.size());
        // A filler other than zero tells an exclusive or from a plain store of the key byte.
        Bytes expected(c.size, 0xC3);
        for (std::size_t i = 0; i < c.touched.size(); ++i) {
            expected[c.touched[i] - 1] ^= key[i];
        }
        Bytes block(c.size, 0xC3);
        scrambleBaseBlock(block, c.table);
        EXPECT_EQ(block, expected);
        EXPECT_EQ(block.back(), 0xC3);
        // The key restarts with each call, so a second pass cancels the first.
        scrambleBaseBlock(block, c.table);
        EXPECT_EQ(block, Bytes(c.size, 0xC3));
    }
}

TEST(ScrambleTest, ChangeMaskEverySeventhByteFromTheTwentieth) {
    for (const std::size_t size : {20, 21, 27, 28, 500}) {
        Bytes block(size, 0x00);
        maskChangeStream(block);
        for (std::size_t p = 1; p <= size; ++p) {
            // Position 20 is the first masked, then 27, 34 and so on, but not the last byte. So 20
            // bytes have none masked, 21 and 27 bytes only position 20, and 28 bytes both 20 and
            // 27.
            const bool masked = p >= 20 && (p - 20) % 7 == 0 && p < size;
            EXPECT_EQ(block[p - 1], masked ? format::kChangeMaskByte : 0) << size << " " << p;
        }
    }
}

}  // namespace
}  // namespace qd
