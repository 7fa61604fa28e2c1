/*
 * Checks how planShards splits a test run into shards, and how the times file and the shard choice
 * are read from text. A table of cases runs through one parameterized body, which works out the
 * expected loads by itself and checks rules that do not depend on the case, so a new case needs
 * only a row. Two further tests pin plans whose numbers can be traced by hand, and the readers get
 * both good input and input they must refuse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_shards.h"

using tallyra::test::planShards;
using tallyra::test::ShardPlan;
using tallyra::test::TestTimes;

namespace {

std::vector<std::string> namesFrom(char first, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(std::string("S.") + char(first + i));
    return names;
}

struct ShardPlanCase {
    const char* name;
    std::vector<std::string> tests;
    TestTimes times;
    int count;
};

void PrintTo(const ShardPlanCase& c, std::ostream* out) { *out << c.name; }

class ShardPlanShape : public ::testing::TestWithParam<ShardPlanCase> {};

// Whatever the tests and times: every test in one shard only, each shard's seconds the sum of its
// tests', none above the mean by more than the longest test, the given order kept in each shard,
// and the same shards when the tests come in another order.
TEST_P(ShardPlanShape, EveryTestOnceAndNoShardFarAboveTheMean)
{
    const ShardPlanCase& c = GetParam();
    const ShardPlan plan = planShards(c.tests, c.times, c.count);
    // A count below 1 is expected to give one shard. A wrong size ends the test here, since the
    // loops below index both lists by shard and the mean divides by the number of shards.
    ASSERT_EQ(int(plan.tests.size()), std::max(c.count, 1));
    ASSERT_EQ(plan.seconds.size(), plan.tests.size());

    std::vector<double> named;
    // Only the tests of this run enter the median; times kept for tests that are gone are left
    // out.
    for (const auto& t : c.tests)
        if (c.times.contains(t))
            named.push_back(c.times.at(t));
    std::sort(named.begin(), named.end());
    // What an unmeasured test counts: the middle time, the mean of the two middle ones for an even
    // number, or 1 second with no times at all. SomeTestsUnmeasured has 10, 20 and 30, so its
    // other five tests count 20 each.
    const double unnamed = named.empty() ? 1.0
        : named.size() % 2               ? named[named.size() / 2]
                                         : (named[named.size() / 2 - 1] + named[named.size() / 2]) / 2;
    auto secondsOf = [&](const std::string& t) { return c.times.contains(t) ? c.times.at(t) : unnamed; };

    // A multiset, so a test placed in two shards shows as one entry too many, where a set would
    // hide it.
    std::multiset<std::string> placed;
    double total = 0, longest = 0;
    for (size_t s = 0; s < plan.tests.size(); ++s) {
        double sum = 0;
        for (const auto& t : plan.tests[s]) {
            placed.insert(t);
            sum += secondsOf(t);
            longest = std::max(longest, secondsOf(t));
        }
        EXPECT_NEAR(plan.seconds[s], sum, 1e-9) << "shard " << s;
        total += sum;
        // The given order within the shard.
        std::vector<size_t> at;
        for (const auto& t : plan.tests[s])
            at.push_back(size_t(std::find(c.tests.begin(), c.tests.end(), t) - c.tests.begin()));
        EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << "shard " << s;
    }
    EXPECT_EQ(placed, std::multiset<std::string>(c.tests.begin(), c.tests.end()));
    const double mean = total / double(plan.tests.size());
    // A shard that gets a test while it has the least time is not above the mean at that moment,
    // so it ends above it by that test at most. In OneLongAndManyShort the times sum to 180, the
    // mean of 4 shards is 45 and the limit is 45 + 150 = 195.
    for (size_t s = 0; s < plan.tests.size(); ++s)
        EXPECT_LE(plan.seconds[s], mean + longest + 1e-9) << "shard " << s << " of mean " << mean;

    std::vector<std::string> reversed(c.tests.rbegin(), c.tests.rend());
    const ShardPlan again = planShards(reversed, c.times, c.count);
    for (size_t s = 0; s < plan.tests.size(); ++s) {
        // Sorted copies, because the order within a shard follows the input and only its members
        // must agree. EqualTimes needs ties broken by something other than position: dealt out by
        // position, shard 1 would get S.b, S.e and S.h one way and S.i, S.f and S.c the other.
        std::vector<std::string> a = plan.tests[s], b = again.tests[s];
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b) << "shard " << s << " hangs on the order the tests came in";
    }
}

TestTimes timesOf(const std::vector<std::string>& tests, const std::vector<double>& seconds)
{
    TestTimes times;
    // Stops at the shorter list, so names past the last time stay unmeasured: eight names with
    // three times leave S.d to S.h without one.
    for (size_t i = 0; i < tests.size() && i < seconds.size(); ++i)
        times[tests[i]] = seconds[i];
    return times;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShardPlanShape,
    ::testing::Values(
        ShardPlanCase{"EqualTimes", namesFrom('a', 10), timesOf(namesFrom('a', 10), std::vector<double>(10, 2.0)), 3},
        ShardPlanCase{"OneLongAndManyShort", namesFrom('a', 12),
                      timesOf(namesFrom('a', 12), {150, 2, 3, 1, 4, 2, 5, 1, 1, 3, 2, 6}), 4},
        ShardPlanCase{"LongTestsLast", namesFrom('a', 9), timesOf(namesFrom('a', 9), {1, 1, 1, 1, 1, 40, 50, 60, 70}),
                      3},
        ShardPlanCase{"NoTimes", namesFrom('a', 7), {}, 3},
        ShardPlanCase{"SomeTestsUnmeasured", namesFrom('a', 8), timesOf(namesFrom('a', 8), {10, 20, 30}), 3},
        ShardPlanCase{"TimesOfTestsGone", namesFrom('a', 4), timesOf(namesFrom('a', 8), {1, 1, 1, 1, 500, 500, 500}),
                      2},
        ShardPlanCase{"MoreShardsThanTests", namesFrom('a', 3), timesOf(namesFrom('a', 3), {3, 2, 1}), 5},
        ShardPlanCase{"OneShard", namesFrom('a', 5), timesOf(namesFrom('a', 5), {5, 4, 3, 2, 1}), 1},
        ShardPlanCase{"NoTests", {}, {}, 4}),
    [](const ::testing::TestParamInfo<ShardPlanCase>& i) { return std::string(i.param.name); });

// Longest first into the shard with the least time so far: the six tests below split 9 and 9,
// where taking them in turn gives 10 and 8.
TEST(ShardPlan, LongestFirstIntoTheLeastLoadedShard)
{
    const std::vector<std::string> tests = {"S.a", "S.b", "S.c", "S.d", "S.e", "S.f"};
    // S.a (5) opens shard 0 and S.b (4) shard 1; S.c (3) joins the 4 to make 7, S.d (3) the 5 to
    // make 8, S.e (2) the 7 to make 9, and S.f (1) the 8 to make 9.
    const ShardPlan plan = planShards(tests, timesOf(tests, {5, 4, 3, 3, 2, 1}), 2);
    EXPECT_EQ(plan.tests[0], (std::vector<std::string>{"S.a", "S.d", "S.f"}));
    EXPECT_EQ(plan.tests[1], (std::vector<std::string>{"S.b", "S.c", "S.e"}));
    EXPECT_EQ(plan.seconds, (std::vector<double>{9, 9}));
}

// A test added since the times were measured counts as their median, not as nothing: the three
// new tests spread instead of piling onto the shard of the short measured one.
TEST(ShardPlan, AnUnmeasuredTestCountsAsTheMedian)
{
    const std::vector<std::string> tests = {"S.long", "S.mid", "S.short", "S.new1", "S.new2", "S.new3"};
    const TestTimes times = {{"S.long", 30}, {"S.mid", 20}, {"S.short", 10}};
    const ShardPlan plan = planShards(tests, times, 3);
    // The median of 30, 20 and 10 is 20, so the six tests sum to 120. The 30 opens one shard, the
    // four tests of 20 fill the other two to 40 each, and the 10 joins the 30.
    EXPECT_EQ(plan.seconds, (std::vector<double>{40, 40, 40}));
    for (const auto& shard : plan.tests)
        EXPECT_LE(
            std::count_if(shard.begin(), shard.end(), [](const std::string& t) { return t.starts_with("S.new"); }), 2);
}

TEST(TestTimesFile, ReadsSecondsAndNamesAndSkipsComments)
{
    std::istringstream in("# measured\n"
                          "\n"
                          "12.5 Suite.Test\n"
                          "0 Prefix/Suite.Test/0\r\n"
                          "3 Suite.Other  \n"
                          "# end\n");
    std::string error;
    const auto times = tallyra::test::readTestTimes(in, &error);
    ASSERT_TRUE(times) << error;
    EXPECT_EQ(*times, (TestTimes{{"Suite.Test", 12.5}, {"Prefix/Suite.Test/0", 0}, {"Suite.Other", 3}}));
}

TEST(TestTimesFile, ALineOfAnotherFormIsNamed)
{
    for (const char* line : {"abc Suite.Test", "1.5", "1.5 Suite.Test extra", "-1 Suite.Test", "nan Suite.Test",
                             "inf Suite.Test", "1.5x Suite.Test", "2 Suite.Twice"}) {
        SCOPED_TRACE(line);
        std::istringstream in(std::string("# times\n2 Suite.Twice\n") + line + "\n");
        std::string error;
        EXPECT_FALSE(tallyra::test::readTestTimes(in, &error));
        EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    }
}

TEST(ShardChoice, ReadsTheNumberAndTheCount)
{
    struct Row {
        const char* text;
        std::optional<std::pair<int, int>> expected;
    };
    // The text counts shards from 1 and the index from 0, so "16/16" is the last shard, index 15.
    // A number below 1 or above the count is refused.
    for (const Row& row : std::vector<Row>{{"3/12", std::pair{2, 12}},
                                           {"1/1", std::pair{0, 1}},
                                           {"16/16", std::pair{15, 16}},
                                           {"0/3", std::nullopt},
                                           {"4/3", std::nullopt},
                                           {"3", std::nullopt},
                                           {"a/3", std::nullopt},
                                           {"3/0", std::nullopt},
                                           {"2/3x", std::nullopt},
                                           {"-1/3", std::nullopt},
                                           {"/3", std::nullopt},
                                           {"", std::nullopt}}) {
        SCOPED_TRACE(row.text);
        const auto choice = tallyra::test::parseShardChoice(row.text);
        ASSERT_EQ(choice.has_value(), row.expected.has_value());
        if (choice) {
            EXPECT_EQ(choice->index, row.expected->first);
            EXPECT_EQ(choice->count, row.expected->second);
        }
    }
}

} // namespace
