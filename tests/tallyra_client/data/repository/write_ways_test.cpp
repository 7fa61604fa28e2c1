// The shared pieces of the ways to repeat a write: the lost-answer text over every kind of
// failure, the uid keeper, the create under a kept uid, the read-back and the guard's look.

#include <gtest/gtest.h>

#include <QList>
#include <functional>
#include <memory>
#include <stdexcept>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/exception_text.h"
#include "core/diagnostics/unexpected_error.h"
#include "core/time/clock.h"
#include "data/repository/repository_frame.h"
#include "data/repository/write_registry.h"
#include "data/repository/write_ways.h"
#include "http/http_exceptions.h"
#include "http/http_failures.h"
#include "l10n/app_localizations.h"
#include "support/run_task.h"
#include "tallyra_api/api_exception.h"

using namespace tallyra;
using tallyra::test::runTask;

namespace {

// Builds the failure of a request that did get an answer. The content type is JSON whatever the
// body holds, so the "<html/>" used below is a body that doesn't match its header.
api::ApiException answered(int status, QByteArray body)
{
    api::HttpResponse r;
    r.statusCode = status;
    r.headers.set(QStringLiteral("content-type"), QStringLiteral("application/json"));
    r.bodyBytes = std::move(body);
    return api::ApiException(r);
}

// Keeps the static type of its argument as the type of the exception, so the checks by kind below
// see the concrete class.
template <class E>
std::exception_ptr failureOf(E e)
{
    return std::make_exception_ptr(std::move(e));
}

// Gives back what the write path throws for a failure, so that it can be examined after the catch.
// Null would mean that nothing was thrown, which the caller treats as a failed test.
std::exception_ptr thrownByWrite(std::exception_ptr failure, WriteWay way)
{
    try {
        throwWriteFailure(failure, way);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Counts the errors reported as unexpected while a test runs. The handler is global and holds a
// pointer to this fixture, so it has to be taken away in TearDown before the fixture is destroyed.
class LostAnswerText : public ::testing::Test {
protected:
    void SetUp() override
    {
        setUnexpectedErrorHandler([this](std::exception_ptr, const QString&) { ++reports; });
    }
    void TearDown() override { setUnexpectedErrorHandler({}); }
    int reports = 0;
};

// Every kind of failure whose outcome is unknown is told as a lost answer and keeps its kind;
// every other failure keeps its own text.
TEST_F(LostAnswerText, TellsEveryUnknownOutcomeOfAWriteAsALostAnswer)
{
    // A failure, whether it leaves the outcome of the write open, and a check that the exception
    // can still be recognised as its own kind after it was thrown again.
    struct Case {
        const char* name;
        std::exception_ptr failure;
        bool unknown;
        std::function<bool(const std::exception_ptr&)> keepsKind;
    };
    // The two 409 answers show where the line is drawn. A duplicate key means that an earlier try
    // may have landed, so it counts as unknown, while another code with a record is a plain
    // refusal that keeps its own text.
    const Case cases[] = {
        {"gateway 504 without a record", failureOf(TallyraCoreApiException(answered(504, "<html/>"))), true,
         [](const auto& e) { return holdsException<TallyraCoreApiException>(e); }},
        {"timed out", failureOf(RequestTimedOutException()), true, [](const auto& e) { return isTimeoutError(e); }},
        {"connection lost", failureOf(ConnectionLostException()), true,
         [](const auto& e) { return isAnswerLostError(e); }},
        {"transport broke after sending",
         failureOf(TransportException(TransportException::Kind::ConnectionLost, QStringLiteral("reset"))), true,
         [](const auto& e) { return isAnswerLostError(e); }},
        {"damaged answer", failureOf(std::runtime_error("[json.exception.parse_error.101] unexpected end")), true,
         [](const auto&) { return true; }},
        {"a repeat refused for its uid: an earlier try landed",
         failureOf(TallyraCoreApiException(answered(
             409, R"({"code":"ErrDuplicatePrimaryKey","message":"Det finnes allerede en post med uid u-1"})"))),
         true, [](const auto& e) { return isDuplicateUidError(e); }},
        {"refused with a record",
         failureOf(TallyraCoreApiException(answered(409, R"({"code":"ErrX","message":"Nei"})"))), false,
         [](const auto& e) { return holdsException<TallyraCoreApiException>(e); }},
        {"no connection", failureOf(NoInternetConnectionException()), false,
         [](const auto& e) { return isNetworkFailureError(e); }},
    };
    // Each failure runs under each way, because the way may change the text of a lost answer but
    // not whether the outcome is unknown.
    for (const WriteWay way : {WriteWay::uid, WriteWay::readBack, WriteWay::guard}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " / " + writeWayName(way));
            // Taken before the write path sees the failure, so that the text can be compared
            // afterwards. For an unknown outcome the text is meant to change, so nothing is kept.
            const QString before = c.unknown ? QString() : exceptionMessage(c.failure);
            const std::exception_ptr thrown = thrownByWrite(c.failure, way);
            ASSERT_TRUE(thrown);
            EXPECT_EQ(isWriteOutcomeUnknown(thrown), c.unknown);
            EXPECT_TRUE(c.keepsKind(thrown));
            if (c.unknown)
                EXPECT_EQ(exceptionMessage(thrown), lostAnswerText(way));
            else
                EXPECT_EQ(exceptionMessage(thrown), before);
        }
    }
    EXPECT_EQ(reports, 0) << "a lost answer is no unexpected error";
}

TEST_F(LostAnswerText, SaysWhatTheClientDoesAndNeverToTryAgainInAMinute)
{
    const AppLocalizations& l = AppLocalizations::current();
    // The text for a lost answer has a common beginning and an ending that depends on the way.
    // Only the uid way ends with the words that a repeat is safe.
    EXPECT_TRUE(lostAnswerText(WriteWay::uid).startsWith(l.writeAnswerLost()));
    EXPECT_TRUE(lostAnswerText(WriteWay::uid).endsWith(l.writeAnswerLostRepeatIsSafe()));
    EXPECT_TRUE(lostAnswerText(WriteWay::readBack).endsWith(l.writeAnswerLostMayStillLand()))
        << "a read-back write is safe to repeat only once the screen has read it back";
    EXPECT_TRUE(lostAnswerText(WriteWay::guard).endsWith(l.writeAnswerLostMayStillLand()));
    // The same 504 is a lost answer when a write fails with it. Outside the write path it must
    // keep the ordinary server error text.
    const QString gateway = exceptionMessage(failureOf(TallyraCoreApiException(answered(504, "<html/>"))));
    EXPECT_EQ(gateway, l.serverErrorExceptionMessage(504)) << "a read's failure keeps its text";
    for (const WriteWay way : {WriteWay::uid, WriteWay::readBack, WriteWay::guard})
        EXPECT_NE(lostAnswerText(way), gateway);
}

// The co_return is never reached, but it makes this a coroutine. The exception is then held in the
// task and comes out when it is awaited, inside asWrite, and not already while the argument is
// being made.
QCoro::Task<void> answerLost()
{
    throw RequestTimedOutException();
    co_return;
}

// Every write of the registry, its answer lost, as the repositories send it: told as a lost answer,
// and as safe to try again only where the retry carries the kept uid the backend refuses twice.
TEST_F(LostAnswerText, NoWriteIsToldSafeToRepeatBeforeItIsReadBackUnlessItCarriesAUid)
{
    const AppLocalizations& l = AppLocalizations::current();
    int safe = 0;
    for (const WriteRow& row : writeRows()) {
        SCOPED_TRACE(row.operationId);
        std::exception_ptr thrown;
        try {
            // Only the operation id is passed, so the way and with it the text have to come from
            // the registry's row.
            runTask(asWrite<void>(row.operationId, answerLost()));
        } catch (...) {
            thrown = std::current_exception();
        }
        ASSERT_TRUE(thrown);
        const QString told = exceptionMessage(thrown);
        EXPECT_TRUE(told.startsWith(l.writeAnswerLost())) << told.toStdString();
        // The expectation is worked out from the row itself, so a new row is covered without a
        // change here.
        const bool carriesUid = row.way == WriteWay::uid && QLatin1StringView(row.uidKey).size() > 0;
        EXPECT_EQ(told.contains(l.writeAnswerLostRepeatIsSafe()), carriesUid) << told.toStdString();
        if (!carriesUid)
            EXPECT_TRUE(told.endsWith(l.writeAnswerLostMayStillLand())) << told.toStdString();
        safe += carriesUid ? 1 : 0;
    }
    // The registry must hold writes of both sorts. If all were safe, or none, one side of the
    // check above would never have been tried.
    EXPECT_GT(safe, 0);
    EXPECT_LT(safe, int(writeRows().size()));
}

// The uid belongs to the input until it is forgotten. A repeat of the same input gets the same
// uid, which is what lets the backend recognise it as the same write.
TEST(KeptUids, KeepsOneUidPerInputUntilItsWriteIsSettled)
{
    KeptUids kept;
    const QString first = kept.uidFor(QStringLiteral(R"({"name":"Kari"})"));
    EXPECT_EQ(kept.uidFor(QStringLiteral(R"({"name":"Kari"})")), first) << "the same input, the same uid";
    const QString other = kept.uidFor(QStringLiteral(R"({"name":"Ola"})"));
    EXPECT_NE(other, first);
    // Forgetting goes by the uid and not by the input, and it leaves the uids of other inputs in
    // place.
    kept.forget(first);
    const QString again = kept.uidFor(QStringLiteral(R"({"name":"Kari"})"));
    EXPECT_NE(again, first) << "a settled write's input is a new write";
    // The forgotten uid is gone, and the new one for the same input stands at the end, after the
    // one that was kept all along.
    EXPECT_EQ(kept.uids(), (QList<QString>{other, again}));
    for (const QByteArray& stored : kept.storedInputs())
        EXPECT_FALSE(stored.contains("Kari")) << "only a digest of the input is kept";
    kept.forgetAll();
    EXPECT_TRUE(kept.uids().isEmpty());
}

// createUnderUid: what the send fails with decides whether the record is read back by its uid.
TEST(CreateUnderUid, ReadsBackByTheUidOnlyWhenAnEarlierTryMayHaveLanded)
{
    // A null sendFails means that the send answers with 7. The field held is what a read by the
    // uid would find, null when the record is not there.
    struct Case {
        const char* name;
        std::exception_ptr sendFails;
        std::optional<int> held;
        bool readsBack;
        bool made;
    };
    const auto duplicate =
        failureOf(TallyraCoreApiException(answered(409, R"({"code":"ErrDuplicatePrimaryKey","message":"x"})")));
    const auto refused = failureOf(TallyraCoreApiException(answered(400, R"({"code":"ErrBadRequest","message":"x"})")));
    const auto lost = failureOf(RequestTimedOutException());
    // The refused case also has a record to find. A wrong read-back would therefore give 7 and
    // show up as made, not just as one read too many.
    const Case cases[] = {
        {"answered", nullptr, std::nullopt, false, true},
        {"duplicate, held", duplicate, 7, true, true},
        {"lost, held", lost, 7, true, true},
        {"lost, not there yet", lost, std::nullopt, true, false},
        {"refused", refused, 7, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int reads = 0;
        // Both lambdas are coroutines that use their captures by reference, so they have to
        // outlive the tasks they give. They do, because runTask finishes before the round of the
        // loop ends.
        auto send = [&]() -> QCoro::Task<int> {
            if (c.sendFails)
                std::rethrow_exception(c.sendFails);
            co_return 7;
        };
        auto readBack = [&]() -> QCoro::Task<std::optional<int>> {
            ++reads;
            co_return c.held;
        };
        std::optional<int> made;
        std::exception_ptr failure;
        try {
            // A read-back that finds the record turns the failed send into a normal result, so
            // nothing is thrown for the held cases.
            made = runTask(createUnderUid<int>(send, readBack));
        } catch (...) {
            failure = std::current_exception();
        }
        EXPECT_EQ(reads > 0, c.readsBack);
        EXPECT_EQ(made.has_value(), c.made);
        // Comparing the pointers asks for the very same exception object. A new exception of the
        // same type would not pass.
        if (!c.made)
            EXPECT_EQ(failure, c.sendFails) << "the send's own failure stands";
    }
}

TEST(HeldOrNone, ANotFoundAnswerIsNoRecordAndAnyOtherFailureStands)
{
    // Makes a read that fails with the given exception. The inner lambda holds the exception by
    // value, because the outer parameter is gone when the read runs.
    auto failing = [](std::exception_ptr f) {
        return [f]() -> QCoro::Task<int> {
            std::rethrow_exception(f);
            co_return 0;
        };
    };
    // Not found becomes null, a plain answer that there is no such record. A timeout says nothing
    // about the record and therefore has to come through as an exception.
    EXPECT_EQ(runTask(heldOrNone<int>(failing(
                  failureOf(TallyraCoreApiException(answered(404, R"({"code":"ErrNotFound","message":"x"})")))))),
              std::nullopt);
    EXPECT_THROW(runTask(heldOrNone<int>(failing(failureOf(RequestTimedOutException())))), RequestTimedOutException);
}

TEST(ReadBackAfter, ReadsOnlyAfterAnUnknownOutcome)
{
    int reads = 0;
    auto read = [&]() -> QCoro::Task<int> {
        ++reads;
        co_return 3;
    };
    EXPECT_EQ(runTask(readBackAfter<int>(failureOf(ConnectionLostException()), read)), 3);
    // A 422 with a record is a clear refusal, so there is nothing to look for and the result is
    // null.
    EXPECT_EQ(runTask(readBackAfter<int>(
                  failureOf(TallyraCoreApiException(answered(422, R"({"code":"ErrX","message":"x"})"))), read)),
              std::nullopt);
    // One read after both calls: the first made it and the second did not.
    EXPECT_EQ(reads, 1);
}

// Runs the looks on a virtual clock, so that minutes of waiting take no real time. The clock is
// declared first because sentAt is read from it.
class LandingLookTest : public ::testing::Test {
protected:
    ScopedVirtualClock clock;
    QDateTime sentAt = clock->now().toUTC();
    // Moves time on in steps of 500 ms and handles events after each, so that a look can run and
    // the next one be set before more time passes. A span that is no multiple of 500 is rounded
    // up: 501 moves the clock by 1000.
    void advance(qint64 ms)
    {
        for (qint64 done = 0; done < ms; done += 500) {
            clock->advance(500);
            QCoreApplication::processEvents();
        }
    }
};

TEST_F(LandingLookTest, LooksEveryFewSecondsUntilTheWriteLands)
{
    LandingLook look;
    int looks = 0;
    std::optional<bool> ended;
    look.start(
        sentAt,
        [&]() -> QCoro::Task<LandingSeen> {
            ++looks;
            // The answers are not yet, unread and landed, in that order. The unread one in the
            // middle shows that a failed read neither ends the looking nor counts as landed.
            co_return looks == 3 ? LandingSeen::landed : (looks == 2 ? LandingSeen::unread : LandingSeen::notYet);
        },
        [&](bool landed) { ended = landed; });
    // One step short of the first interval, so the first look does not come at once on starting.
    advance(LandingLook::kLookMs - 500);
    EXPECT_EQ(looks, 0);
    // The time since the start is now four intervals less 500 ms. That has room for the looks at
    // one, two and three intervals, and the third one lands.
    advance(3 * LandingLook::kLookMs);
    EXPECT_EQ(looks, 3);
    EXPECT_EQ(ended, true);
    EXPECT_FALSE(look.isLooking());
    // Ten more intervals would bring further looks if a timer were still running.
    advance(10 * LandingLook::kLookMs);
    EXPECT_EQ(looks, 3) << "no look after it landed";
}

TEST_F(LandingLookTest, EndsUnlandedOnceItsTimeToLandHasPassed)
{
    LandingLook look;
    int looks = 0;
    int ends = 0;
    std::optional<bool> ended;
    look.start(
        sentAt,
        [&]() -> QCoro::Task<LandingSeen> {
            ++looks;
            co_return LandingSeen::notYet;
        },
        [&](bool landed) {
            ++ends;
            ended = landed;
        });
    // Goes two intervals past the time limit, so that a look or a second end after it would be
    // counted.
    advance(kWriteMayLandWithinMs + 2 * LandingLook::kLookMs);
    // The end is told with false, unlike the case where the callback is never called and the value
    // stays null.
    EXPECT_EQ(ended, false);
    EXPECT_EQ(ends, 1);
    // One look for each full interval within the time a write may take to land.
    EXPECT_EQ(looks, kWriteMayLandWithinMs / LandingLook::kLookMs);
}

TEST_F(LandingLookTest, StoppedOrGoneItNeitherLooksNorEnds)
{
    int looks = 0;
    int ends = 0;
    auto counting = [&]() -> QCoro::Task<LandingSeen> {
        ++looks;
        co_return LandingSeen::notYet;
    };
    {
        LandingLook look;
        look.start(sentAt, counting, [&](bool) { ++ends; });
        advance(LandingLook::kLookMs);
        // Stopping is not an ending: the callback is not called, neither with true nor with false.
        look.stop();
        EXPECT_FALSE(look.isLooking());
    }
    {
        // Goes out of scope while it is still looking, before its first interval has passed. Its
        // lambda refers to the counters outside the block, so a late call would be seen in them.
        LandingLook gone;
        gone.start(sentAt, counting, [&](bool) { ++ends; });
    }
    advance(kWriteMayLandWithinMs + LandingLook::kLookMs);
    // The one look is that of the first block, made before it was stopped.
    EXPECT_EQ(looks, 1);
    EXPECT_EQ(ends, 0);
}

// A controller that owns its look: what it was shown, and whether it was closed.
struct LookingOwner : std::enable_shared_from_this<LookingOwner> {
    // Being a member, the look is destroyed together with its owner.
    LandingLook look;
    // The value that a read gives back. Tests start from 1 and set it to 2 to play a change in the
    // backend.
    int held = 1;
    int reads = 0;
    QList<int> shown;
    bool closed = false;
    bool isClosed() const { return closed; }
};

// The look of a controller reads while it is open and shows the change once; closed, or gone, it
// reads and shows nothing more.
TEST_F(LandingLookTest, AControllersLookReadsAndShowsOnlyWhileItIsOpen)
{
    // Starts the look with 1 as the known value, the same as held at first, so a read counts as a
    // change only after held was altered.
    const auto start = [](const std::shared_ptr<LookingOwner>& owner) {
        lookUntilChangedWhileOpen<int>(
            *owner, owner->look, 1,
            [](LookingOwner& o) -> QCoro::Task<int> {
                ++o.reads;
                co_return o.held;
            },
            [](LookingOwner& o, int now) { o.shown << now; });
    };
    auto open = std::make_shared<LookingOwner>();
    start(open);
    advance(LandingLook::kLookMs);
    // The first read still finds 1, which is no change, so the looking goes on.
    EXPECT_EQ(open->reads, 1);
    open->held = 2;
    // Two intervals pass although one is enough to see the change. That the value is shown once
    // proves that the second interval brought nothing more.
    advance(2 * LandingLook::kLookMs);
    EXPECT_EQ(open->shown, QList<int>{2});
    EXPECT_FALSE(open->look.isLooking()) << "landed: the look ended";

    auto closing = std::make_shared<LookingOwner>();
    start(closing);
    // Closed after the start but before the first look, and with a changed value waiting. A single
    // read would have shown it.
    closing->closed = true;
    closing->held = 2;
    advance(kWriteMayLandWithinMs + LandingLook::kLookMs);
    EXPECT_EQ(closing->reads, 0);
    EXPECT_TRUE(closing->shown.isEmpty());

    // Gone while its look runs: the look holds it only weakly.
    auto gone = std::make_shared<LookingOwner>();
    std::weak_ptr<LookingOwner> weak = gone;
    // Stands outside the owner, unlike the member used above, so it is still there with its timer
    // once the owner is gone.
    LandingLook outliving;
    // The read would give 2 against the known 1, so it would land at the first look if the owner
    // were still there.
    lookUntilChangedWhileOpen<int>(
        *gone, outliving, 1, [](LookingOwner& o) -> QCoro::Task<int> { co_return o.held + 1; },
        [](LookingOwner& o, int now) { o.shown << now; });
    gone.reset();
    // Nothing else may hold the owner. If a callback kept a strong pointer, the controller would
    // live on as long as the look does.
    EXPECT_TRUE(weak.expired());
    advance(kWriteMayLandWithinMs + LandingLook::kLookMs);
    EXPECT_FALSE(outliving.isLooking());
}

// Looked for until held: every look reads while the owner is open and asks whether the write is
// there; a read that fails is tried again; the look ends once it is held, or when the write's time
// to land from its sending has passed, and ends only once.
TEST_F(LandingLookTest, AControllersLookUntilHeldReadsUntilTheWriteIsThereOrItsTimeHasPassed)
{
    // The number of looks that fit into the full time. Cases that never land are measured against
    // it.
    constexpr int kAllLooks = kWriteMayLandWithinMs / LandingLook::kLookMs;
    struct Case {
        const char* name;
        int heldFromRead; // 0: never
        int failingReads;
        // How long before the start the write was sent. The time to land is counted from the
        // sending, so half of it gone leaves half of the looks.
        int sentMsAgo;
        bool closed;
        int reads;
        std::optional<bool> ended;
    };
    const Case cases[] = {
        {"held at the third read", 3, 0, 0, false, 3, true},
        {"never held", 0, 0, 0, false, kAllLooks, false},
        {"two reads fail first", 5, 2, 0, false, 5, true},
        {"sent half its time ago", 0, 0, kWriteMayLandWithinMs / 2, false, kAllLooks / 2, false},
        {"closed", 1, 0, 0, true, 0, std::nullopt},
    };
    // The virtual clock runs on from case to case. Each case takes its sending time from the clock
    // as it then stands, so the time used up by earlier ones doesn't matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto owner = std::make_shared<LookingOwner>();
        owner->closed = c.closed;
        // A copy, because the reads count it down.
        int failing = c.failingReads;
        int ends = 0;
        std::optional<bool> ended;
        lookUntilHeldWhileOpen<int>(
            *owner, owner->look,
            [&failing](LookingOwner& o) -> QCoro::Task<int> {
                ++o.reads;
                // The count is tested before it is lowered. With 2, the first and second read
                // throw and the third returns 3.
                if (failing-- > 0)
                    throw std::runtime_error("unread");
                co_return o.reads;
            },
            [&c](LookingOwner& o, int read) {
                // Asked only about reads that succeeded. With two failures and heldFromRead at 5,
                // it says no to 3 and 4 and yes to 5, so the failed reads count towards the total
                // of five.
                if (c.heldFromRead == 0 || read < c.heldFromRead)
                    return false;
                o.shown << read;
                return true;
            },
            [&](LookingOwner&, bool landed) {
                ++ends;
                ended = landed;
            },
            appClock().nowUtc().addMSecs(-c.sentMsAgo));
        // Runs past the full time even for the cases that end early, so that reads or ends coming
        // too late are counted as well.
        advance(kWriteMayLandWithinMs + 2 * LandingLook::kLookMs);
        EXPECT_EQ(owner->reads, c.reads);
        // Null for the closed case: the look stops without telling that the write landed or that
        // it did not.
        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(ends, c.ended ? 1 : 0);
        // What is shown is the number of the read that found the write, so it equals the count of
        // reads. It stays empty when the time ran out or the owner was closed.
        EXPECT_EQ(owner->shown, c.ended.value_or(false) ? QList<int>{c.reads} : QList<int>{});
        EXPECT_FALSE(owner->look.isLooking());
    }
}

} // namespace
