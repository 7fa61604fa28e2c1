// The registration run over a fake send: which units are sent, with what, and how each settles.

#include <gtest/gtest.h>

#include <QQueue>
#include <algorithm>

#include "data/repository/exceptions.h"
#include "http/http_exceptions.h"
#include "service/service_order_intake/rules/service_intake_run.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "tallyra_api/api_exception.h"

using namespace tallyra;
using State = ServiceIntakeUnitStateENUM;
using Stop = ServiceIntakeRunStopENUM;

namespace intake_run_tests {

// What the fake backend does with one send. All but created become an exception through
// runFailure.
enum class Reply { created, refused, duplicate, serverError, timedOut };
// What looking up a case by its uid gives. With none, the run is expected not to look at all.
enum class ReadBack { none, found, missing, fails };

// The message repeats the code, so the expected text follows from the call: ErrInternal gives
// "Refused: ErrInternal".
std::exception_ptr runRefusal(int status, const char* code)
{
    api::HttpResponse r;
    r.statusCode = status;
    r.bodyBytes = QByteArray("{\"code\":\"") + code + "\",\"message\":\"Refused: " + code + "\"}";
    return std::make_exception_ptr(TallyraCoreApiException(api::ApiException(r)));
}

// The server error carries the same kind of record as the two refusals, so the run can tell them
// apart only by status or code. The result for created is null and must not be rethrown.
std::exception_ptr runFailure(Reply reply)
{
    switch (reply) {
    case Reply::refused:
        return runRefusal(422, "ErrInvalidCustomer");
    case Reply::duplicate:
        return runRefusal(409, "ErrDuplicatePrimaryKey");
    case Reply::serverError:
        return runRefusal(502, "ErrInternal");
    case Reply::timedOut:
        return std::make_exception_ptr(RequestTimedOutException());
    case Reply::created:
        break;
    }
    return {};
}

ServiceOrder runOrder(const QString& uid)
{
    ServiceOrder o;
    o.serviceOrderUid = uid;
    o.serviceNumber = QStringLiteral("S-") + uid;
    return o;
}

// One number ties the ids together: 2 gives row-2, key-2 and line-2. A landed unit also gets its
// order and an unknown one the body it was sent with, the same data a finished run is expected to
// leave behind for these states.
ServiceIntakeUnitAttempt runAttempt(int n, State state)
{
    ServiceIntakeUnitAttempt a;
    a.rowId = QStringLiteral("row-%1").arg(n);
    a.body.serviceOrderUid = QStringLiteral("key-%1").arg(n);
    a.body.orderProductLineUid = QStringLiteral("line-%1").arg(n);
    a.outcome.state = state;
    if (state == State::landed)
        a.outcome.serviceOrder = runOrder(a.body.serviceOrderUid);
    if (state == State::unknown)
        a.outcome.sentBody = a.body;
    return a;
}

// One press of the button: the states before it, the backend's answers, and what must have been
// sent and settled afterwards.
struct RunCase {
    const char* name;
    // By position: the first state belongs to row-1 and key-1.
    QList<State> before;
    // One answer per send and not per unit, since landed units are skipped and use up none.
    QList<Reply> replies;
    ReadBack readBack;
    // The uids sent, in order.
    QList<QString> sent;
    // Only units that were sent appear here, in the order they settled. A unit after the stop has
    // no entry at all.
    QList<std::pair<QString, State>> settled;
    Stop stop;
};

// Units go out one after another, and the run stops at the first that does not land. The same
// refusal settles differently by history: a pending unit goes back to pending, while an unknown
// one stays unknown, because its earlier send may have reached the backend. A duplicate refusal
// means the uid is already taken, so the case is looked up by that uid; only a found case lands
// the unit, and a missing case or a failed lookup leaves it unknown, even on a first send.
TEST(ServiceIntakeRunUnits, EachUnitSettlesAsTheBackendAnswers)
{
    const RunCase cases[] = {
        {"the second of three refused: the third is not sent",
         {State::pending, State::pending, State::pending},
         {Reply::created, Reply::refused},
         ReadBack::none,
         {"key-1", "key-2"},
         {{"row-1", State::landed}, {"row-2", State::pending}},
         Stop::refused},
        {"the next press skips the landed unit",
         {State::landed, State::pending, State::pending},
         {Reply::created, Reply::created},
         ReadBack::none,
         {"key-2", "key-3"},
         {{"row-2", State::landed}, {"row-3", State::landed}},
         Stop::done},
        {"the second of three timed out: kept unknown, the third not sent",
         {State::pending, State::pending, State::pending},
         {Reply::created, Reply::timedOut},
         ReadBack::none,
         {"key-1", "key-2"},
         {{"row-1", State::landed}, {"row-2", State::unknown}},
         Stop::unknown},
        {"the unknown unit is resent with its uid, then the pending one",
         {State::landed, State::unknown, State::pending},
         {Reply::created, Reply::created},
         ReadBack::none,
         {"key-2", "key-3"},
         {{"row-2", State::landed}, {"row-3", State::landed}},
         Stop::done},
        {"a resend refused as a duplicate lands with the case of its uid",
         {State::unknown, State::pending},
         {Reply::duplicate, Reply::created},
         ReadBack::found,
         {"key-1", "key-2"},
         {{"row-1", State::landed}, {"row-2", State::landed}},
         Stop::done},
        {"a duplicate whose case is not there stays unknown",
         {State::unknown},
         {Reply::duplicate},
         ReadBack::missing,
         {"key-1"},
         {{"row-1", State::unknown}},
         Stop::unknown},
        {"a duplicate whose read fails stays unknown",
         {State::unknown},
         {Reply::duplicate},
         ReadBack::fails,
         {"key-1"},
         {{"row-1", State::unknown}},
         Stop::unknown},
        {"a resend refused otherwise stays unknown",
         {State::unknown},
         {Reply::refused},
         ReadBack::none,
         {"key-1"},
         {{"row-1", State::unknown}},
         Stop::unknown},
        {"a first send refused as a duplicate lands with the case of its uid",
         {State::pending},
         {Reply::duplicate},
         ReadBack::found,
         {"key-1"},
         {{"row-1", State::landed}},
         Stop::done},
        {"a first send refused as a duplicate whose case is not there stays unknown",
         {State::pending},
         {Reply::duplicate},
         ReadBack::missing,
         {"key-1"},
         {{"row-1", State::unknown}},
         Stop::unknown},
        {"a server error leaves the outcome unknown",
         {State::pending, State::pending},
         {Reply::serverError},
         ReadBack::none,
         {"key-1"},
         {{"row-1", State::unknown}},
         Stop::unknown},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        QList<ServiceIntakeUnitAttempt> attempts;
        for (qsizetype i = 0; i < c.before.size(); ++i)
            attempts.append(runAttempt(int(i) + 1, c.before[i]));
        // A fresh queue and fresh records per row, so nothing carries over from one case to the
        // next.
        QQueue<Reply> replies;
        for (Reply r : c.replies)
            replies.enqueue(r);
        QList<QString> sent;
        QList<QString> readUids;
        QList<std::pair<QString, ServiceIntakeUnitOutcome>> settled;
        // The body is taken by value, so it lives in the coroutine's own frame and cannot dangle
        // while the task is suspended. The uid is noted before the answer is looked at, so failed
        // sends are counted too.
        ServiceIntakeSend send = [&](ServiceOrderCreate body) -> QCoro::Task<ServiceOrder> {
            sent.append(body.serviceOrderUid);
            // A send beyond the scripted answers succeeds, and then shows up as an extra uid in
            // the comparison with the expected list.
            const Reply reply = replies.isEmpty() ? Reply::created : replies.dequeue();
            if (reply != Reply::created)
                std::rethrow_exception(runFailure(reply));
            co_return runOrder(body.serviceOrderUid);
        };
        // The three results the run has to tell apart: an exception when the lookup fails, a case
        // when it is there, and an empty optional when it is not.
        ServiceIntakeFindSent find = [&](QString uid) -> QCoro::Task<std::optional<ServiceOrder>> {
            readUids.append(uid);
            if (c.readBack == ReadBack::fails)
                throw RequestTimedOutException();
            if (c.readBack == ReadBack::found)
                co_return runOrder(uid);
            co_return std::nullopt;
        };
        ServiceIntakeOnOutcome onOutcome = [&](const QString& rowId, const ServiceIntakeUnitOutcome& o) {
            settled.append({rowId, o});
        };
        // The task is run to its end here, while the local lists that the three callbacks write to
        // still exist.
        const ServiceIntakeRunStop stop =
            tallyra::test::runTask(serviceIntakeRunUnits(attempts, send, find, onOutcome));

        EXPECT_EQ(stop.kind, c.stop);
        // Every stop other than done must carry the error that caused it, and done must carry
        // none.
        EXPECT_EQ(stop.error != nullptr, c.stop != Stop::done);
        EXPECT_EQ(sent, c.sent);
        // Has to end the test on a mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ(settled.size(), c.settled.size());
        for (qsizetype i = 0; i < settled.size(); ++i) {
            const auto& [rowId, outcome] = settled[i];
            EXPECT_EQ(rowId, c.settled[i].first);
            EXPECT_EQ(outcome.state, c.settled[i].second) << rowId.toStdString();
            // An outcome names just its row, so the attempt is looked up to get the body and line
            // it has to agree with.
            const ServiceIntakeUnitAttempt& attempt =
                *std::find_if(attempts.begin(), attempts.end(), [&](const auto& a) { return a.rowId == rowId; });
            switch (outcome.state) {
            case State::landed:
                // Ends the test if there is no order, because the next line dereferences it.
                ASSERT_TRUE(outcome.serviceOrder);
                EXPECT_EQ(outcome.serviceOrder->serviceOrderUid, attempt.body.serviceOrderUid);
                EXPECT_EQ(outcome.sentLineUid, attempt.body.orderProductLineUid.value());
                break;
            case State::unknown:
                EXPECT_EQ(outcome.sentBody, attempt.body) << "kept for a byte-for-byte resend";
                EXPECT_EQ(outcome.sentLineUid, attempt.body.orderProductLineUid.value());
                break;
            case State::pending:
                // The whole outcome is compared, so a leftover body, line uid or order would fail
                // here even with the right state.
                EXPECT_EQ(outcome, ServiceIntakeUnitOutcome::pending()) << "nothing is kept of a refused send";
                break;
            }
        }
        // In each row that reads back, the duplicate is the first unit, so exactly one lookup with
        // key-1 is expected.
        if (c.readBack == ReadBack::none)
            EXPECT_TRUE(readUids.isEmpty());
        else
            EXPECT_EQ(readUids, (QList<QString>{"key-1"})) << "read back by the uid it was sent with";
    }
}

// The flag and the message are independent. A 409 and a 502 both show the backend's words, but
// only the 409 counts as a refusal. A time-out has no words to show, and the text of a programming
// error, here "bad cast", must not reach the notice.
TEST(ServiceIntakeRunUnits, TheNoticeOfAnUnknownOutcome)
{
    struct Case {
        const char* name;
        std::exception_ptr error;
        bool wasRefused;
        QString message;
    } const cases[] = {
        {"a refused resend shows the backend's words above the refused subject",
         runRefusal(409, "ErrDuplicatePrimaryKey"), true, "Refused: ErrDuplicatePrimaryKey"},
        {"no answer shows no message line", std::make_exception_ptr(RequestTimedOutException()), false, ""},
        {"a server's answer shows its words", runRefusal(502, "ErrInternal"), false, "Refused: ErrInternal"},
        {"a programming error shows nothing", std::make_exception_ptr(std::logic_error("bad cast")), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ServiceIntakeUnknownOutcome outcome = serviceIntakeUnknownOutcomeOf(c.error);
        EXPECT_EQ(outcome.wasRefused, c.wasRefused);
        EXPECT_EQ(outcome.message, c.message);
    }
}

} // namespace intake_run_tests
