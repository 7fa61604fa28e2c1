#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/ui/focus_node.h"
#include "data/models/device_info.h"
#include "data/models/notification/notification.h"
#include "data/models/notification/notification_create_request.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/customer_repository.h"
#include "data/repository/notification_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "data/user/user_manager.h"
#include "features/customers/customer_feature_context.h"
#include "features/customers/info/customer_info_dialog.h"
#include "features/customers/info/customer_info_orders_tab.h"
#include "features/customers/info/customer_info_tabs.h"
#include "features/customers/info/customer_recent_orders.h"
#include "features/customers/search/customer_search_dialogs.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/notifications/sms/create_sms_notification_dialog.h"
#include "features/openers/customer_service_orders_openers.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_details_open/order_details_open_dialog.h"
#include "features/orders/search/order_search_cubit.h"
#include "features/orders/search/order_search_entry_points.h"
#include "features/orders/search/order_search_view.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "tallyra_api/gen/TenantExtensionSchema.h"
#include "tallyra_api/gen/TenantResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"
#include "widgets/tabs.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Kari (who may delete customers) on Storgata's Kasse 1, the tenant with SMS and loyalty points.
class CustomerInfoEndToEnd : public ::testing::Test {
protected:
    // Sets up the process-wide state first, then the user, the store, the device info and last the
    // window. The tests rely on this order: the device is linked before its info is requested, and
    // the window is active before anything is typed.
    void SetUp() override
    {
        // The texts are checked in English, whatever an earlier test left.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // AppRoot is given plain pointers to fixture members, which is why TearDown puts nullptr
        // back before the fixture is destroyed.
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
        // The delete test needs this permission for its Ctrl+X step.
        tenantUser.permissions.tenant = {PermissionCode::customerDelete};
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        // Each pair becomes one active extension whose uid is built from its name, so the store
        // gets ext-SMS and ext-Lojalitet.
        for (auto [code, name] : {std::pair{api::ExtensionCodeENUM::sms, "SMS"},
                                  std::pair{api::ExtensionCodeENUM::loyaltyPoints, "Lojalitet"}}) {
            api::TenantExtensionSchema e;
            e.extensionCode = code;
            e.name = name;
            e.active = true;
            e.tenantExtensionUid = QStringLiteral("ext-") + name;
            h.standin().store().tenant.extensions.append(e);
        }
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        // Keyboard focus needs an active window in Qt; without one the hasFocus and focusWidget
        // checks in the tests could not hold.
        test::showActive(&window);
        GlobalBanner::init(&window);
        // The customer features alone: no workshop table, whatever an app test registered.
        workshopTable = std::exchange(openerSet<CustomerServiceOrdersOpeners>().makeTable, {});
    }
    // Runs after a failed ASSERT as well, so dialogs may still be open here. They are closed and
    // the events pumped while the user manager and the notifier are still registered; only then
    // are those two taken out of AppRoot.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        // Gives back the table maker that SetUp took out with std::exchange, because the opener
        // set is shared by the whole process and outlives this fixture.
        openerSet<CustomerServiceOrdersOpeners>().makeTable = std::move(workshopTable);
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // Wires the feature to the fixture's repositories. The context refers to them, so it is meant
    // for use while the fixture lives.
    CustomerFeatureContext feature()
    {
        CustomerFeatureContext c;
        c.dialogs = {CustomerEditBackend::of(repositories.accountingRepository(), repositories.consentRepository(),
                                             repositories.customerRepository(), repositories.notificationRepository(),
                                             repositories.templateRepository()),
                     {&repositories.countryRepository(), &repositories.customerGroupRepository()},
                     nullptr};
        c.search = CustomerSearchBackend::of(repositories.customerRepository());
        c.info = CustomerInfoBackend::of(repositories.customerRepository(), repositories.customerContactRepository(),
                                         repositories.customerGroupRepository(), repositories.accountingRepository());
        const NotificationRepository& notifications = repositories.notificationRepository();
        // The capture is by reference, but it binds to the repository object itself and not to the
        // local name, so the callback stays valid after feature() returns, for as long as the
        // repositories member exists.
        c.sendSms = [&notifications](NotificationCreateRequest request, QString store, QString tenant) {
            return notifications.sendNotification(std::move(request), store, tenant);
        };
        // The device's printer for membership cards.
        c.chooseMembershipCardPrinter = [](QWidget*) -> QCoro::Task<std::optional<QString>> {
            // Takes the first printer that offers the membership card action, in the order of the
            // device info, without asking the user.
            for (const BasicPrinter& p : DeviceManager::instance().deviceInfo().printers)
                if (p.availablePrintActions.contains(AvailablePrintActionENUM::customerMembershipCard))
                    co_return p.printerUid;
            // No suitable printer gives an empty optional.
            co_return std::nullopt;
        };
        return c;
    }
    // Looks through the window's whole widget tree for the type and object name and skips hidden
    // matches, since a hidden tab or page may still hold a widget of that name. It returns null
    // when nothing fits, which lets pumpUntil call it repeatedly until the widget appears.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    // No banner and a banner without text both read as an empty string, so waiting for a non-empty
    // text is enough to see one come up.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    // The order of these members matters. The repositories are built from the harness's APIs and
    // the openers from the repositories, so each is declared after what it uses. Destruction runs
    // the other way: the window goes with its child widgets while the repositories they call still
    // exist.
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    // Hands out the fixture's own repositories to code that asks the openers for them, instead of
    // passing them along by parameter.
    RootRepositories givenRepositories{[this] { return &repositories; }};
    ScopedOpeners<RootRepositories> givingRepositories{&givenRepositories};
    QWidget window;
    decltype(CustomerServiceOrdersOpeners::makeTable) workshopTable;
};

} // namespace

