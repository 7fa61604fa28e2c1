#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/navigation/app_menu_items.h"
#include "features/navigation/main_menu.h"
#include "l10n/localization_scope.h"
#include "service/service_inbox/service_inbox_buttons.h"
#include "service/service_inbox/service_inbox_count_cubit.h"
#include "service/service_inbox/service_inbox_dialog.h"
#include "service/service_orders/service_orders_cubit.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "service/service_orders_page/service_orders_page.h"
#include "signed_in_app.h"
#include "standin/areas/service_inbox.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/list_tiles.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_inbox_e2e {

// What the stand-in holds of a user's inbox.
int storeUnread(standin::StandinServer& standin, const char* tenantUserUid = "user-demo-1")
{
    // Unread means that readAt is absent or null. A row without a tenantUserUid reads as the empty
    // string and so counts for no named user.
    int n = 0;
    for (const auto& [uid, row] : standin.store().table(standin::service_inbox::kNotifications).rows())
        if (row.value("tenantUserUid", std::string()) == tenantUserUid
            && (!row.contains("readAt") || row["readAt"].is_null()))
            ++n;
    return n;
}

// False covers two cases, a row that is still unread and a uid with no row at all, so a misspelt
// uid also reads as unread.
bool storeRead(standin::StandinServer& standin, const QString& uid)
{
    const api::Json* row = standin.store().table(standin::service_inbox::kNotifications).find(uid);
    return row && row->contains("readAt") && !(*row)["readAt"].is_null();
}

// Kari (1001) of Storgata, who may work with service orders there, against the stand-in.
class ServiceInboxEndToEnd : public ::testing::Test {
protected:
    // AppRoot and the opener sets outlive a single test, and here they get pointers to fixture
    // members and lambdas that capture the fixture. Whatever is registered here therefore has to
    // be taken out again in TearDown.
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        user.username = QStringLiteral("1001");
        user.password = QStringLiteral("demo1001");
        user.tenantUid = QStringLiteral("tenant-demo");
        user.storeUid = QStringLiteral("store-demo-1");
        TenantUser kari;
        StorePermission storgata;
        storgata.store.storeUid = QStringLiteral("store-demo-1");
        storgata.permissions = {PermissionCode::serviceOrder};
        kari.permissions.stores = {storgata};
        // Assignment copies, so the permissions have to be in place before this line, and the
        // tenant user before setUser below.
        user.tenantUser = kari;
        users.setUser(user);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(20, 20, 20, 20);
        // Gives the tests a widget inside the window from which they can open the dialog directly,
        // without the inbox button.
        pageField = new QLineEdit;
        column->addWidget(pageField);
        column->addStretch(1);
        window.resize(1280, 720);
        test::showActive(&window);
        GlobalBanner::init(&window);
        ServiceInboxAppVisibility visibility;
        // A constant answer keeps the count independent of whether the desktop running the test
        // really shows the window.
        visibility.isAppVisible = [] { return true; };
        // The harness's device context holds no tenant extensions (the signed-in app's test below
        // reads the workshop's from the backend).
        ServiceInboxCountBackend backend = ServiceInboxCountBackend::of(repositories.serviceRepository());
        // Replaces this one answer and leaves the backend's other functions on the repositories.
        // It has to happen before the backend is moved into the cubit.
        backend.tenantHasServiceExtension = [] { return true; };
        count = ServiceInboxCountCubit::create(std::move(backend), visibility);
        // Kept so that TearDown can put it back. The lambda set next captures this fixture and
        // must not stay in the shared opener set after the test.
        savedContext = openerSet<ServiceInboxOpeners>().context.function();
        // Runs anew for each request, so the dialog gets the same count cubit as the bell and the
        // button, which is how marking a line reaches them.
        openerSet<ServiceInboxOpeners>().context = [this]() -> std::optional<ServiceInboxContext> {
            return ServiceInboxContext{count, ServiceInboxBackend::of(repositories.serviceRepository()), user};
        };
        // Stands in for the case dialog: it records the uid and reports the case as closed at
        // once, so a test can check which order a line opens without a second dialog on top.
        openerSet<ServiceOrderCaseOpeners>().openCaseDialog =
            [this](QWidget*, bool, QString uid) -> QCoro::Task<std::optional<ServiceOrderCaseClosed>> {
            openedCases.append(uid);
            co_return ServiceOrderCaseClosed{};
        };
    }
    // Goes from the user interface inwards: dialogs close while the count and the openers they use
    // still exist, and the AppRoot pointers go last, before the members they point to are
    // destroyed.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        // Closing a dialog leaves work for the event loop, such as the waiting open coroutine, and
        // this lets it run before the count is closed.
        test::pumpEvents(20);
        count->close();
        openerSet<ServiceInboxOpeners>().context = savedContext;
        openerSet<ServiceOrderCaseOpeners>().openCaseDialog = nullptr;
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // Searches the window's whole widget tree and gives null while no inbox is open, which is why
    // the waits test view() before they use it.
    ServiceInboxView* view() const { return window.findChild<ServiceInboxView*>(); }

    // Members are built in this order and destroyed in reverse, so the virtual clock is in force
    // before the others exist and until they are gone.
    ScopedVirtualClock clock;
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    // Built from the harness's API objects, so it has to be declared after h.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    TallyraUser user;
    QWidget window;
    QLineEdit* pageField = nullptr;
    std::shared_ptr<ServiceInboxCountCubit> count;
    // Taken from the opener's own declaration, so the saved function keeps the right type if that
    // signature changes.
    decltype(ServiceInboxOpeners::context)::Function savedContext;
    QStringList openedCases;
};

