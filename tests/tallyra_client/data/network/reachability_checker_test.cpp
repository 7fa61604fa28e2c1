/*
 * Checks the polling loop of PollingReachabilityChecker on a virtual clock: it probes at once,
 * then again after each interval, and publishes an answer only when it differs from the one
 * before. The probes read from a fixed list, so each test knows which answer comes when.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/time/clock.h"
#include "data/network/reachability_checker.h"
#include "support/pump.h"

using namespace tallyra;

namespace {

// Answers each probe at once from a list (the last answer repeats).
class ListedProbes final : public PollingReachabilityChecker {
public:
    explicit ListedProbes(QList<bool> answers) : m_answers(std::move(answers)) {}
    int probes = 0;

    QCoro::Task<bool> hasInternetAccess() override
    {
        // The index stops at the last entry: with five answers the sixth probe reads index 4
        // again. The list must not be empty, as the index would then be -1.
        const bool answer = m_answers.at(std::min<qsizetype>(probes, m_answers.size() - 1));
        ++probes;
        co_return answer;
    }

private:
    QList<bool> m_answers;
};

class PollingChecker : public ::testing::Test {
protected:
    void start(QList<bool> answers)
    {
        checker = std::make_unique<ListedProbes>(std::move(answers));
        checker->listen([this](bool connected) { published.append(connected); });
        tallyra::test::settle();
    }
    void advance(int ms)
    {
        vc->advance(ms);
        tallyra::test::settle();
    }

    // Stands before the checker so that the clock is destroyed after it.
    ScopedVirtualClock vc;
    std::unique_ptr<ListedProbes> checker;
    QList<bool> published;
};

} // namespace

TEST_F(PollingChecker, ProbesAtOnceThenAfterEachIntervalAndPublishesOnlyChanges)
{
    start({true, true, false, false, true});
    EXPECT_EQ(checker->probes, 1);
    EXPECT_EQ(published, QList<bool>({true}));

    advance(PollingReachabilityChecker::kProbeIntervalMs - 1);
    EXPECT_EQ(checker->probes, 1) << "not before the interval";
    // The first step adds the one millisecond still missing, the other three a full interval each.
    // That makes four more probes, and the five answers hold three runs of equal values, hence
    // three publications.
    for (int i = 0; i < 4; ++i)
        advance(i == 0 ? 1 : PollingReachabilityChecker::kProbeIntervalMs);
    EXPECT_EQ(checker->probes, 5);
    EXPECT_EQ(published, QList<bool>({true, false, true}));
    EXPECT_EQ(vc->pendingTimers(), 1) << "the next probe waits";
}

TEST_F(PollingChecker, TheLoopEndsWhenTheCheckerGoesWhileItWaitsForTheNextProbe)
{
    start({true});
    ASSERT_EQ(vc->pendingTimers(), 1);
    // Destroying the checker must take its timer off the clock; a wait left there would resume in
    // an object that is gone.
    checker.reset();
    EXPECT_EQ(vc->pendingTimers(), 0) << "the wait ends with the checker";
    advance(10 * PollingReachabilityChecker::kProbeIntervalMs);
    EXPECT_EQ(published, QList<bool>({true})) << "nothing published after it went";
}
