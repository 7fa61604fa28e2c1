/*
 * Balances tests over shards in two steps: a stream of timing lines becomes a map from test name
 * to seconds, and a greedy pass then hands out the tests by weight. A separate parser turns a
 * one-based shard choice into the zero-based index that fits the plan's vectors. The functions
 * share no state, and both parsers return nullopt on bad input instead of a partial result.
 */
#include "support/test_shards.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <utility>

namespace tallyra::test {

namespace {

// Takes a copy because it sorts. The fallback of 1.0 gives untimed tests weight: at 0 the totals
// would never grow and every test would land in shard 0.
double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 1.0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

} // namespace

std::optional<TestTimes> readTestTimes(std::istream& in, std::string* error)
{
    TestTimes times;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // A CRLF file leaves '\r' on each line, so a blank line would not count as empty and would
        // be rejected.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        std::istringstream fields(line);
        std::string seconds, name, rest;
        fields >> seconds >> name >> rest;
        double value = 0;
        const auto [end, fault] = std::from_chars(seconds.data(), seconds.data() + seconds.size(), value);
        // Comparing end rejects trailing characters, as in "1.5s"; isfinite is needed because
        // from_chars also accepts "inf" and "nan".
        if (fault != std::errc() || end != seconds.data() + seconds.size() || !std::isfinite(value) || value < 0
            || name.empty() || !rest.empty() || times.contains(name)) {
            if (error)
                *error =
                    "line " + std::to_string(number) + " is not \"<seconds> <test>\" of a test named once: " + line;
            return std::nullopt;
        }
        times.emplace(std::move(name), value);
    }
    return times;
}

ShardPlan planShards(const std::vector<std::string>& tests, const TestTimes& times, int count)
{
    // With no shards, min_element would have no element to point at and the write below would be
    // out of range.
    count = std::max(count, 1);
    std::vector<double> named;
    for (const auto& test : tests)
        if (const auto it = times.find(test); it != times.end())
            named.push_back(it->second);
    const double unnamed = medianOf(named);

    // Longest first; equals by name, so the plan does not hang on the order given.
    std::vector<std::pair<double, size_t>> order;
    for (size_t i = 0; i < tests.size(); ++i) {
        const auto it = times.find(tests[i]);
        order.emplace_back(it == times.end() ? unnamed : it->second, i);
    }
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first > b.first;
        return tests[a.second] < tests[b.second];
    });

    ShardPlan plan;
    plan.seconds.assign(count, 0.0);
    std::vector<int> shardOf(tests.size(), 0);
    for (const auto& [seconds, i] : order) {
        // Times 5, 4, 3, 3 over two shards go to 0, 1, 1, 0, for totals of 8 and 7.
        const int least = int(std::min_element(plan.seconds.begin(), plan.seconds.end()) - plan.seconds.begin());
        shardOf[i] = least;
        plan.seconds[least] += seconds;
    }
    plan.tests.assign(count, {});
    for (size_t i = 0; i < tests.size(); ++i)
        plan.tests[shardOf[i]].push_back(tests[i]);
    return plan;
}

std::optional<ShardChoice> parseShardChoice(std::string_view text)
{
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    int number = 0, count = 0;
    const std::string_view first = text.substr(0, slash), second = text.substr(slash + 1);
    const auto a = std::from_chars(first.data(), first.data() + first.size(), number);
    const auto b = std::from_chars(second.data(), second.data() + second.size(), count);
    // Both numbers must use up their whole part, so "1/2/3" fails, as do "0/4" and "5/4" by range.
    if (a.ec != std::errc() || a.ptr != first.data() + first.size() || b.ec != std::errc()
        || b.ptr != second.data() + second.size() || count < 1 || number < 1 || number > count)
        return std::nullopt;
    return ShardChoice{number - 1, count};
}

} // namespace tallyra::test
