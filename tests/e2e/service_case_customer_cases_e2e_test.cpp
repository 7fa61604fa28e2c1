#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/device_info.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/customers/customer_feature_context.h"
#include "features/customers/info/customer_info_dialog.h"
#include "features/customers/info/customer_info_service_orders_tab.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "features/openers/customer_service_orders_openers.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/customer_cases/service_order_case_customer_cases_cubit.h"
#include "service/service_order_case/customer_cases/service_order_case_customer_cases_dialog.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "service/service_order_case/service_order_case_view.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/table/table.h"

#include "given_workshop.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_case_customer_cases_e2e {

// Keeps the outcome of one case dialog. The coroutine in run writes through this object, so it
// must stay at the same address, neither moved nor destroyed, until the task has ended. An empty
// result with done set means that the dialog closed without a value.
struct CustomerCasesOpened {
    bool done = false;
    std::optional<ServiceOrderCaseClosed> result;
    QCoro::Task<void> run(QCoro::Task<std::optional<ServiceOrderCaseClosed>> task)
    {
        result = co_await std::move(task);
        // Set after result, so a test that waits for done can read result at once.
        done = true;
    }
    // Last: it ends the task while the outcome is still there.
    std::optional<test::Started<>> running;
};

// The order of the members matters, since they are destroyed in reverse: repositories is built
// from h and must follow it, and window comes after both, so its widgets go while the API objects
// they use still exist. The flag customerCasesDone is a member and not a local because a spawned
// coroutine may still write it while TearDown closes the dialogs.
class ServiceCaseCustomerCasesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // The root is given plain pointers to fixture members, which is why TearDown sets these
        // three entries back to null before the members die.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        AppRoot::self().replace<ServiceOrderCaseStack>(&stack);
        h.linkDemoDevice();
        TallyraUser user;
        user.username = QStringLiteral("1001");
        user.password = QStringLiteral("demo1001");
        user.tenantUid = QStringLiteral("tenant-demo");
        user.storeUid = QStringLiteral("store-demo-1");
        users.setUser(user);
        // A layout constructed with a widget becomes that widget's layout and is owned by it, so
        // no pointer is kept here.
        new QVBoxLayout(&window);
        window.resize(1280, 720);
        // Qt gives keyboard focus only inside an active window, and the setFocus calls and key
        // taps below rely on it.
        test::showActive(&window);
        GlobalBanner::init(&window);
        // A case opened from the list opens on top through the same repositories.
        previousOpener = openerSet<ServiceOrderCaseOpeners>().openCaseDialog.function();
        // The lambda captures the fixture, so it may not stay installed longer than the fixture
        // lives. TearDown puts previousOpener back for that reason.
        openerSet<ServiceOrderCaseOpeners>().openCaseDialog = [this](QWidget* context, bool readOnly, QString uid) {
            return ServiceOrderCaseDialog::open(context, caseRepositories(), readOnly, std::move(uid));
        };
    }
    void TearDown() override
    {
        // Dialogs go first, while the root entries, the opener and the banner they may use are
        // still in place. The pumping after it lets the closing work and the tasks that wait for
        // it run to their end.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        openerSet<ServiceOrderCaseOpeners>().openCaseDialog = previousOpener;
        GlobalBanner::reset();
        AppRoot::self().replace<ServiceOrderCaseStack>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    ServiceOrderCaseRepositories caseRepositories()
    {
        // The values are matched by position: service, customer, order, product.
        return {repositories.serviceRepository(), repositories.customerRepository(), repositories.orderRepository(),
                repositories.productRepository()};
    }
    // Opens a case and returns once its view is ready for keys. The outcome goes to out, which
    // must outlive the dialog. The checks are EXPECT and not ASSERT because gtest's ASSERT macros
    // return without a value and so fit only void functions.
    ServiceOrderCaseDialog* openCase(CustomerCasesOpened& out, const QString& uid)
    {
        // Comparing with the count from before the call makes the wait work also when another case
        // dialog is already open, for instance 1 before and 2 after.
        const int before = int(window.findChildren<ServiceOrderCaseDialog*>().size());
        out.running.emplace(out.run(ServiceOrderCaseDialog::open(&window, caseRepositories(), false, uid)));
        EXPECT_TRUE(
            test::pumpUntil([&] { return int(window.findChildren<ServiceOrderCaseDialog*>().size()) > before; }));
        auto* dialog = qobject_cast<ServiceOrderCaseDialog*>(DialogHost::of(&window)->top()->dialog());
        EXPECT_TRUE(test::pumpUntil(
            [&] {
                // The stores, statuses and customer must have been read. The linked sale and the
                // unit's product need only not be in progress, so a case for which neither is read
                // passes as well.
                const ServiceOrderCaseState& s = dialog->cubit()->state();
                return dialog->caseView() && s.stores.isComplete() && s.serviceStatuses.isComplete()
                    && s.customer.isComplete() && !s.linkedSale.isInProgress() && !s.unitProduct.isInProgress();
            },
            15000));
        test::settleLayouts();
        test::pumpEvents(30);
        return dialog;
    }
    const api::Json& caseRow(const QString& uid)
    {
        return *h.standin().store().table(QStringLiteral("serviceOrders")).find(uid);
    }
    // Counts from the start of the test, so a caller notes the number beforehand and looks for a
    // higher one.
    int searches()
    {
        int n = 0;
        for (const auto& r : h.standin().received())
            if (r.operationId == QLatin1String("searchForServiceOrdersInAllStores"))
                ++n;
        return n;
    }
    // Empty while no banner is shown, so it can be polled before the banner comes.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    TokenRefreshNotifier notifier;
    UserManager users;
    ServiceOrderCaseStack stack;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
    decltype(ServiceOrderCaseOpeners::openCaseDialog)::Function previousOpener;
    bool customerCasesDone = false;
    // The outer optional tells whether the dialog has closed, the inner one whether it closed with
    // a result.
    std::optional<std::optional<CustomerInfoDialogResult>> infoResult;
};

