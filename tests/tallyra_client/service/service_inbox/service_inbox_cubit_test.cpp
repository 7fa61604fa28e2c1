/*
 * Tests the inbox's state holder without widgets, against two fakes: counts takes the reads of the
 * app-wide unread count, fake takes the inbox's list reads and read marks. A call stays waiting
 * until the test answers or fails it, so the test decides the order in which answers land and
 * pumps the event loop to let them through. The count controller has to exist first, as the inbox
 * is created on top of it and follows its polls. Time is virtual, so a poll comes when a test
 * advances the clock.
 */
#include <gtest/gtest.h>

#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "service/service_inbox/service_inbox_count_cubit.h"
#include "service/service_inbox/service_inbox_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "tallyra_client/service/service_inbox/service_inbox_fakes.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_inbox_cubit_tests {

QStringList uidsOf(const ServiceInboxState& s)
{
    QStringList out;
    for (const auto& line : s.lines.data.value_or(QList<ServiceUserNotification>{}))
        out << line.serviceUserNotificationUid;
    return out;
}

// Runs a task and keeps what it returned, so a test can go on answering calls while the task
// waits. The running coroutine writes into this object, so the Outcome has to outlive it. T needs
// a default value for the time before the end.
template <class T>
struct Outcome {
    bool done = false;
    T value{};
    QCoro::Task<void> run(QCoro::Task<T> task)
    {
        // The task is a by-value parameter, so it lives in this coroutine's frame. The value is
        // stored before done is set: whoever sees done may read value.
        value = co_await std::move(task);
        done = true;
    }
};

class ServiceInboxCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceInboxAppVisibility visibility;
        visibility.isAppVisible = [] { return true; };
        count = ServiceInboxCountCubit::create(counts.countBackend(), visibility);
        count->onSignedIn(inboxUser());
        counts.next(QStringLiteral("count"))->answerCount(3);
        pumpEvents(10);
    }
    // A test may have closed and released the inbox itself, which leaves cubit null. The inbox is
    // closed before the count controller it follows.
    void TearDown() override
    {
        if (cubit)
            cubit->close();
        count->close();
    }
    // The inbox with its first page answered.
    void open(const QStringList& uids, qint64 total = 0)
    {
        cubit = ServiceInboxCubit::create(count, fake.backend(), inboxUser());
        // A total of 0 stands for as many lines as there are uids: two uids alone give a total of
        // 2, while 30 leaves older lines to ask for.
        fake.next(QStringLiteral("list"))->answer(inboxPage(uids, 1, total ? total : uids.size()));
        pumpUntil([&] { return cubit->state().lines.isComplete(); });
    }
    // Answers the count read that follows an own write.
    void answerCountRefresh(qint64 value)
    {
        counts.next(QStringLiteral("count"))->answerCount(value);
        pumpEvents(10);
    }
    // A poll of the count controller, not asked for by the inbox.
    void poll(qint64 value)
    {
        clock->advance(ServiceInboxCountCubit::kPollIntervalMs);
        counts.next(QStringLiteral("count"))->answerCount(value);
        pumpEvents(10);
    }

    // Declared first, so it is set up before the fakes and the controllers and destroyed after
    // them; none of them outlives the virtual time it runs on.
    ScopedVirtualClock clock;
    FakeInbox counts;
    FakeInbox fake;
    std::shared_ptr<ServiceInboxCountCubit> count;
    std::shared_ptr<ServiceInboxCubit> cubit;
};

TEST_F(ServiceInboxCubitTest, StartsLoadingWithTheAppWideCount)
{
    cubit = ServiceInboxCubit::create(count, fake.backend(), inboxUser());
    EXPECT_TRUE(cubit->state().lines.isInProgress());
    EXPECT_EQ(cubit->state().unreadCount, 3);
    EXPECT_TRUE(cubit->state().hasUnread());
}

