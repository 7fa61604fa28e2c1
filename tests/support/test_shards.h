#pragma once
// Splits a program's tests into shards of about the same running time, from a file of each test's
// measured seconds, so that no shard of a long folder runs much longer than the others.

#include <istream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra::test {

// Each test's measured seconds by its full name ("Suite.Test", "Prefix/Suite.Test/0").
using TestTimes = std::map<std::string, double, std::less<>>;

// Reads lines of "<seconds> <full test name>"; a line that is empty or starts with '#' is a
// comment. A line of any other form is an error, named with its number in *error.
std::optional<TestTimes> readTestTimes(std::istream& in, std::string* error);

// The tests of each of count shards (count >= 1; index 0 first), with the seconds each shard is
// planned to take. Every test lands in exactly one shard; the longest are placed first, each in the
// shard with the least time so far (the first of equals), so no shard exceeds the mean by more than
// its longest test. A test the times do not name (one added since they were measured) counts as the
// median of the named ones, 1 s when none is. The plan depends only on the names and the times, not
// on the order the tests come in; each shard keeps the tests in the order given.
struct ShardPlan {
    std::vector<std::vector<std::string>> tests;
    std::vector<double> seconds;
};
ShardPlan planShards(const std::vector<std::string>& tests, const TestTimes& times, int count);

// "3/12", the third of twelve shards: index 2, count 12; none when malformed or out of range.
struct ShardChoice {
    int index = 0;
    int count = 1;
};
std::optional<ShardChoice> parseShardChoice(std::string_view text);

} // namespace tallyra::test
