/*
 * Drives the app's lifecycle handling through fake fetches, sign-outs and saves, on a virtual
 * clock. The fixture wires real app and auto-logout cubits to a manager that shows the pages, a
 * busy view or an error view. Tests send lifecycle events to the manager, pump events until its
 * coroutines have moved on, and read branch, counters, breadcrumbs and crash reports. Gates and
 * failures must be set before the event that starts the work, since the fakes read them as they
 * run. The last test covers the event source alone, on a window of its own.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "app/auto_logout/auto_logout_cubit.h"
#include "app/crash_reporter/crash_reporter.h"
#include "app/life_cycle/app_cubit.h"
#include "app/life_cycle/app_lifecycle_manager.h"
#include "app/log_out/log_out_user.h"
#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/completer.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "http/http_exceptions.h"
#include "l10n/localization_scope.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/wrapped_text.h"
#include "tallyra_client/features/sale/sale_cubit/sale_test_support.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/error_view.h"

namespace tallyra::test {
namespace {

// Without the store part, hasStoreInfo is false, and a resume then starts a refresh. With it, a
// resume fetches nothing.
DeviceInfo lifecycleDeviceInfo(bool withStore)
{
    DeviceInfo info;
    info.tenantInfo.tenantUid = QStringLiteral("tenant-life");
    info.tenantInfo.name = QStringLiteral("Demo Sport AS");
    info.tenantInfo.autoLogout = 60;
    if (withStore) {
        info.storeInfo.storeUid = QStringLiteral("store-life");
        info.storeInfo.name = QStringLiteral("Storgata");
    }
    return info;
}

class AppLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        KeyRouter::instance().install();
        // The app root is given a pointer to a fixture member. TearDown has to set it back to null
        // before that member is destroyed.
        AppRoot::self().replace<CrashReporter>(&reporter);
        reporter.setTransport([this](const CrashEvent& e) { reports.append(e); });
        reporter.start({}, {});
        DeviceOnboardingData r =
            TestDeviceContext::registration(QStringLiteral("life"), QStringLiteral("Demo Sport AS"),
                                            QStringLiteral("Storgata"), QStringLiteral("Kasse 1"), QStringLiteral("1"));
        device.store({r}, r.onboardingUid);
        runTask(device.device().setDeviceInfo(lifecycleDeviceInfo(true)));
        TallyraUser user;
        user.username = QStringLiteral("1001");
        device.user().setUser(user);

        // Counts the call first, then waits if a gate is set, and only then looks at the failure.
        // A held fetch is therefore counted at once, and its outcome can still be chosen while it
        // waits.
        app = AppCubit::create([this]() -> QCoro::Task<DeviceInfo> {
            ++fetches;
            if (fetchGate) {
                // The coroutine waits on its own copy, which shares its completion with the
                // member. It does not depend on the optional while suspended.
                const Completer<bool> wait = *fetchGate;
                co_await wait;
            }
            if (fetchFailure)
                std::rethrow_exception(fetchFailure);
            co_return lifecycleDeviceInfo(true);
        });
        AutoLogoutCubit::Sources s;
        s.totalSeconds = [] { return qint64(60); };
        // Asked anew on each call, so clearing the user in a test takes effect at once.
        s.isSignedIn = [] { return UserManager::instance().hasUser(); };
        autoLogout = AutoLogoutCubit::create(s);
        autoLogout->onResetTimer();

        AppLifecycleActions actions;
        actions.isSignedIn = [] { return UserManager::instance().hasUser(); };
        actions.isScreenLocked = [this] { return screenLocked; };
        // Leaves the user signed in, unlike a real sign-out. The test of queued sign-outs depends
        // on that to reach a second call.
        actions.signOut = [this]() -> QCoro::Task<void> {
            ++signOuts;
            if (signOutGate) {
                const Completer<bool> wait = *signOutGate;
                co_await wait;
            }
        };
        actions.saveOpenOrder = [this]() -> QCoro::Task<void> {
            saved << QStringLiteral("saved");
            co_return;
        };
        actions.onRefreshFailed = [this] { ++refreshFailures; };
        child = new QLabel(QStringLiteral("pages"));
        // The main window takes ownership of the manager when it becomes the central widget.
        manager = new AppLifecycleManager(app, autoLogout, actions, child);
        window.setCentralWidget(manager);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Lets a fetch that still waits run to its end while the fixture members it uses exist. A
        // test may have completed the gate already, so this can be the second completion.
        if (fetchGate)
            fetchGate->complete(true);
        GlobalBanner::reset();
        // Taking the widget out hands ownership back, so it can be deleted here, before the cubits
        // it was built with are closed.
        delete window.takeCentralWidget();
        app->close();
        autoLogout->close();
        AppRoot::self().replace<CrashReporter>(nullptr);
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    }
    void storeMissing() { runTask(device.device().setDeviceInfo(lifecycleDeviceInfo(false))); }
    // Other parts leave breadcrumbs too, so the list is narrowed to the overlay category.
    QStringList breadcrumbMessages() const
    {
        QStringList lines;
        for (const auto& b : Breadcrumbs::instance().recent())
            if (b.category == QStringLiteral("app_lifecycle.overlay"))
                lines << b.message;
        return lines;
    }
    // Matches on the start of the message, which leaves out the branch name and the seconds, and
    // skips reports of other kinds.
    int stuckReports() const
    {
        int n = 0;
        for (const auto& e : reports)
            if (e.message.startsWith(QStringLiteral("AppLifecycleManager stuck on ")))
                ++n;
        return n;
    }

    // Declared first, so virtual time is in place before the other members are built and stays
    // until they are gone.
    ScopedVirtualClock clock;
    TestDeviceContext device;
    CrashReporter reporter;
    QList<CrashEvent> reports;
    std::shared_ptr<AppCubit> app;
    std::shared_ptr<AutoLogoutCubit> autoLogout;
    QMainWindow window;
    AppLifecycleManager* manager = nullptr;
    QWidget* child = nullptr;
    // Empty means the fetch answers without waiting. Once set, the fetch is held until the gate is
    // completed.
    std::optional<Completer<bool>> fetchGate;
    // Null means success; otherwise the fetch rethrows it.
    std::exception_ptr fetchFailure;
    std::optional<Completer<bool>> signOutGate;
    bool screenLocked = false;
    int fetches = 0;
    int signOuts = 0;
    int refreshFailures = 0;
    QStringList saved;
};

TEST_F(AppLifecycleTest, ResumeWithFullDeviceInfoChangesOnlyVisibility)
{
    manager->onAppLifeCycleStateChanged(AppLifecycleEvent::hidden);
    EXPECT_FALSE(app->state().isAppVisible);
    EXPECT_FALSE(autoLogout->isTicking());
    QList<AppState> seen;
    // Connected after the hidden event, so the list holds only what the resume changes. One entry
    // means that visibility came in a single step with no refresh state around it.
    QObject::connect(app.get(), &CubitBase::changed, [&] { seen << app->state(); });
    manager->onAppLifeCycleStateChanged(AppLifecycleEvent::resumed);
    pumpEvents(10);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].isAppVisible);
    EXPECT_TRUE(seen[0].refreshingDeviceStorageState.isIdle());
    EXPECT_EQ(fetches, 0);
    EXPECT_TRUE(autoLogout->isTicking());
    manager->onAppLifeCycleStateChanged(AppLifecycleEvent::hidden);
    // An inactive window still counts as visible, so this undoes the hidden state without a
    // resume.
    manager->onAppLifeCycleStateChanged(AppLifecycleEvent::inactive);
    EXPECT_TRUE(app->state().isAppVisible);
}

TEST_F(AppLifecycleTest, MissingStoreShowsTheBusyViewThenThePages)
{
    storeMissing();
    // Drops breadcrumbs from the setup, because the checks below compare the whole list and look
    // at its first entry.
    Breadcrumbs::instance().clear();
    fetchGate = Completer<bool>();
    manager->onAppLifeCycleStateChanged(AppLifecycleEvent::hidden);
    manager->onAppLifeCycleStateChanged(AppLifecycleEvent::resumed);
    pumpEvents(10);
    EXPECT_EQ(manager->branch(), AppLifecycleManager::Branch::refreshDeviceInProgress);
    // The pages are hidden behind the busy view, not deleted, and come back after the refresh.
    EXPECT_FALSE(child->isVisible());
    ASSERT_TRUE(manager->overlay());
    EXPECT_EQ(manager->overlay()->objectName(), QStringLiteral("lifecycleRefreshBusy"));
    // The count waits for the refresh.
    EXPECT_FALSE(autoLogout->isTicking());
    screenshot(&window, QStringLiteral("lifecycle_refresh_busy"));

    fetchGate->complete(true);
    ASSERT_TRUE(pumpUntil([&] { return app->state().refreshingDeviceStorageState.isComplete(); }));
    EXPECT_TRUE(child->isVisible());
    EXPECT_FALSE(manager->overlay());
    // The fetched data has also been written to the device storage, not just shown.
    EXPECT_TRUE(device.device().deviceInfo().hasStoreInfo());
    pumpEvents(10);
    EXPECT_TRUE(autoLogout->isTicking());
    // The first change is logged as coming from "init", although the pages were already on show.
    EXPECT_EQ(breadcrumbMessages(),
              (QStringList{"overlay init -> refreshDeviceInProgress refreshingDeviceStorage=inProgress",
                           "overlay refreshDeviceInProgress -> app refreshingDeviceStorage=complete"}));
    EXPECT_EQ(Breadcrumbs::instance().recent().first().level, BreadcrumbLevel::warning);
    EXPECT_EQ(Breadcrumbs::instance().recent().first().data.value(QStringLiteral("hidesNavigator")).toBool(), true);
    // Goes past the 15 seconds after which an overlay counts as stuck. The busy view is gone by
    // then, so nothing may be reported.
    clock->advance(20000);
    EXPECT_EQ(stuckReports(), 0);
}

TEST_F(AppLifecycleTest, TheErrorViewTakesTheWholeWidthOfItsBoxUnderTheAppTheme)
{
    // Keeps the theme for this test alone. Fonts and margins come from it, and they decide how the
    // texts wrap.
    ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    window.resize(1024, 720);
    storeMissing();
    fetchFailure = std::make_exception_ptr(NoInternetConnectionException());
    manager->onAppLifeCycleStateChanged(AppLifecycleEvent::resumed);
    ASSERT_TRUE(pumpUntil([&] { return app->state().refreshingDeviceStorageState.isError(); }));
    auto* error = manager->findChild<GlobalErrorWidget*>();
    ASSERT_TRUE(error);
    pumpEvents(10);
    screenshot(&window, QStringLiteral("lifecycle_refresh_error_1024"));
    auto* title = error->findChild<QLabel*>(QStringLiteral("errorMessage"));
    auto* subtitle = error->findChild<QLabel*>(QStringLiteral("errorSubtitle"));
    ASSERT_TRUE(title && subtitle);
    EXPECT_EQ(title->text(), QStringLiteral("Could not fetch device information"));
    EXPECT_GT(error->width(), 900) << "the box and the view in it take the width";
    expectWholeWidthAndEveryLine(error, title, true);
    expectWholeWidthAndEveryLine(error, subtitle, true);
    // Both centres are compared in the manager's coordinates, with one pixel allowed for rounding.
    EXPECT_NEAR(error->mapTo(manager, error->rect().center()).x(), manager->rect().center().x(), 1);
}

TEST_F(AppLifecycleTest, FailedFetchShowsOneBannerTheErrorViewAndRetries)
{
    storeMissing();
    fetchFailure = std::make_exception_ptr(NoInternetConnectionException());
    // No hidden event is needed first: a resume with the store missing starts the refresh on its
    // own.
    manager->onAppLifeCycleStateChanged(AppLifecycleEvent::resumed);
    ASSERT_TRUE(pumpUntil([&] { return app->state().refreshingDeviceStorageState.isError(); }));
    EXPECT_EQ(manager->branch(), AppLifecycleManager::Branch::refreshDeviceError);
    ASSERT_TRUE(GlobalBanner::current());
    EXPECT_EQ(GlobalBanner::current()->text(), QStringLiteral("The device is not connected to the internet"));
    // The failure callback runs once for the failed attempt. The successful retry below must not
    // add to it.
    EXPECT_EQ(refreshFailures, 1);
    auto* error = manager->findChild<GlobalErrorWidget*>();
    ASSERT_TRUE(error);
    EXPECT_FALSE(child->isVisible());
    pumpEvents(10);
    screenshot(&window, QStringLiteral("lifecycle_refresh_error"));

    // Stuck for 15 seconds: reported once.
    clock->advance(14999);
    EXPECT_EQ(stuckReports(), 0);
    clock->advance(1);
    ASSERT_EQ(stuckReports(), 1);
    EXPECT_EQ(
        reports.last().message,
        QStringLiteral("AppLifecycleManager stuck on \"refreshDeviceError\" overlay for 15s — Navigator is hidden"));
    EXPECT_EQ(reports.last().level, CrashEventLevel::error);
    clock->advance(30000);
    EXPECT_EQ(stuckReports(), 1);

    // Retry with the button: the same refresh, now answered.
    fetchFailure = nullptr;
    ASSERT_FALSE(error->buttons().isEmpty());
    // Return goes to the focused widget, so the retry button must hold the focus without a click.
    // The message names the class that has it instead.
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(error->buttons().first()))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    tap(Qt::Key_Return);
    clock->advance(300);
    pumpEvents(20);
    // One failed fetch and one retry.
    EXPECT_EQ(fetches, 2);
    ASSERT_TRUE(pumpUntil([&] { return app->state().refreshingDeviceStorageState.isComplete(); }))
        << int(app->state().refreshingDeviceStorageState.status);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(refreshFailures, 1);
}

TEST_F(AppLifecycleTest, FetchLongerThan12SecondsFails)
{
    storeMissing();
    fetchGate = Completer<bool>();
    manager->onAppLifeCycleStateChanged(AppLifecycleEvent::resumed);
    pumpEvents(10);
    // At 11999 ms the refresh is still in progress, and the 12000th turns it into an error while
    // the fetch itself is still held.
    clock->advance(11999);
    pumpEvents(10);
    EXPECT_TRUE(app->state().refreshingDeviceStorageState.isInProgress());
    clock->advance(1);
    ASSERT_TRUE(pumpUntil([&] { return app->state().refreshingDeviceStorageState.isError(); }));
    // The late answer changes nothing.
    fetchGate->complete(true);
    pumpEvents(20);
    EXPECT_TRUE(app->state().refreshingDeviceStorageState.isError());
    EXPECT_FALSE(device.device().deviceInfo().hasStoreInfo());
}

TEST_F(AppLifecycleTest, ExitAndDetachSaveTheOpenOrderOfASignedInUser)
{
    // The result true lets the app close. It stays true after the user is cleared, but then
    // nothing is saved, so the count remains 2.
    EXPECT_TRUE(runTask(manager->onExitRequested()));
    runTask(manager->onDetach());
    EXPECT_EQ(saved, (QStringList{"saved", "saved"}));
    device.user().clearUser();
    EXPECT_TRUE(runTask(manager->onExitRequested()));
    EXPECT_EQ(saved.size(), 2);
}

TEST_F(AppLifecycleTest, ExitAndDetachParkOrConfirmTheRealSalesOpenOrder)
{
    struct ExitOrderCase {
        const char* name;
        OrderOrderStateENUM stateWhenTaken;
        OrderSettleStateENUM settle;
        QString call;
    };
    // The last column is the one status call expected. An open order is parked, and one that was
    // confirmed when taken goes back to confirmed. An order whose settlement has begun is left
    // alone, shown by the empty text.
    const ExitOrderCase cases[] = {
        {"open", OrderOrderStateENUM::open, OrderSettleStateENUM::notStarted, "changeOrderStatus o1 parked"},
        {"confirmed before", OrderOrderStateENUM::confirmed, OrderSettleStateENUM::notStarted,
         "changeOrderStatus o1 confirmed"},
        {"settling started", OrderOrderStateENUM::open, OrderSettleStateENUM::inProgress, ""},
    };
    for (bool detach : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (detach ? " / detach" : " / exit"));
            auto fake = std::make_shared<FakeSaleBackend>();
            Order order = saleOrder(QStringLiteral("o1"), {saleLine(QStringLiteral("i1"))}, c.stateWhenTaken);
            order.settleState = c.settle;
            fake->orders.insert(order.orderUid, order);
            auto sale = SaleCubit::create(fake->backend());
            runTask(sale->onOpenOrder(QStringLiteral("o1"), QStringLiteral("store-t")));
            ASSERT_TRUE(sale->state().order.data.has_value());
            // Forgets the calls made while the order was opened, so that only those of the exit or
            // detach are compared.
            fake->calls.clear();

            AppLifecycleActions actions;
            actions.isSignedIn = [] { return UserManager::instance().hasUser(); };
            // The lambda holds its own share of the sale, and the real save function runs here
            // instead of the fixture's stub.
            actions.saveOpenOrder = [sale] { return saveOpenSaleOrder(sale); };
            // A separate manager with its own actions, so the fixture's one and its saved list are
            // not involved.
            AppLifecycleManager exitView(app, autoLogout, actions, new QLabel);
            if (detach)
                runTask(exitView.onDetach());
            else
                EXPECT_TRUE(runTask(exitView.onExitRequested()));
            const QStringList statusCalls = fake->calls.filter(QStringLiteral("changeOrderStatus"));
            EXPECT_EQ(statusCalls, c.call.isEmpty() ? QStringList{} : QStringList{c.call});
            // Saved: the sale holds no order any more.
            EXPECT_EQ(sale->state().order.data.has_value(), c.call.isEmpty());
            sale->close();
        }
    }
}

TEST_F(AppLifecycleTest, HiddenBehindALockedScreenSignsOutOnceAtATime)
{
    // The screen is not locked yet, so hiding the app alone signs nobody out.
    manager->onAppLifeCycleStateChanged(AppLifecycleEvent::hidden);
    pumpEvents(10);
    EXPECT_EQ(signOuts, 0);

    screenLocked = true;
    signOutGate = Completer<bool>();
    // Both events arrive while the first sign-out is held at the gate. The count stays at 1
    // because the second check runs after the first has ended.
    manager->onAppLifeCycleStateChanged(AppLifecycleEvent::hidden);
    manager->onAppLifeCycleStateChanged(AppLifecycleEvent::hidden);
    pumpEvents(20);
    // The second check waits for the first.
    EXPECT_EQ(signOuts, 1);
    signOutGate->complete(true);
    // The second check still finds a signed-in user, since the stub clears none. Its gate is
    // already complete, so it passes straight through and brings the count to 2.
    ASSERT_TRUE(pumpUntil([&] { return signOuts == 2; }));

    device.user().clearUser();
    // The screen is still locked, but without a user there is nothing to sign out.
    manager->onAppLifeCycleStateChanged(AppLifecycleEvent::hidden);
    pumpEvents(20);
    EXPECT_EQ(signOuts, 2);
}

TEST(AppLifecycleSourceTest, ClosingWaitsForTheAnswerAndMinimisingHides)
{
    QMainWindow window;
    window.resize(400, 300);
    showActive(&window);
    AppLifecycleSource source(&window);
    QList<AppLifecycleEvent> events;
    QObject::connect(&source, &AppLifecycleSource::lifecycleChanged, [&](AppLifecycleEvent e) { events << e; });
    Completer<bool> answer;
    int asked = 0;
    // The handler suspends until the test answers, which keeps the window in the state between the
    // request and the decision.
    source.setExitRequestHandler([&]() -> QCoro::Task<bool> {
        ++asked;
        const Completer<bool> wait = answer;
        co_return co_await wait;
    });
    // The close is held back while the question is open. A second close in that time joins the
    // pending question instead of asking again, so the count stays at 1.
    window.close();
    pumpEvents(20);
    EXPECT_TRUE(window.isVisible());
    window.close();
    pumpEvents(20);
    EXPECT_EQ(asked, 1);
    // Answering true closes the window for real, this time without another click.
    answer.complete(true);
    ASSERT_TRUE(pumpUntil([&] { return !window.isVisible(); }));

    // Removes the events of the closing, so that only minimising and restoring are judged.
    events.clear();
    window.show();
    pumpEvents(20);
    window.setWindowState(Qt::WindowMinimized);
    pumpEvents(20);
    window.setWindowState(Qt::WindowNoState);
    pumpEvents(20);
    // Showing and activating the window may add events of their own, so the test asks for hidden
    // somewhere and resumed at the end, not for an exact list.
    ASSERT_GE(events.size(), 2);
    EXPECT_TRUE(events.contains(AppLifecycleEvent::hidden));
    EXPECT_EQ(events.last(), AppLifecycleEvent::resumed);
}

} // namespace
} // namespace tallyra::test