TEST_F(ServiceInboxCubitTest, APageRepeatingALineOfAnEarlierPageListsItOnceAtItsFirstPlace)
{
    // A total of 22 needs a second page but no third. hasOlder goes by pages and not by lines
    // held: at the end three lines are listed out of 22, and it is false all the same.
    open({"un-1", "un-2"}, 22);
    EXPECT_TRUE(cubit->state().hasOlder);
    spawn(cubit->onOlderShown());
    // True without pumping, as onOlderShown runs up to its wait for the answer inside spawn.
    EXPECT_TRUE(cubit->state().isReadingOlder);
    auto older = fake.next(QStringLiteral("list"));
    EXPECT_EQ(older->pageNumber, 2);
    older->answer(inboxPage({"un-2", "un-4"}, 2, 22));
    pumpUntil([&] { return !cubit->state().isReadingOlder; });
    EXPECT_EQ(uidsOf(cubit->state()), (QStringList{"un-1", "un-2", "un-4"}));
    EXPECT_EQ(cubit->state().loadedPageCount, 2);
    EXPECT_FALSE(cubit->state().hasOlder);
}

TEST_F(ServiceInboxCubitTest, AFailedOlderPageKeepsTheLinesAndShowsTheTextUnderThem)
{
    open({"un-1", "un-2"}, 30);
    spawn(cubit->onOlderShown());
    fake.next(QStringLiteral("list"))->fail(inboxRefusal(500, "ErrInternal", "Could not read"));
    pumpUntil([&] { return !cubit->state().isReadingOlder; });
    EXPECT_EQ(uidsOf(cubit->state()), (QStringList{"un-1", "un-2"}));
    EXPECT_EQ(cubit->state().laterReadError, QStringLiteral("Could not read"));
    EXPECT_EQ(cubit->state().loadedPageCount, 1);
    EXPECT_TRUE(cubit->state().hasOlder);
}

TEST_F(ServiceInboxCubitTest, AClosedInboxEndsWhenItsReadsReturnAndAsksNothingMore)
{
    open({"un-1", "un-2"}, 30);
    spawn(cubit->onOlderShown());
    const auto older = fake.next(QStringLiteral("list"));
    ASSERT_EQ(older->pageNumber, 2);
    const qsizetype asked = fake.calls.size();
    // Watches the inbox without keeping it alive. Once the test's own pointer is reset, the
    // waiting read is what still owns it.
    std::weak_ptr<ServiceInboxCubit> held = cubit;
    cubit->close();
    cubit.reset();
    EXPECT_FALSE(held.expired()) << "the read still holds the inbox";
    older->answer(inboxPage({"un-3"}, 2, 30));
    pumpEvents(10);
    EXPECT_TRUE(held.expired()) << "the read has ended and let the inbox go";
    EXPECT_EQ(fake.calls.size(), asked);
    // The count controller is still open and takes the new figure 4. With an open inbox such a
    // poll leads to a reread.
    poll(4);
    EXPECT_EQ(fake.calls.size(), asked) << "a poll after the close rereads nothing";
}

TEST_F(ServiceInboxCubitTest, TheFakeEndsAReadNobodyAnswered)
{
    open({"un-1", "un-2"}, 30);
    spawn(cubit->onOlderShown());
    ASSERT_EQ(fake.next(QStringLiteral("list"))->pageNumber, 2);
    std::weak_ptr<ServiceInboxCubit> held = cubit;
    cubit->close();
    cubit.reset();
    // Ends the read with no answer at all. The check follows without pumping, so the coroutine has
    // to let go of the inbox within this call.
    fake.endWaiting();
    EXPECT_TRUE(held.expired());
    EXPECT_TRUE(fake.waiting(QStringLiteral("list")).isEmpty());
}

