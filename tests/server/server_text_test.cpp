// The LIKE pattern that a store-order scan tries before the expression: it must let through every
// record the expression matches, so LIKE's own signs are escaped and a word end takes no place.

#include <gtest/gtest.h>

#include <string>

#include "search/search_pattern.h"
#include "server/server_text.h"
#include "store/cp1251.h"

namespace qd::server {
namespace {

struct LikeCase {
    const char* name;
    const char* line;  // UTF-8, as typed into the search line
    const char* like;
};

class UniversalLikeTest : public testing::TestWithParam<LikeCase> {};

TEST_P(UniversalLikeTest, HoldsTheWordsInOrder) {
    const LikeCase& c = GetParam();
    EXPECT_EQ(universalLike(buildUniversalPattern(utf8ToCp1251(c.line))), c.like);
}

INSTANTIATE_TEST_SUITE_P(Lines, UniversalLikeTest,
                         testing::Values(LikeCase{"Words", "Иванов петр", "%иванов%петр%"},
                                         LikeCase{"WildcardAndWordEnd", "?в$а", "%_ва%"},
                                         LikeCase{"LeadingWordEndIsLiteral", "$ул", "%$ул%"},
                                         LikeCase{"LikeSigns", "5%_6\\", "%5\\%\\_6\\\\%"},
                                         LikeCase{"Empty", "", "%"}),
                         [](const testing::TestParamInfo<LikeCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace qd::server