TEST_F(ServiceInboxEndToEnd, OpeningALineMarksItReadOnTheBackendAndTheCountDrops)
{
    // Read from the store, so the later expectations can be written as seeded and seeded - 1.
    const int seeded = storeUnread(h.standin());
    ASSERT_EQ(seeded, 14);
    auto* bell = new ServiceInboxMenuBellWidget(&window, count);
    auto* button = new ServiceInboxButtonWidget([] {}, &window, count);
    window.layout()->addWidget(bell);
    window.layout()->addWidget(button);
    count->onSignedIn(user);
    // Waits for a completed read instead of a number, because a count that has not been read yet
    // could not be told from an inbox with nothing unread.
    ASSERT_TRUE(test::pumpUntil([&] { return count->state().completedReadCount == 1; }, 10000));
    EXPECT_EQ(bell->shownCount(), seeded);
    ASSERT_NE(button->bubble(), nullptr);
    EXPECT_EQ(button->bubble()->text(), QString::number(seeded));

    QTest::mouseClick(button->button(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return view() && view()->cubit().state().lines.isComplete(); }, 10000));
    const ServiceInboxState& s = view()->cubit().state();
    // A page holds 20 lines. With hasOlder set there is more to fetch, and the second page below
    // brings the list to 40.
    ASSERT_EQ(s.lines.data->size(), 20);
    EXPECT_TRUE(s.hasOlder);
    EXPECT_EQ(s.lines.data->first().serviceUserNotificationUid, QStringLiteral("inbox-demo-01"));
    // Return goes to the widget with the focus, so the key may be sent only after the dialog has
    // put the focus on its first line.
    ASSERT_TRUE(test::pumpUntil([&] { return view()->lineWidget(QStringLiteral("inbox-demo-01"))->hasFocus(); }));
    test::pumpEvents(150);
    test::screenshot(&window, QStringLiteral("e2e_service_inbox"));

    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return storeRead(h.standin(), QStringLiteral("inbox-demo-01")); }, 10000));
    EXPECT_EQ(openedCases, QStringList{QStringLiteral("service-workspace-4001")});
    // The store changes before the client's count does, so this needs a wait of its own: 14 falls
    // to 13.
    ASSERT_TRUE(test::pumpUntil([&] { return count->state().unreadCount == seeded - 1; }, 10000));
    EXPECT_EQ(bell->shownCount(), seeded - 1);
    EXPECT_EQ(storeUnread(h.standin()), seeded - 1);

    // Older lines, then everything read at once.
    view()->showOlderButton()->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return view()->cubit().state().loadedPageCount == 2; }, 10000));
    EXPECT_EQ(view()->cubit().state().lines.data->size(), 40);
    // Moves the focus from the button to a single line. Ctrl+A still marks everything read: the
    // count goes from 13 to 0, not to 12.
    view()->lineWidget(QStringLiteral("inbox-demo-02"))->setFocus();
    test::tap(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return count->state().unreadCount == 0; }, 10000));
    EXPECT_EQ(storeUnread(h.standin()), 0);
    EXPECT_EQ(storeUnread(h.standin(), "user-demo-2"), 2) << "another user's inbox stays as it was";
    // With nothing unread the bell asks for no space, so the layout leaves no gap for it.
    EXPECT_EQ(bell->sizeHint(), QSize(0, 0));
}