TEST_F(CustomerInfoEndToEnd, FindIngridOnTheCustomersPagePrintHerCardAndTextHer)
{
    // The window is the parent and therefore deletes the page; the test does not.
    auto* page = new CustomersPage(feature(), &window);
    page->resize(window.size());
    page->show();
    test::pumpEvents(40);
    test::typeText(QStringLiteral("Ingrid"));
    // Exactly one row is awaited, so a list that still shows the unfiltered customers does not end
    // the wait. The text was typed without clicking a field first, which also shows that the page
    // puts the focus in its search field.
    ASSERT_TRUE(test::pumpUntil([&] { return page->searchView()->list()->rowWidgets().size() == 1; }))
        << "Ingrid Solberg is found by name";
    test::pumpEvents(40);
    test::screenshot(&window, "customers_page");

    QTest::mouseClick(find<GlobalButton>("customerShow"), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return find<CustomerInfoDialog>("customerInfoDialog") != nullptr; }));
    auto* dialog = find<CustomerInfoDialog>("customerInfoDialog");
    // Her orders in the demo's order search, counted and the last five listed.
    int demoOrders = 0;
    // Counts the expected orders from the store itself, so added demo orders need no change here.
    // The comparison yields 0 or 1, and a row whose customer has no uid compares an empty string
    // and adds 0.
    for (const auto& [uid, row] : h.standin().store().table("searchOrders").rows())
        demoOrders += row.at("customer").value("customerUid", std::string()) == "cust-demo-1";
    auto* summary = find<CustomerRecentOrdersSummaryWidget>("customerRecentOrdersSummary");
    ASSERT_NE(summary, nullptr);
    // The total shows this text until the count arrives, and toInt() would turn it into 0.
    ASSERT_TRUE(test::pumpUntil([&] { return summary->totalText() != "Load..."; }, 10000));
    // The bound is a lower one: the total may also include orders that are not in the searchOrders
    // table.
    EXPECT_GE(summary->totalText().toInt(), demoOrders);
    // With fewer than five orders the wait below for five listed numbers could not tell a cut list
    // from a short one.
    ASSERT_GE(demoOrders, 5);
    EXPECT_TRUE(test::pumpUntil([&] {
        return find<CustomerRecentOrdersSectionWidget>("customerRecentOrders")->shownOrderNumbers().size() == 5;
    }));
    // Comparing whole lists checks the order as well, and a tab too many fails just like a missing
    // one.
    EXPECT_EQ(dialog->shownTabs(),
              (QList<CustomerInfoTabENUM>{CustomerInfoTabENUM::general, CustomerInfoTabENUM::orders,
                                          CustomerInfoTabENUM::messages, CustomerInfoTabENUM::addresses,
                                          CustomerInfoTabENUM::contacts, CustomerInfoTabENUM::customerGroups,
                                          CustomerInfoTabENUM::loyalty}));
    EXPECT_EQ(find<QLabel>("customerInfoName")->text(), "Ingrid Solberg");
    test::pumpEvents(40);
    test::screenshot(&window, "customer_info_general");

    ASSERT_NE(dialog->generalTab()->printButton(), nullptr);
    QTest::mouseClick(dialog->generalTab()->printButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return !bannerText().isEmpty(); }));
    EXPECT_EQ(bannerText(), AppLocalizations::current().labelPrintDialogLabelPrintedBanner());
    // Rows are pairs of uid and content, hence second below. A single click must leave a single
    // print, sent to the printer that chooseMembershipCardPrinter picked.
    const auto& prints = h.standin().store().table("membershipCardPrints").rows();
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints.front().second.at("printerUid"), "printer-demo-receipt-1");
    // Removes the print banner, so that the text awaited after the SMS comes from the sending.
    GlobalBanner::clearBanner();

    QTest::mouseClick(find<GlobalButton>("customerSendSms"), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return find<CreateSmsNotificationDialog>("smsDialog") != nullptr; }));
    auto* sms = find<CreateSmsNotificationDialog>("smsDialog");
    // The message is typed without a click, so the editor must already have the focus when the
    // dialog opens.
    EXPECT_TRUE(sms->messageField()->editor()->hasFocus());
    test::typeText(QStringLiteral("Hei Ingrid! Sykkelen din er klar."));
    test::pumpEvents(20);
    test::screenshot(&window, "customer_info_sms");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return bannerText() == AppLocalizations::current().smsSentSuccessfully(); }));
    // A row holds the notification either under its own key or directly, and both shapes are read.
    // Each row for this recipient and customer overwrites the flag, so the last match decides: an
    // earlier message with another text sets false, and the row for this one then sets true.
    bool recorded = false;
    for (const auto& [uid, row] : h.standin().store().table("notifications").rows()) {
        const auto& n = row.contains("notification") ? row.at("notification") : row;
        if (n.value("recipient", std::string()) == "+4791234567"
            && n.value("customerUid", std::string()) == "cust-demo-1")
            recorded = n.value("message", std::string()) == "Hei Ingrid! Sykkelen din er klar.";
    }
    EXPECT_TRUE(recorded) << "the SMS is recorded by the stand-in";
}