TEST_F(ServiceCaseCustomerCasesEndToEnd,
       ACustomerChangeWarnsOfTheTermsThenTheNewCustomersCaseOpensOnTopAndCountsAsAChange)
{
    // S-6001: Maja Lind's open case at Storgata, terms accepted, a helmet linked to a sold pump line.
    const QString uid = QStringLiteral("service-customer-case-6001");
    // A local of the test body is destroyed before TearDown. If an ASSERT leaves the test early,
    // running therefore ends the task first, and the dialogs are closed afterwards.
    CustomerCasesOpened first;
    ServiceOrderCaseDialog* dialog = openCase(first, uid);
    // The starting point for the later check: only a row that begins as accepted can show that the
    // customer change withdrew the acceptance.
    ASSERT_TRUE(caseRow(uid).at("termsAccepted").get<bool>());
    ServiceOrderCaseView* view = dialog->caseView();
    ASSERT_GE(view->shownTileCount(), 3);
    test::screenshot(&window, QStringLiteral("service-case-rail-three-columns"));
    // At 900 wide the view stacks its parts. The window goes back to 1280 before the tiles are
    // used, so the key steps run in the wide layout.
    window.resize(900, 720);
    test::settleLayouts();
    test::pumpEvents(30);
    EXPECT_EQ(view->layout(), ServiceOrderCaseLayoutENUM::stacked);
    test::screenshot(&window, QStringLiteral("service-case-rail-stacked"));
    window.resize(1280, 720);
    test::settleLayouts();
    test::pumpEvents(30);

    // The customer search picks Nordmarka Sykkelklubb (the dialog of the customer features).
    ServiceOrderCaseUnitActions actions = dialog->unitActions();
    QStringList excluded;
    actions.dialogs.selectCustomer =
        [&excluded](QWidget*, SelectCustomerDialogArgs args) -> QCoro::Task<std::optional<Customer>> {
        // Kept for a check further down: the search must be told to leave out the customer the
        // case already has.
        excluded = args.excludedCustomerUids;
        Customer club;
        club.customerUid = QStringLiteral("cust-demo-3");
        club.displayName = QStringLiteral("Nordmarka Sykkelklubb");
        co_return club;
    };
    dialog->setUnitActions(actions);
    test::pumpEvents(10);

    // The customer tile: Enter opens its menu, the second entry changes the customer.
    ServiceOrderCaseTileWidget* customerTile = view->tileWidget(0);
    ASSERT_NE(customerTile, nullptr);
    customerTile->box()->setFocus(Qt::OtherFocusReason);
    test::tap(Qt::Key_Return);
    // Entry names count from zero, so optionsEntry1 is the second entry. The menu opens on entry
    // 0, and one Down reaches it.
    ASSERT_TRUE(test::pumpUntil([&] { return window.findChild<QWidget*>("optionsEntry1") != nullptr; }));
    test::screenshot(&window, QStringLiteral("service-case-customer-tile-menu"));
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    // The confirmation, 480 wide.
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&window)->layers().size() == 2; }));
    test::pumpEvents(20);
    test::screenshot(&window, QStringLiteral("service-case-change-customer-confirm"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return caseRow(uid).at("customerUid") == "cust-demo-3"; }, 10000));
    EXPECT_EQ(excluded, QStringList{"cust-demo-6"});
    EXPECT_FALSE(caseRow(uid).at("termsAccepted").get<bool>());
    ASSERT_TRUE(test::pumpUntil([&] { return bannerText().contains("must accept the terms"); }, 10000));
    EXPECT_EQ(bannerText(),
              QStringLiteral("Nordmarka Sykkelklubb must accept the terms. The earlier acceptance no longer applies."));
    // The case and its customer must both be read again before the list opens, because the list is
    // made from this cubit and should show the new customer's cases.
    ASSERT_TRUE(test::pumpUntil([&] {
        return dialog->cubit()->state().serviceOrder.data->customerUid == "cust-demo-3"
            && dialog->cubit()->state().customer.isComplete();
    }));
    GlobalBanner::clearBanner();

    // "This customer's service orders": the club's cases without this one, newest first.
    bool* listDone = &customerCasesDone;
    // The dialog and the flag are passed as arguments and not captured. Arguments are copied into
    // the coroutine frame, while the captures would die with the temporary lambda at the end of
    // this statement.
    spawn(
        [](ServiceOrderCaseDialog* d, bool* done) -> QCoro::Task<void> {
            auto opening = onOpenServiceOrderCaseCustomerCases(d, d->cubit());
            co_await std::move(opening);
            *done = true;
        }(dialog, listDone),
        QStringLiteral("e2e customer cases"));
    ASSERT_TRUE(test::pumpUntil([&] { return window.findChild<ServiceOrderCaseCustomerCasesDialog*>() != nullptr; }));
    auto* cases = window.findChild<ServiceOrderCaseCustomerCasesDialog*>();
    const auto list = cases->table()->cubit();
    ASSERT_TRUE(test::pumpUntil([&] { return list->state().page() != nullptr; }, 10000));
    // A copy, since the list reads its page again later. The row is chosen from this copy, and the
    // pointer from page() is asked for anew each time.
    const ServiceOrderListResponse firstPage = *list->state().page();
    // 21 other cases of the club; this one left out.
    EXPECT_EQ(firstPage.paging.totalCount, 21);
    for (const ServiceOrder& c : firstPage.items)
        EXPECT_NE(c.serviceOrderUid, uid);
    test::pumpEvents(30);
    test::screenshot(&window, QStringLiteral("service-case-customer-cases"));

    // The first open case of Storgata opens on top; a new title changes it.
    int row = -1;
    // The value -1 means that nothing is found yet, and the loop stops as soon as row is set. If
    // items 0 and 1 are complete and item 2 is open at this store, row becomes 2 and item 3 is not
    // looked at.
    for (int i = 0; i < firstPage.items.size() && row < 0; ++i) {
        const ServiceOrder& c = firstPage.items.at(i);
        if (c.storeUid == "store-demo-1" && c.serviceState != ServiceStateENUM::complete
            && c.serviceState != ServiceStateENUM::cancelled)
            row = i;
    }
    ASSERT_GE(row, 0);
    const QString other = firstPage.items.at(row).serviceOrderUid;
    // Noted before the upper case opens, so that a search caused by closing it raises the number.
    const int searchesBefore = searches();
    ASSERT_GT(cases->table()->layoutFrame()->rows().size(), row);
    cases->table()->layoutFrame()->rows().at(row)->setFocus(Qt::OtherFocusReason);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return window.findChildren<ServiceOrderCaseDialog*>().size() == 2; }));
    // Two case dialogs exist now, and a search by type could find the lower one. The host's top
    // layer is the one just opened.
    auto* top = qobject_cast<ServiceOrderCaseDialog*>(DialogHost::of(&window)->top()->dialog());
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(test::pumpUntil([&] { return top->caseView() != nullptr; }, 10000));
    // The lower case stays registered in the stack while another case is open above it.
    EXPECT_TRUE(stack.openServiceOrderUids().contains(uid));
    ServiceOrderUpdate title;
    title.title = QStringLiteral("Girjustering og vask");
    // The shared pointer is a parameter, so the coroutine itself keeps the cubit alive until the
    // write is done. The update carries the title alone.
    auto writingTask =
        test::start([](std::shared_ptr<ServiceOrderCaseCubit> c, ServiceOrderUpdate u) -> QCoro::Task<void> {
            auto writing = c->onFieldsUpdated(std::move(u));
            co_await std::move(writing);
        }(top->cubit(), title));
    ASSERT_TRUE(test::pumpUntil([&] { return writingTask.done(); }, 10000));
    EXPECT_EQ(caseRow(other).at("title"), "Girjustering og vask");
    top->close();

    // The list reads its page again in place, and closing it counts the first case as changed.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // Two conditions together: a new search was sent, and its answer holds the new title.
            // The same row index still fits because a changed title does not move a case in a list
            // sorted newest first.
            const ServiceOrderListResponse* page = list->state().page();
            return searches() > searchesBefore && page && page->items.at(row).title == "Girjustering og vask";
        },
        10000));
    EXPECT_TRUE(list->hasChanged());
    // The reread keeps the page the user was on.
    EXPECT_EQ(list->state().page()->paging.pageNumber, 1);
    test::tapUncovered(Qt::Key_Escape);
    // The flag is set when the awaited opener returns, so the first case's state is checked only
    // after the list has closed.
    ASSERT_TRUE(test::pumpUntil([&] { return *listDone; }, 10000));
    EXPECT_TRUE(dialog->cubit()->state().hasChanged);
    dialog->close();
    ASSERT_TRUE(test::pumpUntil([&] { return first.done; }));
    ASSERT_TRUE(first.result.has_value());
    EXPECT_TRUE(first.result->hasChanged);
}