TEST_F(ServiceInboxCubitTest, TickingIsRefusedWhileMarkingAllButAllowedWhileOneLineIsMarked)
{
    open({"un-1", "un-2", "un-4"});
    spawn(cubit->onLineRead(inboxLine("un-1")));
    pumpUntil([&] { return cubit->state().isMarkingLineRead; });
    cubit->onLineTickToggled(inboxLine("un-2"));
    EXPECT_EQ(cubit->state().tickedLineUids, (QSet<QString>{"un-2"}));
    fake.next(QStringLiteral("read"))->succeed();
    answerCountRefresh(2);
    // The second toggle takes un-2 off again. The ticks are then empty before all lines are
    // marked, so a tick let through during that write would show.
    cubit->onLineTickToggled(inboxLine("un-2"));
    EXPECT_TRUE(cubit->state().tickedLineUids.isEmpty());

    Outcome<AsyncState<>> all;
    auto started = test::start(all.run(cubit->onAllMarkedRead()));
    EXPECT_TRUE(cubit->state().isMarkingAllRead);
    cubit->onLineTickToggled(inboxLine("un-4"));
    EXPECT_TRUE(cubit->state().tickedLineUids.isEmpty());
    fake.next(QStringLiteral("all"))->succeed();
    answerCountRefresh(0);
    pumpUntil([&] { return all.done; });
    EXPECT_TRUE(all.value.isComplete());
    EXPECT_FALSE(cubit->state().isMarkingAllRead);
    for (const auto& line : *cubit->state().lines.data)
        EXPECT_TRUE(line.readAt.has_value()) << line.serviceUserNotificationUid.toStdString();
    EXPECT_EQ(cubit->state().unreadCount, 0);
}

TEST_F(ServiceInboxCubitTest, ThreeTickedWithOneFailingKeepsTheFailedOneTickedAndUnread)
{
    open({"un-1", "un-2", "un-3", "un-4"});
    for (const char* uid : {"un-1", "un-2", "un-3"})
        cubit->onLineTickToggled(inboxLine(uid));
    Outcome<std::optional<QString>> marked;
    auto started2 = test::start(marked.run(cubit->onTickedMarkedRead()));
    EXPECT_TRUE(cubit->state().isMarkingTickedRead);
    // All three go out at once; the answers come in another order.
    pumpUntil([&] { return fake.waiting(QStringLiteral("read")).size() == 3; });
    // The writes are matched to lines by position: writes[1] is the one for un-2, as its failure
    // is what leaves un-2 ticked below.
    const auto writes = fake.waiting(QStringLiteral("read"));
    ASSERT_EQ(writes.size(), 3);
    writes[2]->succeed();
    writes[1]->fail(inboxRefusal(409, "ErrConflict", "Already gone"));
    writes[0]->succeed();
    answerCountRefresh(1);
    pumpUntil([&] { return marked.done; });
    EXPECT_EQ(marked.value, QStringLiteral("Already gone"));
    const ServiceInboxState& s = cubit->state();
    EXPECT_EQ(s.tickedLineUids, (QSet<QString>{"un-2"}));
    EXPECT_FALSE(s.isMarkingTickedRead);
    EXPECT_TRUE((*s.lines.data)[0].readAt.has_value());
    EXPECT_FALSE((*s.lines.data)[1].readAt.has_value());
    EXPECT_EQ((*s.lines.data)[2].readAt, api::DateTime::fromQDateTime(clock->now()));
}

TEST_F(ServiceInboxCubitTest, AFailedOpenIsRevertedUnlessTheLinesWereReadAgainMeanwhile)
{
    open({"un-1", "un-2"});
    Outcome<std::optional<QString>> first;
    auto started3 = test::start(first.run(cubit->onLineRead(inboxLine("un-1"))));
    // The line shows as read before the backend has answered. That early change is what a failure
    // has to take back.
    EXPECT_TRUE((*cubit->state().lines.data)[0].readAt.has_value());
    fake.next(QStringLiteral("read"))->fail(inboxRefusal(500, "ErrInternal", "Not marked"));
    pumpUntil([&] { return first.done; });
    EXPECT_EQ(first.value, QStringLiteral("Not marked"));
    EXPECT_FALSE((*cubit->state().lines.data)[0].readAt.has_value());
    EXPECT_FALSE(cubit->state().isMarkingLineRead);

    // A poll rereads while the second open is on its way: that read wins.
    Outcome<std::optional<QString>> second;
    auto started4 = test::start(second.run(cubit->onLineRead(inboxLine("un-1"))));
    auto write = fake.next(QStringLiteral("read"));
    spawn(cubit->onRetried());
    // Read on another PC meanwhile.
    ServiceUserNotificationListResponse again = inboxPage({"un-1", "un-2"}, 1, 2);
    again.items[0] = again.items[0].markedRead(api::DateTime::utc(2026, 1, 5, 9, 50));
    fake.next(QStringLiteral("list"))->answer(again);
    pumpUntil([&] { return cubit->state().lines.isComplete(); });
    write->fail(inboxRefusal(500, "ErrInternal", "Not marked"));
    pumpUntil([&] { return second.done; });
    EXPECT_EQ(second.value, QStringLiteral("Not marked"));
    // Whole lines are compared. Had the failure put back un-1 as it was before the press, readAt
    // would be empty here instead of 9:50.
    EXPECT_EQ((*cubit->state().lines.data)[0], again.items[0]);
}