TEST_F(CustomerInfoEndToEnd, DeleteLarsAfterTheConfirmation)
{
    // Starts the dialog's task without waiting for it, since it finishes when the dialog closes.
    // The handle is kept because the result is checked at the end.
    auto opening = test::start(CustomerInfoDialog::open(&window, feature(), QStringLiteral("cust-demo-2"), {}));
    ASSERT_TRUE(test::pumpUntil([&] { return find<CustomerInfoDialog>("customerInfoDialog") != nullptr; }));
    test::pumpEvents(40);
    test::tap(Qt::Key_X, Qt::ControlModifier);
    // Two layers are the info dialog and the question above it. The confirming shortcut must wait
    // for the second, or it would go to the info dialog.
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&window)->layers().size() == 2; }))
        << "the delete question opens";
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return opening.done(); }));
    const std::optional<CustomerInfoDialogResult>& result = opening.value();
    ASSERT_TRUE(result.has_value());
    // A deletion is reported as changed without a customer, which lets a caller tell it from an
    // edit that hands back the new data.
    EXPECT_TRUE(result->changed);
    EXPECT_FALSE(result->customer.has_value());
    EXPECT_EQ(bannerText(), AppLocalizations::current().customerWasDeleted("Lars Eriksen"));
    EXPECT_FALSE(h.standin().store().table("customers").contains("cust-demo-2"));
}

