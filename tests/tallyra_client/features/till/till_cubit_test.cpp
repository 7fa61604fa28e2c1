/*
 * Checks the rules of TillState and how TillCubit turns backend answers into published states. The
 * fixture creates the cubit on FakeTillOperations and collects error reports and log lines; a test
 * sets an answer, runs a cubit call to its end and compares the state and the arguments the fake
 * recorded. Where calls overlap, a Completer holds an answer back until the test lets it go. Two
 * rules run through the tests: a write still running blocks a second one and survives other
 * publishes, while a finished outcome lasts only until the next publish that does not name it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/diagnostics/named_log.h"
#include "core/theme/color_theme.h"
#include "features/till/cubit/till_cubit.h"
#include "l10n/app_localizations.h"
#include "support/pump.h"
#include "till_test_support.h"

using namespace tallyra;
using test::FakeTillOperations;

namespace {

using TillAnswer = FakeTillOperations::Answer;
using OpState = TillOperationState;

// Every state the controller publishes, in order.
struct TillStateRecorder {
    // States are copied at each signal, so later publishes do not alter earlier entries. The
    // connection is bound to the cubit but writes into this recorder, which must therefore outlive
    // every publish it can receive.
    explicit TillStateRecorder(TillCubit& cubit)
    {
        QObject::connect(&cubit, &CubitBase::changed, &cubit, [this, &cubit] { states.append(cubit.state()); });
    }
    QList<TillState> states;
};

class TillCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink captures the fixture, so TearDown has to remove it before the fixture goes
        // away. The cubit is a member and was created earlier, so lines logged during its creation
        // are not collected.
        setNamedLogSink([this](const QString& name, const QString& line) { logLines << name + u'|' + line; });
    }
    void TearDown() override
    {
        setNamedLogSink({});
        cubit->close();
    }
    void fetchOnce() { test::runTask(cubit->onFetchTill()); }

    test::TillDeviceContext device;
    FakeTillOperations ops;
    QList<QVariantMap> reports;
    QStringList logLines;
    // Declared last because its initializer uses ops and its error callback writes to reports:
    // members are built in this order and destroyed in reverse.
    std::shared_ptr<TillCubit> cubit = TillCubit::create(
        ops.backend(), [this](std::exception_ptr, const QVariantMap& context) { reports.append(context); });
};

// Operation states that a publish does not name: idle, unless still running.
struct TillCopyWithCase {
    const char* name;
    OpState before;
    OpState expected;
};

// An outcome that stayed in the state would look like a new one at the next publish. With
// closeTillState failed as "Nope", a copyWith that names only the drawer returns it to idle. A
// running state has to survive, since it is what blocks a second call.
TEST(TillStateCopyWith, UnnamedOperationStatesFallBackToIdleUnlessRunning)
{
    const TillCopyWithCase cases[] = {
        {"idle stays idle", OpState::idle(), OpState::idle()},
        {"complete becomes idle", OpState::complete(), OpState::idle()},
        {"error becomes idle", OpState::failed(QStringLiteral("Nope")), OpState::idle()},
        {"in progress is kept", OpState::inProgress(), OpState::inProgress()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TillState s;
        s.tillData = AsyncData<TillData>::complete(TillData{test::tillNamed("t", 1, "A", {}), {}});
        s.closeTillState = c.before;
        s.updateCashReportState = c.before;
        s.openTillState = c.before;
        const TillState next = s.copyWith({.openCashdrawerState = OpState::inProgress()});
        EXPECT_EQ(next.closeTillState, c.expected);
        EXPECT_EQ(next.updateCashReportState, c.expected);
        EXPECT_EQ(next.openTillState, c.expected);
        EXPECT_EQ(next.openCashdrawerState, OpState::inProgress());
        EXPECT_EQ(next.tillData, s.tillData) << "data not given is kept";
        // A state that is named wins over the fallback, even while the operation runs: the
        // in-progress case ends as complete here.
        EXPECT_EQ(s.copyWith({.openTillState = OpState::complete()}).openTillState, OpState::complete());
    }
}

TEST(TillStateRules, OpenRuleAndStatusDot)
{
    struct Row {
        const char* name;
        AsyncData<TillData> data;
        bool open;
        QColor dot;
    };
    auto with = [](TillStatusENUM s) { return AsyncData<TillData>::complete(TillData{{}, test::cashReport("cr", s)}); };
    // Only a completed read with status open counts as open. Before an answer, while reading and
    // after a failure the dot takes the closed colour, as it does for an unknown status.
    const Row rows[] = {
        {"no value yet", AsyncData<TillData>::idle(), false, tillClosedColor()},
        {"reading", AsyncData<TillData>::inProgress(), false, tillClosedColor()},
        {"failed", AsyncData<TillData>::failed(tillNotFoundKey()), false, tillClosedColor()},
        {"open", with(TillStatusENUM::open), true, QColor(0x08, 0x9F, 0x3F)},
        {"closed", with(TillStatusENUM::closed), false, QColor(0xD5, 0x11, 0x0F)},
        {"closed, not counted", with(TillStatusENUM::closedNotCounted), false, QColor(0xF7, 0x87, 0x07)},
        {"unknown", with(TillStatusENUM::unknown), false, tillClosedColor()},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TillState s;
        s.tillData = r.data;
        EXPECT_EQ(isTillOpen(s), r.open);
        EXPECT_EQ(tillStatusDotColor(s), r.dot);
    }
}

TEST_F(TillCubitTest, FirstFetchShowsProgressThenTheTillOfTheDevice)
{
    TillStateRecorder rec(*cubit);
    fetchOnce();
    ASSERT_EQ(rec.states.size(), 2);
    EXPECT_TRUE(rec.states[0].tillData.isInProgress());
    ASSERT_TRUE(rec.states[1].tillData.isComplete());
    EXPECT_EQ(rec.states[1].tillData.data->till.tillUid, "till-t");
    EXPECT_EQ(ops.sentStore, "store-u") << "the signed-in user's store, not the registration's";
    EXPECT_EQ(ops.sentTenant, "tenant-u");

    // A second read while data is shown publishes only its answer, and nothing when it is equal.
    ops.fetchAnswer = [] { return TillAnswer{test::cashReport("cr-1", TillStatusENUM::open)}; };
    fetchOnce();
    ASSERT_EQ(rec.states.size(), 3);
    EXPECT_TRUE(rec.states[2].tillData.isComplete());
    // This answer equals the data on show, so the count stays at 3: neither a progress state nor a
    // repeat is published.
    fetchOnce();
    EXPECT_EQ(rec.states.size(), 3);
}

TEST_F(TillCubitTest, FetchFailuresTillNotFoundIsAKeyOthersAreReportedWithAFingerprint)
{
    // A missing till is an expected condition: the state carries a key, which a view can turn into
    // the wording that fits the device, and nothing is reported.
    ops.fetchAnswer = [] { return TillAnswer{std::nullopt, test::tillRefusal("ErrTillNotFound", 404)}; };
    fetchOnce();
    EXPECT_EQ(cubit->state().tillData.error, tillNotFoundKey());
    EXPECT_TRUE(reports.isEmpty());

    ops.fetchAnswer = [] { return TillAnswer{std::nullopt, test::tillRefusal("ErrSomethingElse", 500)}; };
    fetchOnce();
    EXPECT_EQ(cubit->state().tillData.error, "Refused: ErrSomethingElse");
    ASSERT_EQ(reports.size(), 1);
    const QVariantMap& ctx = reports[0];
    EXPECT_EQ(ctx.keys(), (QStringList{"deviceIdentifier", "tillUid", "tlllNumber", "where"}));
    EXPECT_EQ(ctx["where"].toString(), "TillCubit");
    EXPECT_EQ(ctx["tillUid"].toString(), "till-t");
    EXPECT_EQ(ctx["tlllNumber"].toInt(), 4);
    const QString fingerprint = ctx["deviceIdentifier"].toString();
    // The report carries 12 characters derived from the identifier, not the identifier itself. The
    // same input gives the same fingerprint, and a change in the last character gives another one,
    // so devices can be told apart.
    EXPECT_EQ(fingerprint.size(), 12);
    EXPECT_EQ(fingerprint, TillCubit::identifierFingerprint("refresh-secret-0042"));
    EXPECT_NE(fingerprint, TillCubit::identifierFingerprint("refresh-secret-0043"));

    ops.fetchAnswer = [] { return TillAnswer{test::cashReport("cr-1", TillStatusENUM::open)}; };
    fetchOnce();
    EXPECT_TRUE(logLines.contains("TillCubit|onFetchTill in progress"));
    EXPECT_TRUE(logLines.contains("TillCubit|onFetchTill complete\n\nDevice Identifier: " + fingerprint + "\n\n"));
    for (const QString& line : logLines)
        EXPECT_FALSE(line.contains("refresh-secret")) << line.toStdString();
}

TEST_F(TillCubitTest, OpenSendsTheFloatAsCashAndDepositAndIgnoresASecondOpen)
{
    fetchOnce();
    // The answer waits on the gate, which keeps the first open running while the second is tried.
    // The captured copy and the local one act on the same gate.
    Completer<bool> gate;
    ops.setStatusAnswer = [gate] {
        return TillAnswer{test::cashReport("cr-2", TillStatusENUM::open, 150050), nullptr, gate};
    };
    // 30 notes of 5000 and 1 coin of 50 give 150000 + 50 = 150050, the float passed below.
    const QList<CashDetail> count{{"NOK", 5000, CurrencyDenominationMaterialENUM::note, 30, 150000},
                                  {"NOK", 50, CurrencyDenominationMaterialENUM::coin, 1, 50}};
    // The task starts at once and runs until it has to wait, so the in-progress state is visible
    // before anything is awaited.
    auto first = cubit->onOpenTill({150050, count});
    EXPECT_TRUE(cubit->state().openTillState.isInProgress());
    auto second = cubit->onOpenTill({999, {}});
    EXPECT_EQ(ops.calls.count("setStatus"), 1);
    gate.complete(true);
    test::runTask(std::move(first));
    test::runTask(std::move(second));
    // The float goes out both as cash and as deposit, which is why the drawer sum of an open till
    // does not subtract the deposit.
    EXPECT_EQ(ops.sentBankdeposit, 150050);
    EXPECT_EQ(ops.sentCash, 150050);
    EXPECT_EQ(ops.sentStatus, TillStatusENUM::open);
    EXPECT_EQ(ops.sentReference, std::nullopt);
    EXPECT_EQ(ops.sentDetails, count);
    EXPECT_TRUE(cubit->state().openTillState.isComplete());
    EXPECT_TRUE(isTillOpen(cubit->state()));
    EXPECT_EQ(cubit->state().tillData.data->cashReport.cashreportUid, "cr-2");

    // Without a drawer: 0, 0 and an empty list (not none).
    test::runTask(cubit->onOpenTill({0, {}}));
    EXPECT_EQ(ops.sentCash, 0);
    EXPECT_EQ(ops.sentBankdeposit, 0);
    ASSERT_TRUE(ops.sentDetails.has_value());
    EXPECT_TRUE(ops.sentDetails->isEmpty());
}

TEST_F(TillCubitTest, WritesWithoutTillDataFailWithTheGenericText)
{
    // No fetch has run, so there is no till or report to write to. Each error is read before the
    // next call, because a later publish would return it to idle.
    test::runTask(cubit->onOpenTill({100, {}}));
    EXPECT_EQ(cubit->state().openTillState.error, "Something went wrong");
    test::runTask(cubit->onOpenCashdrawer());
    EXPECT_EQ(cubit->state().openCashdrawerState.error, "Something went wrong");
    test::runTask(cubit->onUpdateCashReport("x"));
    EXPECT_EQ(cubit->state().updateCashReportState.error, "Something went wrong");
    EXPECT_FALSE(cubit->state().tillData.data.has_value());
}

TEST_F(TillCubitTest, AReadAnsweringAfterAnOpenStartedIsDropped)
{
    fetchOnce();
    // A read that started before the open answers "closed" after the open finished.
    Completer<bool> readGate;
    ops.fetches = {[readGate] {
        return TillAnswer{test::cashReport("cr-1", TillStatusENUM::closed), nullptr, readGate};
    }};
    // Started but not awaited: the read is already under way when the open begins, which is what
    // makes its answer out of date.
    auto staleRead = cubit->onFetchTill();
    test::runTask(cubit->onOpenTill({1000, {}}));
    EXPECT_TRUE(isTillOpen(cubit->state()));
    readGate.complete(true);
    test::runTask(std::move(staleRead));
    EXPECT_TRUE(isTillOpen(cubit->state())) << "the stale closed answer must not come back";
    // Complete also shows that the dropped read published nothing: a publish through copyWith that
    // does not name this state would have put it back to idle.
    EXPECT_TRUE(cubit->state().openTillState.isComplete());
}

TEST_F(TillCubitTest, AReadDuringAnOpenLeavesTheOpenRunning)
{
    fetchOnce();
    Completer<bool> openGate;
    ops.setStatusAnswer = [openGate] {
        return TillAnswer{test::cashReport("cr-2", TillStatusENUM::open, 500), nullptr, openGate};
    };
    auto open = cubit->onOpenTill({500, {}});
    // This read starts after the open, so unlike a stale one its data is shown. It must still
    // leave openTillState alone, or the open with 700 would be sent as well.
    ops.fetchAnswer = [] { return TillAnswer{test::cashReport("cr-1", TillStatusENUM::closedNotCounted)}; };
    fetchOnce();
    EXPECT_EQ(cubit->state().tillData.data->cashReport.status, TillStatusENUM::closedNotCounted);
    EXPECT_TRUE(cubit->state().openTillState.isInProgress()) << "the guard still holds";
    test::runTask(cubit->onOpenTill({700, {}}));
    EXPECT_EQ(ops.calls.count("setStatus"), 1);
    openGate.complete(true);
    test::runTask(std::move(open));
    EXPECT_TRUE(cubit->state().openTillState.isComplete());
    EXPECT_TRUE(isTillOpen(cubit->state()));
}

TEST_F(TillCubitTest, CloseSendsWhatIsGivenThenRereadsTheReport)
{
    struct CloseCase {
        const char* name;
        // The bank deposit comes before the counted cash: {20000, 152000, ...} sends 20000 to the
        // bank out of 152000 counted.
        CloseTillParams params;
        TillStatusENUM status;
        std::optional<qint64> bank, cash;
        std::optional<QString> reference;
        // Tells whether a list was passed, not whether it has entries: an empty list counts as
        // given and differs from std::nullopt.
        bool details;
    };
    const CloseCase cases[] = {
        {"without counting", {}, TillStatusENUM::closedNotCounted, {}, {}, {}, false},
        {"counted with reference",
         {20000, 152000, QStringLiteral("  "), QList<CashDetail>{}},
         TillStatusENUM::closed,
         20000,
         152000,
         QStringLiteral("  "),
         true},
        {"empty reference is none", {0, 0, QString(), std::nullopt}, TillStatusENUM::closed, 0, 0, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ops.fetchAnswer = [] { return TillAnswer{test::cashReport("cr-9", TillStatusENUM::open)}; };
        fetchOnce();
        // Cleared after the till has been read as open, so that only the calls made by the close
        // are compared.
        ops.calls.clear();
        if (c.status == TillStatusENUM::closedNotCounted)
            test::runTask(cubit->onCloseTillWithoutCounting());
        else
            test::runTask(cubit->onCloseTill(c.params));
        EXPECT_EQ(ops.calls, (QStringList{"setStatus", "reread"}));
        EXPECT_EQ(ops.sentStatus, c.status);
        EXPECT_EQ(ops.sentBankdeposit, c.bank);
        EXPECT_EQ(ops.sentCash, c.cash);
        // Two blanks are a reference and go out unchanged; only an empty string becomes none.
        EXPECT_EQ(ops.sentReference, c.reference);
        EXPECT_EQ(ops.sentDetails.has_value(), c.details);
        EXPECT_EQ(ops.sentTill, "till-t");
        EXPECT_TRUE(cubit->state().closeTillState.isComplete());
        EXPECT_EQ(cubit->state().tillData.data->cashReport.status, c.status);
    }
}

TEST_F(TillCubitTest, AFailedCloseKeepsTheDataAndNamesTheError)
{
    ops.fetchAnswer = [] { return TillAnswer{test::cashReport("cr-9", TillStatusENUM::open)}; };
    fetchOnce();
    ops.setStatusAnswer = [] { return TillAnswer{std::nullopt, test::tillRefusal("ErrTillClosed")}; };
    test::runTask(cubit->onCloseTill({}));
    EXPECT_EQ(cubit->state().closeTillState.error, "Refused: ErrTillClosed");
    EXPECT_TRUE(isTillOpen(cubit->state()));
}

TEST_F(TillCubitTest, CommentKeepsLeadingAndDropsTrailingBlanks)
{
    fetchOnce();
    // The two blanks and the newline at the end are cut and the two blanks in front stay. The
    // state then shows the same text as was sent.
    test::runTask(cubit->onUpdateCashReport("  Kaffe til møtet  \n"));
    EXPECT_EQ(ops.sentComment, "  Kaffe til møtet");
    EXPECT_EQ(ops.sentCashreport, "cr-1");
    EXPECT_TRUE(cubit->state().updateCashReportState.isComplete());
    EXPECT_EQ(cubit->state().tillData.data->cashReport.comment, "  Kaffe til møtet");
}

TEST_F(TillCubitTest, DrawerOpensTheDevicesTillAndReportsItsFailure)
{
    fetchOnce();
    test::runTask(cubit->onOpenCashdrawer());
    EXPECT_EQ(ops.sentTill, "till-t");
    EXPECT_TRUE(cubit->state().openCashdrawerState.isComplete());
    ops.drawerFailure = test::tillRefusal("ErrNoDrawer");
    test::runTask(cubit->onOpenCashdrawer());
    EXPECT_EQ(cubit->state().openCashdrawerState.error, "Refused: ErrNoDrawer");
}

} // namespace

// An open or close whose answer was lost, or that is refused because the till is in the asked
// state already, reads the till's status: what it shows decides the outcome, and the till's data
// (the bottom bar's dot) follows it.
TEST_F(TillCubitTest, AnOpenOrCloseWithoutAnAnswerOrAlreadyDoneReadsTheTillAndShowsTheTruth)
{
    // An ordinary exception, not a refusal: it says nothing about whether the backend carried out
    // the request, so the cubit has to read the till to find out.
    const auto lost = [] { return std::make_exception_ptr(std::runtime_error("TimeoutException: no data")); };
    struct TruthCase {
        const char* name;
        bool opening;
        std::function<std::exception_ptr()> failure;
        TillStatusENUM before, read;
        bool done;
        QStringList calls;
        // A close that did not land because another PC closed the till first says so.
        bool closedElsewhere = false;
    };
    // After a lost answer, the status read decides: a close read as closed is complete, read as
    // open it is an error. The last case is refused with a code that does not mean "already done",
    // so no read follows and the closed status in its row goes unused.
    const TruthCase cases[] = {
        {"open lost, landed", true, lost, TillStatusENUM::closed, TillStatusENUM::open, true, {"setStatus", "fetch"}},
        {"open lost, not landed",
         true,
         lost,
         TillStatusENUM::closed,
         TillStatusENUM::closed,
         false,
         {"setStatus", "fetch"}},
        {"open refused as open already",
         true,
         [] { return test::tillRefusal("ErrTillAlreadyOpen", 409); },
         TillStatusENUM::closed,
         TillStatusENUM::open,
         true,
         {"setStatus", "fetch"}},
        {"close lost, landed", false, lost, TillStatusENUM::open, TillStatusENUM::closed, true, {"setStatus", "fetch"}},
        {"close lost, not landed",
         false,
         lost,
         TillStatusENUM::open,
         TillStatusENUM::open,
         false,
         {"setStatus", "fetch"}},
        {"close refused as not open",
         false,
         [] { return test::tillRefusal("ErrTillNotOpen", 409); },
         TillStatusENUM::open,
         TillStatusENUM::closed,
         true,
         {"setStatus", "fetch"},
         true},
        {"close refused otherwise",
         false,
         [] { return test::tillRefusal("ErrTillClosed", 422); },
         TillStatusENUM::open,
         TillStatusENUM::closed,
         false,
         {"setStatus"}},
    };
    for (const TruthCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TillStatusENUM before = c.before, read = c.read;
        ops.fetchAnswer = [before] { return TillAnswer{test::cashReport("cr-5", before)}; };
        fetchOnce();
        ops.calls.clear();
        const std::exception_ptr failure = c.failure();
        // The answers are swapped only after the first fetch, so that the cubit holds the earlier
        // status when the write fails.
        ops.setStatusAnswer = [failure] { return TillAnswer{std::nullopt, failure}; };
        ops.fetchAnswer = [read] { return TillAnswer{test::cashReport("cr-5", read)}; };
        if (c.opening)
            test::runTask(cubit->onOpenTill({10000, {}}));
        else
            test::runTask(cubit->onCloseTill({0, 10000, QString(), std::nullopt}));
        EXPECT_EQ(ops.calls, c.calls);
        const TillOperationState& op = c.opening ? cubit->state().openTillState : cubit->state().closeTillState;
        EXPECT_EQ(op.isComplete(), c.done);
        EXPECT_EQ(op.isError(), !c.done);
        // More than one call means that the till was read after the failure, so the state must
        // show that status; otherwise the earlier one remains.
        const TillStatusENUM shown = c.calls.size() > 1 ? read : before;
        EXPECT_EQ(cubit->state().tillData.data->cashReport.status, shown) << "the till as the backend holds it";
        EXPECT_EQ(isTillOpen(cubit->state()), shown == TillStatusENUM::open);
        // The banner is compared only for a close that ended well. A till found closed after the
        // refusal as not open was closed elsewhere, and the text says so; a lost answer that
        // landed gives the ordinary text.
        if (!c.opening && c.done)
            EXPECT_EQ(tillClosedBannerText(cubit->state()),
                      c.closedElsewhere ? AppLocalizations::current().tillWasClosedElsewhere()
                                        : AppLocalizations::current().tillWasClosed());
    }
}
