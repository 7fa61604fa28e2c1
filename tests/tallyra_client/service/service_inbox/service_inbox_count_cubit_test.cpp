/*
 * Drives the poller of the inbox count against a fake inbox and a virtual clock, so a test decides
 * when a read is answered, refused or left waiting, and no thirty seconds really pass. Signing in
 * sends the first read, and moving the clock by one poll interval sends the next. In the expected
 * states the first number is the count and the second goes up by one with each answer taken,
 * starting over for a new user; a dropped answer or a failed read leaves the second number as it
 * was.
 */
#include <gtest/gtest.h>

#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "service/service_inbox/service_inbox_count_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "tallyra_client/service/service_inbox/service_inbox_fakes.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_inbox_count_tests {

// Stands in for the app controller: its changes tell the poller that the visibility moved.
class VisibilitySource : public Cubit<bool> {
public:
    // Starts visible, so a test that does not touch it polls from sign-in on.
    VisibilitySource() : Cubit(true) {}
    void set(bool visible) { emit(visible); }
};

class ServiceInboxCountCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_shared<VisibilitySource>();
        ServiceInboxAppVisibility visibility;
        // The source tells that something changed, the function below tells what holds now; both
        // go to the same object, so they cannot disagree.
        visibility.source = app;
        visibility.isAppVisible = [this] { return app->state(); };
        cubit = ServiceInboxCountCubit::create(fake.countBackend(), visibility);
    }
    // ClosingStopsTheTimer has closed the cubit already, so close() has to bear a second call.
    void TearDown() override { cubit->close(); }

    // Moves the clock by one whole interval and pumps no events; the caller does that.
    void tick() { clock->advance(ServiceInboxCountCubit::kPollIntervalMs); }
    // Answers the next waiting read and pumps, so that the cubit has taken the count when the
    // state is compared.
    void answer(qint64 count)
    {
        fake.next(QStringLiteral("count"))->answerCount(count);
        pumpEvents(10);
    }

    ScopedVirtualClock clock;
    FakeInbox fake;
    std::shared_ptr<VisibilitySource> app;
    std::shared_ptr<ServiceInboxCountCubit> cubit;
};

struct NoPollCase {
    const char* name;
    bool extension;
    bool permission;
};

class ServiceInboxCountNoPollTest : public ServiceInboxCountCubitTest,
                                    public ::testing::WithParamInterface<NoPollCase> {};

TEST_P(ServiceInboxCountNoPollTest, WithoutTheWorkshopOrThePermissionNothingIsEverRead)
{
    fake.extension = GetParam().extension;
    cubit->onSignedIn(inboxUser(QStringLiteral("kari"), GetParam().permission));
    // Three intervals go by, so a poll that merely started late would be seen as well.
    for (int i = 0; i < 3; ++i)
        tick();
    pumpEvents(20);
    EXPECT_EQ(fake.count(QStringLiteral("count")), 0);
    EXPECT_FALSE(cubit->isPolling());
    EXPECT_EQ(cubit->state(), ServiceInboxCountState{});
}

