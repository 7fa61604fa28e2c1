#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/device_info.h"
#include "data/models/notification/notification.h"
#include "data/models/notification/notification_create_request.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/notification_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/store_repository.h"
#include "data/user/user_manager.h"
#include "features/customers/customer_feature_context.h"
#include "features/customers/info/customer_info_dialog.h"
#include "features/customers/info/customer_info_messages_tab.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/notifications/search/notification_search_view.h"
#include "l10n/app_localizations.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/notifications/notification_list_item_body.h"
#include "widgets/tabs.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Kari on Storgata's Kasse 1 looks up the messages sent to customers.
class NotificationsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // AppRoot is handed plain pointers to fixture members, so both entries must be cleared in
        // TearDown before those members are destroyed.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        tenantUser.tenantRole = TenantRoleENUM::admin;
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        // The inner task runs to its end first: the device info is read over the API, converted to
        // the client's model, and then stored on the harness device.
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Dialogs are closed and their events pumped while the user, the notifier and the banner
        // are still in place, since closing may run code that looks them up.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    NotificationSearchContext messages()
    {
        return {searchNotificationsOf(repositories.notificationRepository()), &repositories.storeRepository()};
    }
    // Gives the first search view not hidden inside the window, or null when there is none yet. A
    // wait that starts before the view exists must therefore test the pointer before it asks for
    // rows.
    NotificationSearchView* searchView() const
    {
        for (auto* v : window.findChildren<NotificationSearchView*>())
            if (v->isVisibleTo(&window))
                return v;
        return nullptr;
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    // Built from the API objects of h, so it has to be declared after h. Members are destroyed in
    // reverse order, which also takes the window and its widgets down before the repositories they
    // use.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
};

TEST_F(NotificationsEndToEnd, TheGeneralListShowsTheStoresMessagesAndFindsAnEmailByItsText)
{
    spawn(openNotificationSearchDialog(&window, AppLocalizations::current().messages(),
                                       NotificationSearchFilter::general(), messages()));
    // Waiting for exactly four rows covers both the opening of the dialog and the end of the first
    // load.
    ASSERT_TRUE(test::pumpUntil([&] { return searchView() && searchView()->list()->rowWidgets().size() == 4; }))
        << "Storgata's four messages, newest first";
    // The general filter names no store here, yet the state ends up limited to the signed-in
    // till's store.
    EXPECT_EQ(searchView()->cubit()->state().filter.storeUid.value.value, QStringLiteral("store-demo-1"));
    EXPECT_EQ(searchView()->cubit()->state().result.allItems.first().notificationUid, "notification-demo-3");
    test::pumpEvents(60);
    test::screenshot(&window, "notification_list_e2e");

    test::typeText(QStringLiteral("klar for henting"));
    // The count falls from four to one once the typed text has reached the query and the new
    // result is shown.
    ASSERT_TRUE(test::pumpUntil([&] { return searchView()->list()->rowWidgets().size() == 1; }));
    EXPECT_EQ(searchView()->cubit()->state().result.allItems.first().notificationUid, "notification-demo-1");

    // The filter dialog offers the stores; clearing the store keeps the organisation.
    spawn(NotificationSearchFilterDialog::open(searchView()));
    ASSERT_TRUE(test::pumpUntil([&] {
        for (auto* d : window.findChildren<NotificationSearchFilterDialog*>())
            if (d->isVisibleTo(&window))
                return true;
        return false;
    }));
    test::pumpEvents(400);
    test::screenshot(&window, "notification_filter_dialog");
    // Both changes go straight to the cubit, not through the open dialog. The query has to be
    // emptied too: with the text still set, widening to all stores would keep filtering by it and
    // the five messages would not appear.
    searchView()->cubit()->onStoreFilterChanged(std::nullopt);
    searchView()->cubit()->onQueryChanged(QString());
    ASSERT_TRUE(test::pumpUntil([&] { return searchView()->cubit()->state().result.allItems.size() == 5; }))
        << "both stores of the organisation, not the outlet";
}

TEST_F(NotificationsEndToEnd, ACustomersMessagesTabListsOnlyThatCustomersMessages)
{
    // A message sent now is found with the seeded ones.
    NotificationCreateRequest sms;
    sms.messageType = MessageTypeENUM::sms;
    sms.recipient = QStringLiteral("+4791234567");
    sms.message = QStringLiteral("Hei Ingrid! Hjelmen er på vei.");
    sms.customerUid = QStringLiteral("cust-demo-1");
    // Finishes before the dialog opens, so the first load of the tab already includes this
    // message. The customerUid set above is what ties it to the customer.
    runTask(repositories.notificationRepository().sendNotification(sms, "store-demo-1", "tenant-demo"));

    CustomerFeatureContext feature;
    feature.info = CustomerInfoBackend::of(repositories.customerRepository(), repositories.customerContactRepository(),
                                           repositories.customerGroupRepository(), repositories.accountingRepository());
    feature.messages = messages();
    spawn(CustomerInfoDialog::open(&window, feature, QStringLiteral("cust-demo-1"), {.allowEdit = false}));
    CustomerInfoDialog* dialog = nullptr;
    // The pointer is looked up again on every round and is null until the dialog exists. Tabs are
    // read only after the customer has loaded.
    ASSERT_TRUE(test::pumpUntil([&] {
        dialog = window.findChild<CustomerInfoDialog*>(QStringLiteral("customerInfoDialog"));
        return dialog && dialog->cubit()->state().customer.isComplete();
    }));
    const int messagesTab = int(dialog->shownTabs().indexOf(CustomerInfoTabENUM::messages));
    // indexOf gives -1 for a tab that is not shown, which would be an invalid index in the click
    // below.
    ASSERT_GE(messagesTab, 0);
    QTest::mouseClick(dialog->tabView()->tabBar()->tabWidgets().at(messagesTab), Qt::LeftButton);
    // Three rows are the text message just sent plus two seeded ones.
    ASSERT_TRUE(test::pumpUntil([&] { return searchView() && searchView()->list()->rowWidgets().size() == 3; }));
    for (const Notification& n : searchView()->cubit()->state().result.allItems)
        EXPECT_TRUE(n.recipient == "+4791234567" || n.recipient == "ingrid.solberg@epost.example")
            << n.recipient.toStdString();
    // The newest message comes first, so the one sent in this test leads the list.
    EXPECT_EQ(searchView()->cubit()->state().result.allItems.first().message, sms.message);
    EXPECT_EQ(searchView()->list()->searchRow()->filterButton(), nullptr);
    test::pumpEvents(60);
    test::screenshot(&window, "customer_info_messages");
}

} // namespace
