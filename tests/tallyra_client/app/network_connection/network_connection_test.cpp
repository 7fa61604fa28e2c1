/*
 * Drives the connection controller, the listener that opens the offline dialog and the builder
 * that swaps two widgets, from a NetworkManager whose signals the tests emit by hand. The
 * controller tests keep the published states in a list and count the pause, resume and refresh
 * calls, which reach the fixture through callbacks. The listener tests add a window, a host widget
 * and an app controller, so a signal travels from the watch through the connection controller to a
 * dialog layer. There the event loop is pumped between a signal and a look at the layers.
 */
#include <gtest/gtest.h>

#include "app/life_cycle/app_cubit.h"
#include "app/network_connection/network_connection.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/network/network_manager.h"
#include "l10n/localization_scope.h"
#include "support/pump.h"
#include "support/root_context_fixture.h"
#include "support/screenshot.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

using namespace tallyra;

namespace {

NetworkState connectionOnline() { return {true, ConnectivityResult::ethernet}; }
// Wifi by default: a network is there but the internet is not reached, which the dialog tells
// apart from `none`.
NetworkState connectionOffline(ConnectivityResult kind = ConnectivityResult::wifi) { return {false, kind}; }

// The watch's two streams driven by hand, and the calls the controller makes of it.
class ConnectionCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NetworkWatchCalls calls;
        calls.pause = [this] { ++pauses; };
        calls.resume = [this] { ++resumes; };
        // The coroutine reads its capture from the lambda object, which is fine here because it
        // finishes without suspending.
        calls.refresh = [this]() -> QCoro::Task<void> {
            ++refreshes;
            co_return;
        };
        cubit = AppNetworkConnectionCubit::create(watch, calls);
        // Connected after create(), so `seen` starts empty and holds the states in the order they
        // were published.
        QObject::connect(cubit.get(), &CubitBase::changed, [this] { seen.append(cubit->state()); });
    }
    void publish(const NetworkState& s) { Q_EMIT watch.networkStateChanged(s); }
    void refuse() { Q_EMIT watch.failedHttpRequest(); }

    // Declared before the controller that is created on it, so it is destroyed after it.
    NetworkManager watch;
    std::shared_ptr<AppNetworkConnectionCubit> cubit;
    QList<AppNetworkConnectionState> seen;
    int pauses = 0, resumes = 0, refreshes = 0;
};

// The flag has to fall before it rises again: setting true over true would change nothing, and a
// second refusal would go unheard. Three signals thus give four states.
TEST_F(ConnectionCubitTest, EveryRefusedRequestPublishesTheFlagAnew)
{
    publish(connectionOnline());
    refuse();
    refuse();
    // online; reset (no change) then set; reset then set again.
    ASSERT_EQ(seen.size(), 4);
    EXPECT_TRUE(seen.at(1).httpRequestFailed);
    EXPECT_FALSE(seen.at(2).httpRequestFailed);
    EXPECT_TRUE(seen.at(3).httpRequestFailed);
    // Equal to the network state already held, so what changes here is the flag left by the second
    // refusal.
    publish(connectionOnline());
    EXPECT_FALSE(cubit->state().httpRequestFailed);
}

// Pausing twice and resuming twice must reach the watch once each.
TEST_F(ConnectionCubitTest, PauseAndResumeOnceHoldingStatesInOrder)
{
    cubit->onPauseSubscription();
    cubit->onPauseSubscription();
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(cubit->state().isPaused);
    publish(connectionOffline());
    publish(connectionOnline());
    refuse();
    // The refused requests are heard while paused; the states wait.
    EXPECT_TRUE(cubit->state().httpRequestFailed);
    // The online state was sent last, so false here shows that it is waiting and was not applied.
    EXPECT_FALSE(cubit->state().networkState.hasInternetConnection);
    // Taken right before resuming: index `before` is then the resumed state, `before + 1` the held
    // offline one and `before + 2` the held online one.
    const int before = int(seen.size());
    cubit->onResumeSubscription();
    cubit->onResumeSubscription();
    test::pumpEvents(10);
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(cubit->state().isPaused);
    // The refusal heard during the pause does not outlast the held states.
    EXPECT_FALSE(cubit->state().httpRequestFailed);
    EXPECT_EQ(cubit->state().networkState, connectionOnline());
    // Resumed, then the two held states in their order.
    ASSERT_EQ(seen.size(), before + 3);
    EXPECT_EQ(seen.at(before + 1).networkState, connectionOffline());
}

class ConnectionListenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        NetworkWatchCalls calls;
        calls.pause = [this] { ++pauses; };
        calls.resume = [this] { ++resumes; };
        calls.refresh = []() -> QCoro::Task<void> { co_return; };
        cubit = AppNetworkConnectionCubit::create(watch, calls);
        app = AppCubit::create([]() -> QCoro::Task<DeviceInfo> { co_return DeviceInfo{}; });
        host = new QWidget;
        root.show(host);
        // The host is handed over as a function, so the listener asks for it when it needs one.
        listener = std::make_unique<NetworkConnectionListener>(cubit, app, [this] { return host; });
        // Tests of this fixture start online, so the first offline signal or refusal is a change
        // the listener has to act on.
        Q_EMIT watch.networkStateChanged(connectionOnline());
        test::pumpEvents(10);
    }
    void TearDown() override { LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en")); }
    // Counts the layers themselves instead of asking the listener, so a second offline dialog
    // would show up even while isDialogOpen() looks right.
    int offlineDialogs()
    {
        int n = 0;
        for (DialogLayer* layer : DialogHost::of(host)->layers())
            if (layer->findChild<NoInternetConnectionView*>())
                ++n;
        return n;
    }
    // Looks in the top layer alone: null when no layer is open and also when another dialog covers
    // the offline one.
    NoInternetConnectionView* offlineView()
    {
        return root.topLayer() ? root.topLayer()->findChild<NoInternetConnectionView*>() : nullptr;
    }

    // The order counts: `root` is built from `device`, and as members are destroyed in reverse,
    // the listener goes before the controllers, the watch and the window.
    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    test::TestRootContext root{device};
    NetworkManager watch;
    std::shared_ptr<AppNetworkConnectionCubit> cubit;
    std::shared_ptr<AppCubit> app;
    std::unique_ptr<NetworkConnectionListener> listener;
    QWidget* host = nullptr;
    int pauses = 0, resumes = 0;
};

TEST_F(ConnectionListenerTest, OneDialogWhileOfflineThatClosesItselfFromUnderOtherLayers)
{
    Q_EMIT watch.networkStateChanged(connectionOffline(ConnectivityResult::wifi));
    test::pumpEvents(30);
    EXPECT_EQ(offlineDialogs(), 1);
    ASSERT_NE(offlineView(), nullptr);
    EXPECT_FALSE(offlineView()->noNetworkLine()->isVisible());
    test::screenshot(root.topLayer(), QStringLiteral("offline_dialog_with_network"));
    // Losing the network as well, and two refusals on top, must update the open dialog in place:
    // still one layer, now with the extra line visible.
    Q_EMIT watch.networkStateChanged(connectionOffline(ConnectivityResult::none));
    Q_EMIT watch.failedHttpRequest();
    Q_EMIT watch.failedHttpRequest();
    test::pumpEvents(30);
    EXPECT_EQ(offlineDialogs(), 1);
    ASSERT_NE(offlineView(), nullptr);
    EXPECT_TRUE(offlineView()->noNetworkLine()->isVisible());
    test::screenshot(root.topLayer(), QStringLiteral("offline_dialog_without_network"));

    // Another dialog above it stays when the connection is back.
    GlobalDialogOptions options;
    options.dialogTitle = QStringLiteral("Other");
    auto* other = new GlobalDialog(options, new QWidget);
    DialogLayer* otherLayer = other->makeLayer();
    // Layer and host are passed as parameters, which the coroutine copies into its frame; captures
    // would die with the temporary lambda while the dialog is still showing.
    spawn(
        [](DialogLayer* layer, QWidget* at) -> QCoro::Task<void> {
            auto showing = openLayer(at, layer);
            co_await std::move(showing);
        }(otherLayer, host),
        QStringLiteral("OtherDialog"));
    // Lets the other dialog come to the top before the connection returns.
    test::pumpEvents(20);
    Q_EMIT watch.networkStateChanged(connectionOnline());
    test::pumpEvents(30);
    EXPECT_EQ(offlineDialogs(), 0);
    // The listener must have closed its own layer underneath, not whichever was on top.
    EXPECT_EQ(root.topLayer(), otherLayer);
    EXPECT_FALSE(listener->isDialogOpen());
}

TEST_F(ConnectionListenerTest, RefusedRequestWhileOnlineOpensTheDialogAndClosingLetsTheNextOneIn)
{
    Q_EMIT watch.failedHttpRequest();
    test::pumpEvents(30);
    EXPECT_EQ(offlineDialogs(), 1);
    // Ends the layer directly, past the listener, which must notice the closing by itself. No
    // online state comes before the next refusal, so that one has to open the dialog on its own.
    root.topLayer()->finish();
    test::pumpEvents(20);
    EXPECT_FALSE(listener->isDialogOpen());
    Q_EMIT watch.failedHttpRequest();
    test::pumpEvents(30);
    EXPECT_EQ(offlineDialogs(), 1);
}

TEST_F(ConnectionListenerTest, TheWindowsVisibilityPausesAndResumesOnce)
{
    app->onAppVisibilityChanged(false);
    app->onAppVisibilityChanged(false);
    // Checked without pumping events: the change of visibility reaches the watch within the call.
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(cubit->state().isPaused);
    app->onAppVisibilityChanged(true);
    EXPECT_EQ(resumes, 1);
    EXPECT_FALSE(cubit->state().isPaused);
}

TEST_F(ConnectionListenerTest, TheBuilderFollowsTheConnection)
{
    auto* on = new QWidget;
    auto* off = new QWidget;
    NetworkConnectionBuilder builder(cubit, on, off);
    // The builder was made after the online signal, so it must read the controller's current state
    // and not wait for a change.
    EXPECT_TRUE(builder.showsConnected());
    // With the listener gone, the offline state opens no dialog, and the builder is shown to
    // follow the controller without it.
    listener.reset();
    Q_EMIT watch.networkStateChanged(connectionOffline());
    EXPECT_FALSE(builder.showsConnected());
    Q_EMIT watch.networkStateChanged(connectionOnline());
    EXPECT_TRUE(builder.showsConnected());
}
} // namespace
