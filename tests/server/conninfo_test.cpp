// A connection string as the window remembers it: a password never kept, whatever form the string
// takes, and what libpq reads back from the result is the rest of what was given.

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <map>
#include <memory>
#include <string>

#include "server/conninfo.h"

namespace qd::server {
namespace {

// What libpq reads from a connection string: its keywords with values.
std::map<std::string, std::string> settings(const std::string& conninfo) {
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(conninfo.c_str(), nullptr), PQconninfoFree);
    std::map<std::string, std::string> values;
    for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
        if (option->val != nullptr) {
            values[option->keyword] = option->val;
        }
    }
    return values;
}

TEST(WithoutPassword, KeepsAStringWithoutPasswordAsGiven) {
    for (const std::string given :
         {"service=qd", "host=db.example dbname=qd user=qd_operator", "", "postgresql://db/qd"}) {
        EXPECT_EQ(withoutPassword(given), given);
    }
}

TEST(WithoutPassword, LeavesOutThePasswordOfEveryForm) {
    const std::map<std::string, std::string> rest{
        {"host", "db.example"}, {"dbname", "qd"}, {"user", "qd_operator"}};
    for (const std::string given : {
             "host=db.example dbname=qd user=qd_operator password=Секрет",
             "password='a b\\'c' host=db.example dbname=qd user=qd_operator",
             "postgresql://qd_operator:Секрет@db.example/qd",
             "postgresql://qd_operator@db.example/qd?password=Секрет",
         }) {
        const auto kept = withoutPassword(given);
        ASSERT_TRUE(kept) << given;
        EXPECT_EQ(kept->find("Секрет"), std::string::npos) << *kept;
        EXPECT_EQ(settings(*kept), rest) << *kept;
    }
}

TEST(WithoutPassword, QuotesValuesSoThatLibpqReadsThemBack) {
    const auto kept = withoutPassword("password=x application_name='окно \\'qd\\' \\\\1' host=''");
    ASSERT_TRUE(kept);
    EXPECT_EQ(settings(*kept), (std::map<std::string, std::string>{
                                   {"application_name", "окно 'qd' \\1"}, {"host", ""}}));
}

TEST(WithoutPassword, RefusesWhatIsNoConnectionString) {
    EXPECT_FALSE(withoutPassword("host"));
    EXPECT_FALSE(withoutPassword("nosuchkeyword=1"));
    EXPECT_FALSE(withoutPassword("host='unclosed"));
}

}  // namespace
}  // namespace qd::server