// The ticked sets mix read and unread lines, so the expected counts show that a line already in
// the wanted state is not counted twice.
TEST_F(ServiceInboxEndToEnd, TickedLinesAreMarkedUnreadAndReadOnTheBackend)
{
    count->onSignedIn(user);
    ASSERT_TRUE(test::pumpUntil([&] { return count->state().completedReadCount == 1; }, 10000));
    // The open task lasts as long as the dialog does, so it is spawned instead of awaited and the
    // test goes on to drive the dialog.
    spawn(ServiceInboxDialog::open(pageField, [] {}));
    ASSERT_TRUE(test::pumpUntil([&] { return view() && view()->cubit().state().lines.isComplete(); }, 10000));
    // inbox-demo-13 and -14 are read, -01 is not.
    for (const char* uid : {"inbox-demo-13", "inbox-demo-14", "inbox-demo-01"}) {
        view()->lineWidget(QString::fromLatin1(uid))->setFocus();
        test::tap(Qt::Key_Space);
    }
    QTest::mouseClick(view()->markTickedUnreadButton(), Qt::LeftButton);
    // 14 + 2 = 16: inbox-demo-13 and -14 turn unread, and -01 was unread already.
    ASSERT_TRUE(test::pumpUntil([&] { return count->state().unreadCount == 16; }, 10000));
    EXPECT_FALSE(storeRead(h.standin(), QStringLiteral("inbox-demo-13")));
    EXPECT_FALSE(storeRead(h.standin(), QStringLiteral("inbox-demo-14")));
    // The ticks have to be gone before the next round, or -14 and -01 would be marked read along
    // with the new choice.
    ASSERT_TRUE(test::pumpUntil([&] { return view()->cubit().state().tickedLineUids.isEmpty(); }));

    for (const char* uid : {"inbox-demo-13", "inbox-demo-02"}) {
        view()->lineWidget(QString::fromLatin1(uid))->setFocus();
        test::tap(Qt::Key_Space);
    }
    QTest::mouseClick(view()->markTickedReadButton(), Qt::LeftButton);
    // 16 - 2 = 14: inbox-demo-13 was made unread above and -02 was unread from the start. Lines
    // -14 and -01 stay unread.
    ASSERT_TRUE(test::pumpUntil([&] { return count->state().unreadCount == 14; }, 10000));
    EXPECT_TRUE(storeRead(h.standin(), QStringLiteral("inbox-demo-13")));
    EXPECT_TRUE(storeRead(h.standin(), QStringLiteral("inbox-demo-02")));
}

TEST_F(ServiceInboxEndToEnd, ANotificationAddedOnTheBackendShowsAfterThirtySeconds)
{
    count->onSignedIn(user);
    ASSERT_TRUE(test::pumpUntil([&] { return count->state().completedReadCount == 1; }, 10000));
    spawn(ServiceInboxDialog::open(pageField, [] {}));
    ASSERT_TRUE(test::pumpUntil([&] { return view() && view()->cubit().state().lines.isComplete(); }, 10000));
    const auto added = h.standin().answer(
        "POST", QStringLiteral("/_standin/users/user-demo-1/service-notifications"), {},
        R"({"serviceUserNotificationUid": "inbox-added", "type": "PARTS_RECEIVED", "serviceOrderUid": "service-workspace-4003",
            "title": "Parts arrived", "body": "The brake pads for 4003 are in.", "createdAt": "2026-12-29T12:00:00.000Z"})");
    ASSERT_EQ(added.status, 201) << added.body.toStdString();
    // Gives a stray update the chance to arrive. Count and list must still be the old ones, which
    // shows that the change below comes from the poll.
    test::pumpEvents(50);
    EXPECT_EQ(count->state().unreadCount, 14);
    EXPECT_EQ(view()->lineWidget(QStringLiteral("inbox-added")), nullptr);

    // Moves the virtual clock by one poll interval, so the test does not wait that long in real
    // time.
    clock->advance(ServiceInboxCountCubit::kPollIntervalMs);
    // The same poll has to refresh the open list as well as the count. The streamed values are
    // printed only on a timeout and tell whether a read completed, which line is first and what
    // error the list's read left.
    ASSERT_TRUE(test::pumpUntil([&] { return view()->lineWidget(QStringLiteral("inbox-added")) != nullptr; }, 10000))
        << count->state().unreadCount << " " << count->state().completedReadCount << " "
        << view()->cubit().state().lines.data->first().serviceUserNotificationUid.toStdString() << " "
        << view()->cubit().state().laterReadError.value_or(QString()).toStdString();
    EXPECT_EQ(count->state().unreadCount, 15);
    EXPECT_EQ(view()->cubit().state().lines.data->first().serviceUserNotificationUid, QStringLiteral("inbox-added"));
}

// The signed-in app: the menu's bell beside the service folder, started at sign-in.
class ServiceInboxAppEndToEnd : public test::SignedInAppTest {};