TEST_F(ServiceInboxCubitTest, MarkAllWhileTheFirstPageLoadsDoesNothing)
{
    cubit = ServiceInboxCubit::create(count, fake.backend(), inboxUser());
    Outcome<AsyncState<>> all;
    auto started5 = test::start(all.run(cubit->onAllMarkedRead()));
    pumpUntil([&] { return all.done; });
    EXPECT_TRUE(all.value.isIdle());
    EXPECT_EQ(fake.count(QStringLiteral("all")), 0);
}

TEST_F(ServiceInboxCubitTest, APollDuringAnOlderReadDoesNotRereadButTheNextOneDoes)
{
    open({"un-1", "un-2"}, 30);
    spawn(cubit->onOlderShown());
    auto older = fake.next(QStringLiteral("list"));
    poll(4);
    EXPECT_EQ(cubit->state().unreadCount, 4);
    // Two calls so far, the first page and the older one. The poll changed the count to 4 but
    // added no list read.
    EXPECT_EQ(fake.count(QStringLiteral("list")), 2);
    older->answer(inboxPage({"un-4", "un-5"}, 2, 30));
    pumpUntil([&] { return !cubit->state().isReadingOlder; });
    poll(5);
    // Two pages are loaded now, so the reread asks for both: 2 calls before plus 2 make 4.
    pumpUntil([&] { return fake.waiting(QStringLiteral("list")).size() == 2; });
    EXPECT_EQ(fake.count(QStringLiteral("list")), 4);
}

TEST_F(ServiceInboxCubitTest, TheInboxsOwnCountRefreshDoesNotReread)
{
    open({"un-1", "un-2"});
    spawn(cubit->onLineRead(inboxLine("un-1")));
    fake.next(QStringLiteral("read"))->succeed();
    // The count goes from 3 to 2 through the inbox's own write. Unlike a poll, this must not set
    // off a list read.
    answerCountRefresh(2);
    pumpEvents(20);
    EXPECT_EQ(fake.count(QStringLiteral("list")), 1);
    EXPECT_EQ(cubit->state().unreadCount, 2);
}

