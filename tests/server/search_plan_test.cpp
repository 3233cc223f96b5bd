// How a server search reads a town table, from what the table's census says: skipped only when
// a census shows a piece missing or held too rarely, narrowed by rare pieces only when the census
// counted them, and a store-order probe before the trigram index only where it costs less.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/search_plan.h"

namespace qd::server {
namespace {

constexpr std::int64_t kRecords = 1'000'000;

TableCensusQuery query(std::vector<std::vector<std::string>> words, bool trigram) {
    TableCensusQuery table;
    table.records = kRecords;
    table.words = std::move(words);
    for (const auto& word : table.words) {
        for (const std::string& piece : word) {
            table.pieces.push_back({piece, 1});
        }
    }
    table.trigram = trigram;
    return table;
}

struct PlanCase {
    const char* name;
    TableCensusQuery table;
    CensusAnswer answer;
    Scan scan;
    std::vector<std::string> rare;
};

class PlanTableTest : public testing::TestWithParam<PlanCase> {};

TEST_P(PlanTableTest, ChoosesTheScan) {
    const PlanCase& c = GetParam();
    const TablePlan plan = planTable(c.table, c.answer);
    EXPECT_EQ(plan.scan, c.scan);
    EXPECT_EQ(plan.rare, c.rare);
}

const TableCensusQuery kNumberSign = query({{"№"}}, false);
const TableCensusQuery kWithTrigram = query({{"ив", "ива", "ва"}}, true);

INSTANTIATE_TEST_SUITE_P(
    Census, PlanTableTest,
    testing::Values(
        // Without a census nothing is skipped or narrowed, whatever it would hold.
        PlanCase{"NoCensusNoTrigram", kNumberSign, {false, {}}, Scan::StoreOrder, {}},
        PlanCase{"NoCensusTrigram", kWithTrigram, {false, {}}, Scan::Trigrams, {}},
        PlanCase{"PieceMissing", kNumberSign, {true, {}}, Scan::Skip, {}},
        PlanCase{"OnePieceOfSeveralMissing",
                 kWithTrigram,
                 {true, {{"ив", 5000}, {"ва", 9000}}},
                 Scan::Skip,
                 {}},
        PlanCase{"RarePiece", kNumberSign, {true, {{"№", 20'000}}}, Scan::RarePieces, {"№"}},
        PlanCase{"CommonPiece", kNumberSign, {true, {{"№", 20'001}}}, Scan::StoreOrder, {}},
        PlanCase{"TrigramBeforeRarePieces",
                 kWithTrigram,
                 {true, {{"ив", 10}, {"ива", 10}, {"ва", 10}}},
                 Scan::Trigrams,
                 {}}),
    [](const testing::TestParamInfo<PlanCase>& info) { return info.param.name; });

TEST(ProbeRowsTest, ReadsInStoreOrderOnlyWhereTheIndexWouldHandBackMore) {
    // A common word: 2000 rows should hold the limit's matches twice over, the index would hand
    // back 470 000.
    const TablePlan common =
        planTable(query({{"ов", "ова", "ва"}}, true),
                  {true, {{"ов", 600'000}, {"ова", 470'000}, {"ва", 500'000}}});
    EXPECT_EQ(probeRows(common, kRecords, 1), 4255);
    // Earlier probes found a thousandth of what they expected: the index costs less.
    EXPECT_EQ(probeRows(common, kRecords, 0.001), 0);
    // A rare word: its index rows cost less than any probe.
    const TablePlan rare =
        planTable(query({{"куз", "узн"}}, true), {true, {{"куз", 5000}, {"узн", 3000}}});
    EXPECT_EQ(probeRows(rare, kRecords, 1), 0);
    // Two common words that few records hold together ask for more rows than the index's.
    const TablePlan together =
        planTable(query({{"лен", "ле"}, {"12"}}, true),
                  {true, {{"лен", 40'000}, {"ле", 600'000}, {"12", 110'000}}});
    EXPECT_EQ(probeRows(together, kRecords, 1), 0);
    // A probe never reads past the table.
    EXPECT_EQ(probeRows(common, 3000, 1), 3000);
}

}  // namespace
}  // namespace qd::server