INSTANTIATE_TEST_SUITE_P(Gates, ServiceInboxCountNoPollTest,
                         ::testing::Values(NoPollCase{"noExtension", false, true},
                                           NoPollCase{"noPermission", true, false},
                                           NoPollCase{"neither", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceInboxCountCubitTest, SignInReadsAtOnceAndEveryThirtySeconds)
{
    cubit->onSignedIn(inboxUser());
    answer(4);
    EXPECT_EQ(cubit->state(), (ServiceInboxCountState{4, 1}));
    // One millisecond short of the interval there is still just the read from sign-in; the last
    // millisecond brings the second.
    clock->advance(ServiceInboxCountCubit::kPollIntervalMs - 1);
    pumpEvents(10);
    EXPECT_EQ(fake.count(QStringLiteral("count")), 1);
    clock->advance(1);
    answer(5);
    EXPECT_EQ(cubit->state(), (ServiceInboxCountState{5, 2}));
}

TEST_F(ServiceInboxCountCubitTest, TwoReadsAnsweredInReverseShowTheNewerCountOnce)
{
    cubit->onSignedIn(inboxUser());
    tick();
    pumpUntil([&] { return fake.waiting(QStringLiteral("count")).size() == 2; });
    const auto reads = fake.waiting(QStringLiteral("count"));
    ASSERT_EQ(reads.size(), 2);
    // The read from the tick is answered before the one from sign-in. The late 3 changes neither
    // the count nor the second number, so it was not shown even briefly.
    reads[1]->answerCount(7);
    pumpEvents(10);
    EXPECT_EQ(cubit->state(), (ServiceInboxCountState{7, 1}));
    reads[0]->answerCount(3);
    pumpEvents(10);
    EXPECT_EQ(cubit->state(), (ServiceInboxCountState{7, 1}));
}

TEST_F(ServiceInboxCountCubitTest, SigningOutMidReadDropsTheAnswer)
{
    cubit->onSignedIn(inboxUser());
    auto read = fake.next(QStringLiteral("count"));
    cubit->onSignedOut();
    read->answerCount(9);
    pumpEvents(10);
    EXPECT_EQ(cubit->state(), ServiceInboxCountState{});
    // The tick after signing out sends nothing either: the one read counted is the one from
    // sign-in.
    tick();
    pumpEvents(10);
    EXPECT_EQ(fake.count(QStringLiteral("count")), 1);
}

TEST_F(ServiceInboxCountCubitTest, AForbiddenReadGivesZeroAndStopsTheTicks)
{
    cubit->onSignedIn(inboxUser());
    answer(4);
    tick();
    fake.next(QStringLiteral("count"))->fail(inboxRefusal(403));
    pumpEvents(10);
    // The count drops to zero, but a refusal is no answer taken, so the second number stays 1.
    EXPECT_EQ(cubit->state(), (ServiceInboxCountState{0, 1}));
    EXPECT_FALSE(cubit->isPolling());
    for (int i = 0; i < 3; ++i)
        tick();
    pumpEvents(10);
    // The read from sign-in and the refused one; the three ticks after it add none.
    EXPECT_EQ(fake.count(QStringLiteral("count")), 2);
}

TEST_F(ServiceInboxCountCubitTest, OtherFailuresKeepTheCountAndThePolling)
{
    cubit->onSignedIn(inboxUser());
    answer(4);
    tick();
    fake.next(QStringLiteral("count"))->fail(inboxRefusal(500, "ErrInternal", "Down"));
    pumpEvents(10);
    EXPECT_EQ(cubit->state(), (ServiceInboxCountState{4, 1}));
    tick();
    answer(6);
    EXPECT_EQ(cubit->state(), (ServiceInboxCountState{6, 2}));
}

TEST_F(ServiceInboxCountCubitTest, HiddenTicksSendNothingAndShowingReadsAtOnce)
{
    cubit->onSignedIn(inboxUser());
    answer(2);
    app->set(false);
    for (int i = 0; i < 3; ++i)
        tick();
    pumpEvents(10);
    EXPECT_EQ(fake.count(QStringLiteral("count")), 1);
    app->set(true);
    answer(8);
    // The three hidden ticks are not made up for: showing the app sends a single read, without
    // waiting for a tick.
    EXPECT_EQ(fake.count(QStringLiteral("count")), 2);
    EXPECT_EQ(cubit->state(), (ServiceInboxCountState{8, 2}));
}

TEST_F(ServiceInboxCountCubitTest, OfflineOrWithoutAHeldUserTicksSendNothing)
{
    cubit->onSignedIn(inboxUser());
    answer(2);
    fake.online = false;
    tick();
    // The network is back before the user is taken away, so the second tick has just the missing
    // user to stop it.
    fake.online = true;
    fake.userHeld = false;
    tick();
    pumpEvents(10);
    EXPECT_EQ(fake.count(QStringLiteral("count")), 1);
}

TEST_F(ServiceInboxCountCubitTest, ANewUserStartsFromZeroAndTheOldUsersLateAnswerIsDropped)
{
    cubit->onSignedIn(inboxUser(QStringLiteral("kari")));
    answer(5);
    tick();
    auto late = fake.next(QStringLiteral("count"));
    cubit->onSignedIn(inboxUser(QStringLiteral("ola")));
    EXPECT_EQ(cubit->state(), ServiceInboxCountState{});
    // The old user's read is still waiting as well, so the new user's is the last one.
    auto first = fake.waiting(QStringLiteral("count")).last();
    late->answerCount(11);
    pumpEvents(10);
    EXPECT_EQ(cubit->state(), ServiceInboxCountState{});
    first->answerCount(1);
    pumpEvents(10);
    EXPECT_EQ(cubit->state(), (ServiceInboxCountState{1, 1}));
}

TEST_F(ServiceInboxCountCubitTest, ClosingStopsTheTimer)
{
    cubit->onSignedIn(inboxUser());
    answer(1);
    // Only the closing differs from a normal tick here, so the count of one shows that the timer
    // has stopped.
    cubit->close();
    tick();
    pumpEvents(10);
    EXPECT_EQ(fake.count(QStringLiteral("count")), 1);
}

} // namespace service_inbox_count_tests
