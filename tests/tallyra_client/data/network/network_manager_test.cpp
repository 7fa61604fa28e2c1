/*
 * Checks when NetworkManager publishes a network state, with a scripted checker in place of real
 * probes and a virtual clock in place of real time. Reports come in through the checker, the
 * manager turns them into states, and the fixture collects the published states and log lines.
 * Online is published without delay, but an offline report after the first answer must be
 * confirmed by three failed probes. Time moves only when a test calls advance, which also runs the
 * steps that became due. The script for the first probe must be ready before init, since the
 * manager gets its checker there.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/diagnostics/named_log.h"
#include "core/time/clock.h"
#include "data/network/network_manager.h"
#include "support/pump.h"
#include "support/run_task.h"

using namespace tallyra;

namespace {

// A checker whose probes answer from a script (value, virtual delay) and whose status changes the
// test reports by hand.
class ScriptedChecker : public ReachabilityChecker {
public:
    struct Answer {
        bool reachable;
        int delayMs = 0;
    };
    // Answers are taken from the front, one for each probe. Once the list is empty, fallback
    // answers without delay.
    QList<Answer> script;
    bool fallback = false;
    int probes = 0;

    QCoro::Task<bool> hasInternetAccess() override
    {
        // Counted when the probe starts, so a slow probe is included before it has answered.
        ++probes;
        // The answer is taken before the wait, so a second probe started meanwhile gets the next
        // one.
        const Answer a = script.isEmpty() ? Answer{fallback, 0} : script.takeFirst();
        if (a.delayMs > 0)
            co_await appClock().delay(a.delayMs);
        co_return a.reachable;
    }
    void report(bool connected) { publishStatus(connected); }
};

class NetworkWatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        setNamedLogSink([this](const QString& name, const QString& line) {
            // Other parts of the program may log under their own names; those lines would disturb
            // the counts.
            if (name == u"NetworkManager")
                logLines.append(line);
        });
        QObject::connect(&manager, &NetworkManager::networkStateChanged,
                         [this](const NetworkState& s) { published.append(s); });
    }
    void TearDown() override
    {
        // Confirmations and probes still waiting on the clock run to their end, so that no task is
        // left suspended when the clock goes.
        for (int i = 0; i < 30 && vc->pendingTimers() > 0; ++i)
            advance(1000);
        // The sink holds a pointer to this fixture and must not outlive it.
        setNamedLogSink({});
    }

    // Lets queued steps run.
    static void pump()
    {
        // One finished step may queue the next, so a single round would not be enough for a chain
        // of tasks.
        for (int i = 0; i < 20; ++i)
            tallyra::test::settle();
    }
    void advance(int ms)
    {
        vc->advance(ms);
        pump();
    }
    void initWith(bool firstStatus)
    {
        // Placed in front of what the test scripted, so init's own probe takes this answer. The
        // checker gets a copy of the list, and later changes must therefore go to checker->script.
        checkerScript().prepend({firstStatus, 0});
        tallyra::test::runTask(manager.init());
        pump();
    }
    QList<ScriptedChecker::Answer>& checkerScript() { return pendingScript; }

    static NetworkState online(ConnectivityResult kind = ConnectivityResult::ethernet) { return {true, kind}; }
    static NetworkState offline(ConnectivityResult kind = ConnectivityResult::ethernet) { return {false, kind}; }

    // Declared before the manager, and so destroyed after it: waits that end with the manager
    // still find their clock. The other members used by the manager's two functions also stand
    // before it.
    ScopedVirtualClock vc;
    QList<ScriptedChecker::Answer> pendingScript;
    ScriptedChecker* checker = nullptr;
    // The last entry decides the published kind, which is why the states below default to
    // ethernet.
    QList<ConnectivityResult> interfaces{ConnectivityResult::wifi, ConnectivityResult::ethernet};
    NetworkManager manager{[this] {
                               auto c = std::make_unique<ScriptedChecker>();
                               c->script = pendingScript;
                               checker = c.get();
                               return c;
                           },
                           [this] { return interfaces; }};
    // Filled only through the signal, so it shows what listeners see and in which order.
    QList<NetworkState> published;
    QStringList logLines;
};

} // namespace

TEST_F(NetworkWatch, StartsOfflineAndPublishesTheFirstAnswerAtOnce)
{
    EXPECT_EQ(manager.currentNetworkState(), (NetworkState{false, ConnectivityResult::none}));
    initWith(false);
    // No confirmation for the first answer: offline at once, with the last interface kind.
    EXPECT_EQ(published, QList<NetworkState>{offline()});
    EXPECT_EQ(manager.currentNetworkState(), offline());
    EXPECT_EQ(checker->probes, 1);
    EXPECT_TRUE(logLines.contains(
        "Network state changed: NetworkState(hasInternetConnection: false, connectivityResult: ethernet)"));
}

TEST_F(NetworkWatch, SlowFirstAnswerCountsAsOffline)
{
    // initWith would not do here, as it runs init to its end and this probe cannot answer until
    // the clock moves. The limit is 2000 ms: nothing is published at 1999, offline at 2000, and
    // the answer due at 2500 comes too late.
    pendingScript = {{true, 2500}};
    auto init = manager.init();
    pump();
    advance(1999);
    EXPECT_TRUE(published.isEmpty());
    advance(1);
    EXPECT_EQ(published, QList<NetworkState>{offline()});
    advance(1000); // the late answer changes nothing
    EXPECT_EQ(published.size(), 1);
}

TEST_F(NetworkWatch, OfflineIsConfirmedByThreeProbes800msApart)
{
    initWith(true);
    published.clear();
    checker->fallback = false;
    checker->report(false);
    pump();
    advance(799);
    // This one is init's probe. The confirmation pauses for 800 ms before its first probe, so the
    // probes fall at 800, 1600 and 2400 ms after the report and the count ends at 4.
    EXPECT_EQ(checker->probes, 1);
    advance(1);
    EXPECT_EQ(checker->probes, 2);
    // Changed in the middle of the confirmation to show that the kind is read when the state is
    // published, not when the report came in.
    interfaces = {ConnectivityResult::wifi};
    advance(800);
    advance(799);
    EXPECT_TRUE(published.isEmpty());
    EXPECT_TRUE(manager.currentNetworkState().hasInternetConnection);
    advance(1);
    EXPECT_EQ(checker->probes, 4);
    // Published once, with the interface kind of that moment.
    EXPECT_EQ(published, QList<NetworkState>{offline(ConnectivityResult::wifi)});
    advance(10000);
    EXPECT_EQ(published.size(), 1);
}

TEST_F(NetworkWatch, ConfirmationEndsOnlineWhenAProbeSucceeds)
{
    initWith(true);
    published.clear();
    // The probe at 800 ms fails and the one at 1600 ms succeeds. That ends the confirmation
    // without a third probe, so with init's the count is 3.
    checker->script = {{false}, {true}};
    checker->report(false);
    pump();
    advance(800);
    EXPECT_TRUE(published.isEmpty());
    advance(800);
    EXPECT_EQ(published, QList<NetworkState>{online()});
    advance(5000);
    EXPECT_EQ(published.size(), 1);
    EXPECT_EQ(checker->probes, 3);
}

TEST_F(NetworkWatch, NewerReportAbandonsAWaitingConfirmation)
{
    initWith(true);
    published.clear();
    checker->fallback = false;
    checker->report(false);
    pump();
    // By now the first probe has failed and the confirmation waits for the second, due at 1600 ms.
    // The online report must end that wait, or the fallback would later publish offline.
    advance(900);
    checker->report(true);
    pump();
    EXPECT_EQ(published, QList<NetworkState>{online()});
    advance(5000);
    EXPECT_EQ(published, QList<NetworkState>{online()});
}

TEST_F(NetworkWatch, ProbesSlowerThanTwoSecondsFail)
{
    initWith(true);
    published.clear();
    // Every answer would be positive, but at 2100 ms it comes after the limit of 2000 ms and
    // counts as a failure. Each round therefore takes 800 ms of pause and 2000 ms of probe.
    checker->script = {{true, 2100}, {true, 2100}, {true, 2100}};
    checker->report(false);
    pump();
    for (int i = 0; i < 3; ++i) {
        advance(800);
        advance(2000);
    }
    EXPECT_EQ(published, QList<NetworkState>{offline()});
}

TEST_F(NetworkWatch, RefreshWinsOverAWaitingConfirmation)
{
    initWith(true);
    published.clear();
    checker->fallback = false;
    checker->report(false);
    pump();
    advance(400);
    // The single positive answer is for the refresh. If the confirmation were still running, its
    // probes would get the negative fallback and publish offline during the 5000 ms below.
    checker->script = {{true}};
    auto refresh = manager.refreshNetworkState();
    pump();
    EXPECT_EQ(published, QList<NetworkState>{online()});
    advance(5000);
    EXPECT_EQ(published.size(), 1);
}

TEST_F(NetworkWatch, NoInterfaceGivesKindNoneEvenWhenReachable)
{
    interfaces = {};
    initWith(true);
    EXPECT_EQ(published, QList<NetworkState>{online(ConnectivityResult::none)});
}

TEST_F(NetworkWatch, PausedChangesAreHandledInOrderAfterResume)
{
    initWith(true);
    published.clear();
    // Pauses are counted: after two of them the first resume still holds the reports back, and
    // only the second lets them through. Each call is logged all the same.
    manager.pauseNetworkListener();
    manager.pauseNetworkListener();
    checker->report(false);
    checker->report(true);
    pump();
    advance(3000);
    EXPECT_TRUE(published.isEmpty());
    manager.resumeNetworkListener();
    pump();
    EXPECT_TRUE(published.isEmpty());
    checker->fallback = false;
    manager.resumeNetworkListener();
    pump();
    // false starts a confirmation, true ends it at once.
    EXPECT_EQ(published, QList<NetworkState>{online()});
    EXPECT_EQ(logLines.count("Pausing network listener"), 2);
    EXPECT_EQ(logLines.count("Resuming network listener"), 2);
}

TEST_F(NetworkWatch, PublicationsAndRefusalsReachListenersLater)
{
    int refusals = 0;
    QObject::connect(&manager, &NetworkManager::failedHttpRequest, [&] { ++refusals; });
    initWith(true);
    // The first report goes through although init has already published online, so two equal
    // states are expected.
    checker->report(true);
    pump();
    EXPECT_EQ(published, (QList<NetworkState>{online(), online()}));
    published.clear();
    checker->report(true); // equal to the last status: the checker publishes nothing
    pump();
    EXPECT_TRUE(published.isEmpty());

    checker->fallback = true;
    auto refresh = manager.refreshNetworkState();
    // A commit publishes even an equal state, never inside the publishing call.
    EXPECT_TRUE(published.isEmpty());
    pump();
    EXPECT_EQ(published, QList<NetworkState>{online()});

    manager.notifyFailedHttpRequest();
    // The refusal is passed on in a later step, so a listener never runs inside the call that
    // reports it.
    EXPECT_EQ(refusals, 0);
    pump();
    EXPECT_EQ(refusals, 1);
}

TEST_F(NetworkWatch, InitTwiceIsAProgrammingError)
{
    initWith(true);
    EXPECT_THROW(tallyra::test::runTask(manager.init()), std::logic_error);
}

// A manager that goes while it waits to confirm an offline report ends that wait at once: nothing
// is left on the clock to resume it later.
TEST_F(NetworkWatch, AManagerGoneDuringAConfirmationLeavesNothingOnTheClock)
{
    ScriptedChecker* own = nullptr;
    // This test needs a manager it can destroy itself. The fixture's own manager is never
    // initialised here and puts no timer on the clock.
    auto gone = std::make_unique<NetworkManager>(
        [&own] {
            auto c = std::make_unique<ScriptedChecker>();
            c->script = {{true, 0}};
            own = c.get();
            return c;
        },
        [] { return QList<ConnectivityResult>{ConnectivityResult::ethernet}; });
    tallyra::test::runTask(gone->init());
    pump();
    ASSERT_EQ(vc->pendingTimers(), 0);
    own->report(false);
    pump();
    EXPECT_EQ(vc->pendingTimers(), 1) << "the pause before the next probe";
    gone.reset();
    pump();
    EXPECT_EQ(vc->pendingTimers(), 0);
    // Moves past the moment at which the abandoned wait would have resumed inside the destroyed
    // manager.
    advance(NetworkManager::kConfirmationDelayMs);
    EXPECT_EQ(vc->pendingTimers(), 0);
}