TEST_F(ServiceInboxCubitTest, ThreePagesAreRereadAtOnceIntoOneList)
{
    open({"un-1", "un-2"}, 61);
    for (const auto& [page, uids] : {std::pair{2, QStringList{"un-3"}}, std::pair{3, QStringList{"un-4"}}}) {
        spawn(cubit->onOlderShown());
        fake.next(QStringLiteral("list"))->answer(inboxPage(uids, page, 61));
        pumpUntil([&] { return !cubit->state().isReadingOlder; });
    }
    cubit->onLineTickToggled(inboxLine("un-4"));
    poll(6);
    pumpUntil([&] { return fake.waiting(QStringLiteral("list")).size() == 3; });
    auto pages = fake.waiting(QStringLiteral("list"));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ((QList<qint64>{pages[0]->pageNumber, pages[1]->pageNumber, pages[2]->pageNumber}),
              (QList<qint64>{1, 2, 3}));
    // A new line pushed un-2 onto page 2, and the ticked un-4 is gone.
    pages[2]->answer(inboxPage({"un-3"}, 3, 61));
    pages[0]->answer(inboxPage({"un-6", "un-1"}, 1, 61));
    pages[1]->answer(inboxPage({"un-2", "un-1"}, 2, 61));
    // first() needs a list that is not empty. It is not, as the old lines stay listed until the
    // new ones replace them.
    pumpUntil([&] { return uidsOf(cubit->state()).first() == QStringLiteral("un-6"); });
    // Answered in the order 3, 1, 2 but joined in page order: un-6 and un-1 from page 1, un-2 from
    // page 2, where the repeated un-1 is dropped, and un-3 from page 3.
    EXPECT_EQ(uidsOf(cubit->state()), (QStringList{"un-6", "un-1", "un-2", "un-3"}));
    // un-4 came back on none of the pages, so its tick goes too; left in, it would name a line
    // that is no longer listed.
    EXPECT_TRUE(cubit->state().tickedLineUids.isEmpty());
    EXPECT_TRUE(cubit->state().hasOlder);
}

TEST_F(ServiceInboxCubitTest, AFailedRereadKeepsTheLinesAndTheNextClearsTheText)
{
    open({"un-1"});
    poll(4);
    fake.next(QStringLiteral("list"))->fail(inboxRefusal(500, "ErrInternal", "Offline"));
    pumpUntil([&] { return cubit->state().laterReadError.has_value(); });
    EXPECT_EQ(uidsOf(cubit->state()), QStringList{"un-1"});
    poll(4);
    fake.next(QStringLiteral("list"))->answer(inboxPage({"un-1"}, 1, 1));
    pumpUntil([&] { return !cubit->state().laterReadError.has_value(); });
}

TEST_F(ServiceInboxCubitTest, AFailedFirstPageIsAnErrorUntilRetried)
{
    cubit = ServiceInboxCubit::create(count, fake.backend(), inboxUser());
    fake.next(QStringLiteral("list"))->fail(inboxRefusal(500, "ErrInternal", "Down"));
    // Nothing was listed yet, so here the failure becomes the state of lines itself.
    pumpUntil([&] { return cubit->state().lines.isError(); });
    EXPECT_EQ(cubit->state().lines.error, QStringLiteral("Down"));
    spawn(cubit->onRetried());
    EXPECT_TRUE(cubit->state().lines.isInProgress());
    fake.next(QStringLiteral("list"))->answer(inboxPage({"un-1"}, 1, 1));
    pumpUntil([&] { return cubit->state().lines.isComplete(); });
}

// One set of ticks and what it should allow. un-1 and un-2 are unread, un-4 and un-5 read. One
// unread line among the ticks allows marking read, one read line allows marking unread: un-2 with
// un-5 allows both, no ticks allow neither.
struct TickRuleCase {
    const char* name;
    QStringList ticked;
    bool canRead;
    bool canUnread;
};

class ServiceInboxTickRuleTest : public ServiceInboxCubitTest, public ::testing::WithParamInterface<TickRuleCase> {};

TEST_P(ServiceInboxTickRuleTest, TheTickedButtonsFollowWhatIsTicked)
{
    open({"un-1", "un-2", "un-4", "un-5"});
    for (const QString& uid : GetParam().ticked)
        cubit->onLineTickToggled(inboxLine(uid));
    EXPECT_EQ(cubit->state().canMarkTickedRead(), GetParam().canRead);
    EXPECT_EQ(cubit->state().canMarkTickedUnread(), GetParam().canUnread);
}

// The case name becomes the end of the test's name, so names have to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ticks, ServiceInboxTickRuleTest,
                         ::testing::Values(TickRuleCase{"none", {}, false, false},
                                           TickRuleCase{"unreadOnly", {"un-1", "un-2"}, true, false},
                                           TickRuleCase{"readOnly", {"un-4"}, false, true},
                                           TickRuleCase{"mixed", {"un-2", "un-5"}, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace service_inbox_cubit_tests