TEST_F(CustomerInfoEndToEnd, LarssOrdersTabListsHisOrdersAndOpensOneFromTheKeyboard)
{
    FeatureDialogOpeners openers;
    AppRoot::self().replace<FeatureDialogOpeners>(&openers);
    QStringList opened;
    // Stands in for the app's own opener: it notes which order was asked for, then opens the real
    // details dialog. The number is read first because the order is moved into the dialog's
    // arguments afterwards.
    openers.onOpenOrderDetailsDialog =
        [this, &opened](QWidget* context, Order order,
                        OrderDetailsDialogOptions options) -> QCoro::Task<std::optional<bool>> {
        opened << order.orderNumber;
        auto opening = OrderDetailsOpenDialog::open(context, {std::move(order), std::move(options)},
                                                    OrderDetailsOpenDialogContext::of(repositories));
        co_return co_await std::move(opening);
    };

    auto opening = CustomerInfoDialog::open(&window, feature(), QStringLiteral("cust-demo-2"), {});
    // The task is passed as a parameter and not captured: parameters live in the coroutine's
    // frame, while the captures of this temporary lambda would be gone after the statement. The
    // dialog's result is dropped, as this test does not use it.
    spawn([](QCoro::Task<std::optional<CustomerInfoDialogResult>> t) -> QCoro::Task<void> { co_await std::move(t); }(
                                                                         std::move(opening)),
          QStringLiteral("test"));
    ASSERT_TRUE(test::pumpUntil([&] { return find<CustomerInfoDialog>("customerInfoDialog") != nullptr; }));
    auto* dialog = find<CustomerInfoDialog>("customerInfoDialog");
    // The dialog can be visible before its tabs are known, so the index is not looked up until
    // there are some.
    ASSERT_TRUE(test::pumpUntil([&] { return !dialog->shownTabs().isEmpty(); }));
    const int index = int(dialog->shownTabs().indexOf(CustomerInfoTabENUM::orders));
    // Orders come second, after the general tab. A missing tab would give -1, which must not reach
    // at() below.
    ASSERT_EQ(index, 1);
    test::pumpEvents(40);
    QTest::mouseClick(dialog->tabView()->tabBar()->tabWidgets().at(index), Qt::LeftButton);
    // Three things have to happen in turn: the tab appears, it creates its search view, and the
    // first orders load. The checks run in that order so that no null pointer is followed.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            auto* tab = find<CustomerInfoOrdersTabWidget>("customerInfoOrdersTab");
            return tab && tab->searchView() && !tab->searchView()->loadedOrders().isEmpty();
        },
        10000));
    auto* tab = find<CustomerInfoOrdersTabWidget>("customerInfoOrdersTab");
    OrderSearchView* view = tab->searchView();

    // His orders but the canceled one, the last changed first: his two helmets waiting on the
    // purchase order being received, nine of the order search, then the three of his deliveries
    // (changed last on 2 January, in the deliveries' order); none of anyone else's.
    const QStringList his = {"90002", "70042", "70037", "70032",  "70027",  "70022", "70017",
                             "70012", "70007", "70002", "200002", "200006", "200010"};
    // Reads the numbers from the loaded data in list order, while rowOf below looks at the
    // widgets; checking both shows that the loaded orders also got rows.
    auto shownNumbers = [&] {
        QStringList out;
        for (const Order& o : view->loadedOrders())
            out << o.orderNumber;
        return out;
    };
    EXPECT_EQ(shownNumbers(), his);
    // The list has 13 entries: 90002, nine from 70042 down to 70002 in steps of five, and three
    // from 200002 on. A total of 13 as well means that no further page is waiting.
    EXPECT_EQ(view->cubit()->state().totalCount, his.size());
    for (const Order& o : view->loadedOrders())
        EXPECT_EQ(o.customerUid, QStringLiteral("cust-demo-2")) << o.orderNumber.toStdString();
    // Finds the row by its object name, for example orderRow-90002, and gives null if there is
    // none. It searches anew on each call, so no pointer is kept while the list may rebuild its
    // rows.
    auto rowOf = [&](const QString& number) {
        return tab->findChild<GlobalListItem*>(QStringLiteral("orderRow-") + number);
    };
    for (const QString& number : his)
        EXPECT_NE(rowOf(number), nullptr) << number.toStdString();
    EXPECT_EQ(rowOf(QStringLiteral("70047")), nullptr) << "the canceled order";
    EXPECT_EQ(rowOf(QStringLiteral("70043")), nullptr) << "Aisha's order";

    test::pumpEvents(40);
    test::screenshot(&window, "customer_info_orders_e2e");

    // From the tab bar into the page: the search field, then down to the newest order.
    test::tap(Qt::Key_Right);
    ASSERT_TRUE(test::pumpUntil([&] { return tab->searchFocusNode()->hasFocus(); }));
    test::tap(Qt::Key_Down);
    ASSERT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == rowOf(his[0])->rowButton(); }))
        << "Arrow Down from the search field goes to the first order";
    // Down walks the rows one at a time and the focus stays where it went; Up walks back to the
    // first row and from there into the search field.
    const auto focusName = [] {
        // Names the focused widget and its named ancestors, innermost first, each followed by a
        // less-than sign, for the failure messages. It stops adding names once the text has 200
        // characters, and is empty when nothing has the focus.
        QWidget* f = QApplication::focusWidget();
        QString out;
        for (QWidget* w = f; w && out.size() < 200; w = w->parentWidget())
            if (!w->objectName().isEmpty())
                out += w->objectName() + u'<';
        return out.toStdString();
    };
    // Presses one key, lets events run on, and looks once. Waiting for the focus with pumpUntil
    // would accept a focus that reaches the row and then jumps away.
    const auto walkTo = [&](Qt::Key key, const QString& number) {
        test::tap(key);
        test::pumpEvents(30);
        return QApplication::focusWidget() == rowOf(number)->rowButton();
    };
    // Twelve presses, from the second row to the thirteenth; i + 1 is the row number as a person
    // counts.
    for (int i = 1; i < int(his.size()); ++i)
        ASSERT_TRUE(walkTo(Qt::Key_Down, his[i])) << "Down to row " << i + 1 << ", at " << focusName();
    // Starts at the last row but one, index 11, and ends at index 0. The size is cast to int so
    // that i is signed and can reach -1, which ends the loop.
    for (int i = int(his.size()) - 2; i >= 0; --i)
        ASSERT_TRUE(walkTo(Qt::Key_Up, his[i])) << "Up to row " << i + 1 << ", at " << focusName();
    test::tap(Qt::Key_Up);
    ASSERT_TRUE(test::pumpUntil([&] { return tab->searchFocusNode()->hasFocus(); })) << focusName();
    test::tap(Qt::Key_Down);
    ASSERT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == rowOf(his[0])->rowButton(); }));
    // Enter opens that order's details.
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return find<QWidget>("orderDetailsDialog") != nullptr; }, 10000));
    // One press of Enter must ask for one order, the focused one.
    EXPECT_EQ(opened, QStringList{his[0]});
    EXPECT_TRUE(test::pumpUntil([&] { return find<QWidget>("orderDialogHeader") != nullptr; }))
        << "the details of the chosen order, with its header";
    test::pumpEvents(40);
    test::screenshot(&window, "customer_info_orders_e2e_details");

    // Escape closes them; Arrow Left on a row goes back to the tab bar.
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return find<QWidget>("orderDetailsDialog") == nullptr; }));
    // The list may load again once the details close, so the row has to exist before it is used.
    ASSERT_TRUE(test::pumpUntil([&] { return rowOf(his[2]) != nullptr; }));
    test::pumpEvents(40);
    // Sets a known starting point, the third row, so that the Left key is tested away from the top
    // of the list.
    rowOf(his[2])->rowButton()->setFocus(Qt::OtherFocusReason);
    test::pumpEvents(20);
    test::tap(Qt::Key_Left);
    test::pumpEvents(40);
    // Any widget inside the tab bar counts, since the focus lands on a tab and not on the bar
    // itself.
    EXPECT_TRUE(dialog->tabView()->tabBar()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(shownNumbers(), his) << "still his orders after the details closed";

    // The dialogs close while the local openers still exist; after that AppRoot lets go of its
    // pointer to them.
    DialogHost::of(&window)->closeAll();
    test::pumpEvents(20);
    AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
}