TEST_F(ServiceInboxAppEndToEnd, SigningInStartsTheCountAndTheMenuShowsItsBell)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    // A fatal assertion inside the helper only returns from the helper. The wrapper ends this test
    // too, so it does not go on without a signed-in user.
    ASSERT_NO_FATAL_FAILURE(signInWithTheKeyboard(run, QStringLiteral("demo1234")));
    ServiceInboxCountCubit& count = run.root().lookup<ServiceInboxCountCubit>();
    // At least one read, not exactly one, because the app runs by itself and may have finished
    // more before this looks.
    ASSERT_TRUE(test::pumpUntil([&] { return count.state().completedReadCount >= 1; }, 10000));
    EXPECT_EQ(count.state().unreadCount, 14);
    ASSERT_TRUE(test::pumpUntil([&] { return run.window().findChild<SaleKeyboardModeView*>() != nullptr; }, 10000));
    test::pumpEvents(100);
    AppMainMenuNavigator* menu = mainMenu(run);
    ASSERT_NE(menu, nullptr);
    ServiceInboxMenuBellWidget* bell = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        // Looked up again on each pass, since the bell may not exist yet or may still be hidden.
        // The assignment carries the found bell out of the lambda.
        bell = menu->findChild<ServiceInboxMenuBellWidget*>();
        return bell && bell->isVisible();
    }));
    EXPECT_EQ(bell->shownCount(), 14);
    ASSERT_NE(bell->bubble(), nullptr);
    EXPECT_EQ(bell->bubble()->text(), QStringLiteral("14"));
    test::screenshot(&run.window(), QStringLiteral("e2e_service_inbox_menu_bell"));
    test::tap(Qt::Key_Escape);
    test::pumpEvents(50);
    // Signing out (Ctrl+Shift+L) stops the count.
    test::tap(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return run.auth().state().status == AuthStatus::unauthenticated; }, 10000));
    // The reference taken before signing out is still used here, so the cubit has to outlive the
    // session. Its state must equal a freshly built one, with the completed reads reset along with
    // the count.
    EXPECT_EQ(count.state(), ServiceInboxCountState{});
    EXPECT_FALSE(count.isPolling());
}

TEST_F(ServiceInboxAppEndToEnd, CtrlIOnTheWorkspaceOpensTheInboxAndEscapeGivesTheSearchBack)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(signInWithTheKeyboard(run, QStringLiteral("office01")));
    AppMainMenuNavigator* menu = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The window can hold more than one menu navigator, so presence alone is not enough
            // and the visible one is taken.
            for (auto* m : run.window().findChildren<AppMainMenuNavigator*>())
                if (m->isVisible())
                    menu = m;
            return menu != nullptr;
        },
        10000));
    test::pumpEvents(200);
    // The typed text must land in the menu's search field, so it is clicked only if the focus is
    // not there already.
    if (!menu->searchField()->lineEdit()->hasFocus())
        QTest::mouseClick(menu->searchField()->lineEdit(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return menu->searchField()->lineEdit()->hasFocus(); }, 5000));
    test::typeDemoKeys(QStringLiteral("serviceordrer"));
    test::pumpEvents(50);
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    ServiceOrdersPage* page = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            page = run.window().findChild<ServiceOrdersPage*>();
            return page && page->isVisible() && page->view()->searchField()
                && page->view()->searchField()->editor()->hasFocus();
        },
        15000));
    // The list's first page is in before the inbox opens: one that lands while the inbox is open is
    // a changed result, and then the first row takes the focus when the inbox closes.
    ASSERT_TRUE(test::pumpUntil([&] { return page->view()->listCubit()->state().page() != nullptr; }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return page->view()->searchField()->editor()->hasFocus(); }, 5000));
    ServiceInboxButtonWidget* button = page->findChild<ServiceInboxButtonWidget*>();
    // The button exists before its count does, and the bubble is null until there is a number to
    // show.
    ASSERT_TRUE(test::pumpUntil([&] { return button && button->bubble(); }, 10000));
    EXPECT_EQ(button->bubble()->text(), QStringLiteral("14"));

    test::tap(Qt::Key_I, Qt::ControlModifier);
    ServiceInboxView* inbox = topDialogView<ServiceInboxView>(run);
    ASSERT_NE(inbox, nullptr);
    ASSERT_TRUE(test::pumpUntil([&] { return inbox->cubit().state().lines.isComplete(); }, 10000));
    EXPECT_EQ(inbox->cubit().state().lines.data->size(), 20);
    test::pumpEvents(100);
    test::screenshot(&run.window(), QStringLiteral("e2e_service_inbox_from_workspace"));
    test::tapUncovered(Qt::Key_Escape);
    // A null top means that no dialog is left open. Only then can the page's search field get the
    // focus back.
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&run.window())->top() == nullptr; }, 5000));
    EXPECT_TRUE(test::pumpUntil([&] { return page->view()->searchField()->editor()->hasFocus(); }, 5000));
}

} // namespace service_inbox_e2e