TEST_F(ServiceCaseCustomerCasesEndToEnd, TheCustomerInformationServiceOrdersTabOpensACaseAndReportsItsChange)
{
    // The inner task runs to its end first, because its answer is the argument of the outer one.
    // The device info from the API is thus stored before any dialog opens.
    test::runTask(
        h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(test::runTask(h.api().deviceApi->getDeviceInfo()))));
    const test::GivenWorkshop workshop(repositories);
    CustomerFeatureContext feature;
    feature.info = CustomerInfoBackend::of(repositories.customerRepository(), repositories.customerContactRepository(),
                                           repositories.customerGroupRepository(), repositories.accountingRepository());
    // Maja Lind: eleven cases, S-6001 open at Storgata among them.
    auto& result = infoResult;
    auto opening = CustomerInfoDialog::open(&window, feature, QStringLiteral("cust-demo-6"), {});
    // Assigning the awaited optional fills the outer optional even when the inner one is empty.
    // That lets the wait at the end tell a dialog closed without a result from one still open.
    auto started = test::start([](QCoro::Task<std::optional<CustomerInfoDialogResult>> t,
                                  std::optional<std::optional<CustomerInfoDialogResult>>* out) -> QCoro::Task<void> {
        *out = co_await std::move(t);
    }(std::move(opening), &result));
    ASSERT_TRUE(test::pumpUntil([&] { return window.findChild<CustomerInfoDialog*>() != nullptr; }, 10000));
    auto* info = window.findChild<CustomerInfoDialog*>();
    // Also guards the index below, since indexOf gives -1 for a tab that is not shown.
    ASSERT_TRUE(info->shownTabs().contains(CustomerInfoTabENUM::serviceOrders));
    test::pumpEvents(30);
    // Down the tab bar to the service orders, Enter into the page.
    const int index = int(info->shownTabs().indexOf(CustomerInfoTabENUM::serviceOrders));
    // Starts at the first tab, so the tab's index is also the number of presses: for index 3,
    // three Downs.
    for (int i = 0; i < index; ++i)
        test::tap(Qt::Key_Down);
    ASSERT_TRUE(test::pumpUntil([&] { return info->tabView()->currentIndex() == index; }));
    auto* tab = window.findChild<CustomerInfoServiceOrdersTabWidget*>();
    ASSERT_NE(tab, nullptr);
    auto* table = tab->findChild<ServiceOrderCaseCustomerCasesTableWidget*>();
    ASSERT_NE(table, nullptr);
    // The table is made again once the stores and statuses are read; its list stays.
    const auto list = table->cubit();
    ASSERT_TRUE(test::pumpUntil([&] { return list->state().page() != nullptr; }, 10000));
    // Nothing is left out here, unlike in the list opened from a case. The fixture is made anew
    // for each test, so S-6001 has its first customer again.
    EXPECT_EQ(list->state().page()->paging.totalCount, 11);
    // Focus must land on the first row, as the Downs below are counted from there.
    test::tap(Qt::Key_Right);
    ASSERT_TRUE(test::pumpUntil([&] { return tab->firstRowFocusNode()->hasFocus(); }, 5000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    test::pumpEvents(30);
    test::screenshot(&window, QStringLiteral("customer-info-service-orders-tab"));

    // Down to the first open case of Storgata, Enter opens it on top; a new title changes it.
    int row = -1;
    // Copied for the same reason as in the first test: the list replaces its page after the
    // change.
    const QList<ServiceOrder> items = list->state().page()->items;
    for (int i = 0; i < items.size() && row < 0; ++i)
        if (items.at(i).storeUid == "store-demo-1" && items.at(i).serviceState != ServiceStateENUM::complete
            && items.at(i).serviceState != ServiceStateENUM::cancelled)
            row = i;
    ASSERT_GE(row, 0);
    const QString uid = items.at(row).serviceOrderUid;
    // With row 2, two presses go from row 0 to the third row.
    for (int i = 0; i < row; ++i)
        test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    // Only one case dialog exists in this test, so searching by type is enough.
    ASSERT_TRUE(test::pumpUntil([&] { return window.findChild<ServiceOrderCaseDialog*>() != nullptr; }, 10000));
    auto* top = window.findChild<ServiceOrderCaseDialog*>();
    ASSERT_TRUE(test::pumpUntil([&] { return top->caseView() != nullptr; }, 10000));
    ServiceOrderUpdate title;
    title.title = QStringLiteral("Hjelmen knirker fortsatt");
    auto writingTask =
        test::start([](std::shared_ptr<ServiceOrderCaseCubit> c, ServiceOrderUpdate u) -> QCoro::Task<void> {
            auto writing = c->onFieldsUpdated(std::move(u));
            co_await std::move(writing);
        }(top->cubit(), title));
    ASSERT_TRUE(test::pumpUntil([&] { return writingTask.done(); }, 10000));
    EXPECT_EQ(caseRow(uid).at("title"), "Hjelmen knirker fortsatt");
    top->close();
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const ServiceOrderListResponse* page = list->state().page();
            return page && page->items.at(row).title == "Hjelmen knirker fortsatt";
        },
        10000));
    // The flag is already set while the dialog is open. Escape then closes it, and the result must
    // carry the same flag.
    EXPECT_TRUE(info->cubit()->state().hasChangedServiceOrder);
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }, 10000));
    // The outer optional was awaited above. This one makes sure that there is a result to read.
    ASSERT_TRUE(result->has_value());
    EXPECT_TRUE((*result)->hasChangedServiceOrder);
}

} // namespace service_case_customer_cases_e2e
