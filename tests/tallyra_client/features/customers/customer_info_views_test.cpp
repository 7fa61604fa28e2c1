/*
 * Drives the customer information dialog through keys and clicks and checks its tabs, texts,
 * questions and results. The first tests call single functions without a window; the others use
 * the CustomerInfoViews fixture, where open() starts the dialog on a fake backend and result
 * receives its answer when it closes. Tests about orders instead answer through a recording HTTP
 * client put below the real repositories, and then check the requests sent. Since the dialog works
 * in coroutines and timers, a test triggers a step, pumps events until its effect is seen and only
 * then goes on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QUrlQuery>
#include <algorithm>
#include <functional>

#include "core/extensions/string_extensions.h"
#include "core/keyboard/focus_moves.h"
#include "core/state/spawn.h"
#include "core/time/date_utils.h"
#include "core/ui/focus_node.h"
#include "customer_info_fakes.h"
#include "customer_views_fixture.h"
#include "data/models/tenant_user.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "features/customers/customer_feature_context.h"
#include "features/customers/info/customer_info_dialog.h"
#include "features/customers/info/customer_info_orders_tab.h"
#include "features/customers/info/customer_info_tabs.h"
#include "features/customers/info/customer_recent_orders.h"
#include "features/customers/search/customer_search_dialogs.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/infinite_pagination_search/view/search_and_filter_row.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/search/order_search_entry_points.h"
#include "features/orders/search/order_search_view.h"
#include "http/http_exceptions.h"
#include "l10n/app_localizations.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/scoped_process_time_zone.h"
#include "support/scoped_theme.h"
#include "support/shown_amount.h"
#include "support/wire_fixtures.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/list/list_painted_cell.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Gives each type a full set of contact data, so that a test takes away what it wants missing.
// Only the types other than person get an organisation number, which decides whether the VAT row
// shows.
Customer infoViewCustomer(const QString& uid, CustomerTypeENUM type)
{
    Customer c = editCustomer(uid, type, QStringLiteral("+4791234567"), QStringLiteral("post@kunde.example"));
    c.displayName = type == CustomerTypeENUM::person ? QStringLiteral("Ingrid Solberg") : QStringLiteral("Fjell AS");
    c.customerNumber = QStringLiteral("10001");
    c.address = QStringLiteral("Storgata 1");
    c.postalCode = QStringLiteral("0155");
    c.city = QStringLiteral("Oslo");
    if (type != CustomerTypeENUM::person)
        c.vatNumber = QStringLiteral("915555111");
    return c;
}

// One row of the table below: what the customer and the device are given, and the tabs expected
// from it. The order of tabs counts, as the lists are compared element by element.
struct TabSetCase {
    const char* name;
    CustomerTypeENUM type;
    bool department;
    bool service;
    bool loyaltyExtension;
    bool loyaltyId;
    QList<CustomerInfoTabENUM> tabs;
};

using T = CustomerInfoTabENUM;

class CustomerInfoTabSets : public ::testing::TestWithParam<TabSetCase> {};

TEST_P(CustomerInfoTabSets, ListsTheTabsOfTheCustomer)
{
    const TabSetCase& c = GetParam();
    Customer customer = infoViewCustomer(QStringLiteral("c-1"), c.type);
    if (c.department)
        customer.customerParentUid = QStringLiteral("c-parent");
    if (c.loyaltyId)
        customer.loyaltyId = QStringLiteral("LOY-1");
    DeviceInfo device;
    // The extension is marked active and put on the tenant, not on the store.
    const auto add = [&](ExtensionCodeENUM code) {
        TenantExtension e;
        e.active = true;
        e.extensionCode = code;
        device.tenantInfo.extensions << e;
    };
    if (c.service)
        add(ExtensionCodeENUM::serviceWorkshop);
    if (c.loyaltyExtension)
        add(ExtensionCodeENUM::loyaltyPoints);
    QList<CustomerInfoTabENUM> ids;
    for (const CustomerInfoTabEntry& e : customerInfoTabs(customer, device))
        ids << e.id;
    EXPECT_EQ(ids, c.tabs);
}

// The rows come in contrasts. A company has the departments tab, but not once it is a department
// itself, and b2b has none. The workshop extension puts serviceOrders right after orders. Loyalty
// needs both the extension and a loyaltyId: each alone gives the same tabs as a plain person, both
// together add the tab at the end. GoogleTest builds the test names from name, so names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Customers, CustomerInfoTabSets,
    ::testing::Values(TabSetCase{"person",
                                 CustomerTypeENUM::person,
                                 false,
                                 false,
                                 false,
                                 false,
                                 {T::general, T::orders, T::messages, T::addresses, T::contacts, T::customerGroups}},
                      TabSetCase{"companyWithWorkshop",
                                 CustomerTypeENUM::company,
                                 false,
                                 true,
                                 false,
                                 false,
                                 {T::general, T::orders, T::serviceOrders, T::messages, T::addresses, T::contacts,
                                  T::departments, T::customerGroups}},
                      TabSetCase{"department",
                                 CustomerTypeENUM::company,
                                 true,
                                 false,
                                 false,
                                 false,
                                 {T::general, T::orders, T::messages, T::addresses, T::contacts, T::customerGroups}},
                      TabSetCase{"b2b",
                                 CustomerTypeENUM::b2b,
                                 false,
                                 false,
                                 false,
                                 false,
                                 {T::general, T::orders, T::messages, T::addresses, T::contacts, T::customerGroups}},
                      TabSetCase{"loyaltyWithoutId",
                                 CustomerTypeENUM::person,
                                 false,
                                 false,
                                 true,
                                 false,
                                 {T::general, T::orders, T::messages, T::addresses, T::contacts, T::customerGroups}},
                      TabSetCase{"loyaltyIdWithoutExtension",
                                 CustomerTypeENUM::person,
                                 false,
                                 false,
                                 false,
                                 true,
                                 {T::general, T::orders, T::messages, T::addresses, T::contacts, T::customerGroups}},
                      TabSetCase{"loyalty",
                                 CustomerTypeENUM::person,
                                 false,
                                 false,
                                 true,
                                 true,
                                 {T::general, T::orders, T::messages, T::addresses, T::contacts, T::customerGroups,
                                  T::loyalty}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CustomerInfoHeaderText, ADepartmentNamesItsParentInLowerCaseAfterTheFirstLetter)
{
    CustomerInfoState s;
    Customer c = infoViewCustomer(QStringLiteral("c-1"), CustomerTypeENUM::company);
    c.customerParentUid = QStringLiteral("c-parent");
    s.customer = AsyncData<Customer>::complete(c);
    // The customer names a parent, but the parent is not read yet, so there is no subtitle. A name
    // to show exists only when parentCustomer is complete.
    EXPECT_FALSE(CustomerDialogHeader::subtitleFor(s).has_value());
    Customer parent = infoViewCustomer(QStringLiteral("c-parent"), CustomerTypeENUM::company);
    parent.displayName = QStringLiteral("Nordmarka Sykkelklubb");
    s.parentCustomer = AsyncData<Customer>::complete(parent);
    EXPECT_EQ(CustomerDialogHeader::subtitleFor(s),
              StringX::capitalize(AppLocalizations::current().customerInfoDialogChildCustomerTitleSuffix(
                  QStringLiteral("Nordmarka Sykkelklubb"))));
}

struct LoyaltyTextCase {
    const char* name;
    AsyncData<CustomerLoyaltyPoints> points;
    QString text;
};

TEST(CustomerInfoLoyaltyText, ShowsDotsTryAgainOrTheBalance)
{
    CustomerLoyaltyPoints p;
    // The balance counts in hundredths: 250050 is shown as 2 500,50. The last two digits are not
    // zero, so a dropped fraction would be noticed.
    p.balance = 250050;
    // An idle state shows the same dots as a running read. A failure shows the text for trying
    // again and not the error message "x".
    const LoyaltyTextCase cases[] = {
        {"idle", AsyncData<CustomerLoyaltyPoints>::idle(), QStringLiteral("...")},
        {"reading", AsyncData<CustomerLoyaltyPoints>::inProgress(), QStringLiteral("...")},
        {"failed", AsyncData<CustomerLoyaltyPoints>::failed(QStringLiteral("x")),
         AppLocalizations::current().tryAgain()},
        {"read", AsyncData<CustomerLoyaltyPoints>::complete(p), QStringLiteral("2 500,50")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomerInfoLoyaltyTabWidget::balanceTextFor(c.points), tallyra::test::shownAmounts(c.text))
            << c.name;
}

// Adds the customer information fake to the base fixture, with three customers that differ in what
// the dialog shows and asks: c-person, c-company without e-mail, and c-b2b with e-mail, payment
// terms and EHF. Tests may change them in info.customers before they call open().
class CustomerInfoViews : public CustomerViewsTest {
protected:
    void SetUp() override
    {
        // The base must run first: grantDelete() below dereferences the tenantUser of the current
        // user without testing it, so a user with a tenant user has to be set by then.
        CustomerViewsTest::SetUp();
        info.customers.insert(QStringLiteral("c-person"),
                              infoViewCustomer(QStringLiteral("c-person"), CustomerTypeENUM::person));
        Customer company = infoViewCustomer(QStringLiteral("c-company"), CustomerTypeENUM::company);
        // With the e-mail missing, activating an extension has something to ask for. c-b2b keeps
        // its e-mail and serves as the opposite case.
        company.email.clear();
        info.customers.insert(company.customerUid, company);
        Customer b2b = infoViewCustomer(QStringLiteral("c-b2b"), CustomerTypeENUM::b2b);
        b2b.paymentTerms = 30;
        b2b.ehf.enabled = true;
        b2b.ehf.address = QStringLiteral("0192:915555111");
        info.customers.insert(b2b.customerUid, b2b);
        grantDelete(true);
    }
    // Works on copies and hands the whole user back to UserManager. The tenant permission list is
    // replaced, not added to: true leaves customerDelete as its single entry, false leaves it
    // empty.
    void grantDelete(bool granted)
    {
        TallyraUser user = UserManager::instance().user();
        TenantUser tenantUser = *user.tenantUser;
        tenantUser.permissions.tenant = granted ? QStringList{PermissionCode::customerDelete} : QStringList{};
        user.tenantUser = tenantUser;
        UserManager::instance().setUser(user);
    }
    CustomerFeatureContext feature()
    {
        CustomerFeatureContext c;
        c.dialogs = dialogs();
        c.info = info.backend();
        return c;
    }
    // Starts the dialog without waiting for its end, so the test can go on and press keys. The
    // result of an earlier dialog is dropped first; otherwise a wait for result.has_value() would
    // be over at once.
    void open(const QString& uid, CustomerInfoDialog::Args args = {})
    {
        result.reset();
        auto task = CustomerInfoDialog::open(&window, feature(), uid, args);
        // The lambda has no captures and gets the task and the target as parameters. Parameters
        // live in the coroutine's frame, while a capture would belong to the temporary lambda,
        // which is gone at the end of this statement although the coroutine is still waiting.
        spawn([](QCoro::Task<std::optional<CustomerInfoDialogResult>> t,
                 std::optional<std::optional<CustomerInfoDialogResult>>* out) -> QCoro::Task<void> {
            *out = co_await std::move(t);
        }(std::move(task), &result));
        pumpEvents(40);
    }
    CustomerInfoDialog* dialog() const { return find<CustomerInfoDialog>("customerInfoDialog"); }

    FakeCustomerInfoOps info;
    // Two layers of optional: the outer one is empty while the dialog is open, the inner one is
    // empty when the dialog ended without a result. Tests wait for the outer one and test the
    // inner one before they read from it.
    std::optional<std::optional<CustomerInfoDialogResult>> result;
};

TEST_F(CustomerInfoViews, EditAndDeleteKeysDoNothingInAReadOnlyDialog)
{
    open(QStringLiteral("c-person"), {.allowEdit = false});
    ASSERT_NE(dialog(), nullptr);
    EXPECT_FALSE(dialog()->generalTab()->editButton()->isEnabled());
    EXPECT_FALSE(dialog()->generalTab()->deleteButton()->isEnabled());
    dialog()->generalTab()->editButton()->setFocus();
    tap(Qt::Key_E, Qt::ControlModifier);
    tap(Qt::Key_X, Qt::ControlModifier);
    pumpEvents(40);
    // The layer counted is the dialog itself. The form or the question would have been a second
    // one.
    EXPECT_EQ(layerCount(), 1) << "neither the form nor the delete question opens";
    EXPECT_FALSE(info.calls.contains(QStringLiteral("delete c-person")));

    tap(Qt::Key_Escape);
    pumpUntil([&] { return result.has_value(); });
    // Closing with Escape still gives a result: nothing changed, and the customer that was shown.
    ASSERT_TRUE(result && *result);
    EXPECT_FALSE((*result)->changed);
    EXPECT_EQ((*result)->customer->customerUid, QStringLiteral("c-person"));
    EXPECT_FALSE((*result)->hasChangedServiceOrder);
}

TEST_F(CustomerInfoViews, CtrlEOpensTheFormAndCtrlXAsksBeforeDeleting)
{
    open(QStringLiteral("c-person"));
    ASSERT_NE(dialog(), nullptr);
    shoot(QStringLiteral("customer_info_general_person"));
    tap(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find("customerForm") != nullptr; }));
    tap(Qt::Key_Escape);
    // The form must be gone before Ctrl+X is pressed; while it is on top, the key would go to it
    // and not to the dialog.
    pumpUntil([&] { return layerCount() == 1; });
    tap(Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 2; }));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(info.calls.contains(QStringLiteral("delete c-person")));
    // After a delete the result says changed but carries no customer, which is how the caller can
    // tell it from an edit. The banner still names the customer.
    EXPECT_TRUE((*result)->changed);
    EXPECT_FALSE((*result)->customer.has_value());
    EXPECT_EQ(bannerText(), AppLocalizations::current().customerWasDeleted(QStringLiteral("Ingrid Solberg")));
}

// While the customer is deleted the dialog stays under the overlay: neither Escape nor a close
// from elsewhere ends it; the done delete closes it.
TEST_F(CustomerInfoViews, TheDeleteRefusesToCloseWhileItRuns)
{
    // Set before the delete is asked for, because the fake looks at the gate when the call
    // arrives. An open gate holds the delete in the middle, where the closing attempts below are
    // made.
    info.deleteGate = Completer<bool>();
    open(QStringLiteral("c-person"));
    ASSERT_NE(dialog(), nullptr);
    auto* frame = find<GlobalDialog>("customerInfoDialogFrame");
    ASSERT_NE(frame, nullptr);
    tap(Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 2; }));
    tap(Qt::Key_Return, Qt::ControlModifier);
    // The fake records the call before it waits at the gate, so this is reached while the delete
    // is still running. The overlay is waited for separately, since it is what has to hold the
    // dialog.
    ASSERT_TRUE(pumpUntil([&] { return info.calls.contains(QStringLiteral("delete c-person")); }));
    ASSERT_TRUE(pumpUntil([&] { return GlobalLoadingOverlayWidget::of(frame)->isLoading(); }));
    tap(Qt::Key_Escape);
    frame->requestClose();
    pumpEvents(40);
    EXPECT_FALSE(result.has_value()) << "closed while deleting";
    // One layer is left: the question has closed after the yes, and the dialog has stayed.
    EXPECT_EQ(layerCount(), 1);
    // Lets the waiting delete finish. The dialog now closes by itself with the changed result,
    // although both earlier requests to close were refused.
    info.deleteGate->complete(true);
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result && (*result)->changed);
    EXPECT_EQ(bannerText(), AppLocalizations::current().customerWasDeleted(QStringLiteral("Ingrid Solberg")));
}

// A membership card whose print answer was lost may have printed: the next print asks first and
// prints only on the user's yes.
TEST_F(CustomerInfoViews, AMembershipCardWhoseAnswerWasLostPrintsAgainOnlyOnTheUsersYes)
{
    // The exact text the fake's check() builds for this print. It serves both as the key of the
    // failure and as the call to count, so a different printer uid would break both.
    const QString call = QStringLiteral("print c-person on printer-9");
    // Planned for one call only: the first print runs into the timeout, and the one after the
    // user's yes goes through.
    info.failOnce.insert(call, std::make_exception_ptr(RequestTimedOutException()));
    CustomerFeatureContext c = feature();
    // Answers the printer at once, so no chooser opens and the only question on screen can be the
    // one about printing again.
    c.chooseMembershipCardPrinter = [](QWidget*) -> QCoro::Task<std::optional<QString>> {
        co_return QStringLiteral("printer-9");
    };
    result.reset();
    // Opened by hand because open() builds its own feature context and could not pass on the
    // printer chosen here.
    spawn([](QCoro::Task<std::optional<CustomerInfoDialogResult>> t,
             std::optional<std::optional<CustomerInfoDialogResult>>* out) -> QCoro::Task<void> {
        *out = co_await std::move(t);
    }(CustomerInfoDialog::open(&window, c, QStringLiteral("c-person"), {}), &result));
    ASSERT_TRUE(pumpUntil([&] { return dialog() && dialog()->generalTab()->printButton(); }));
    // Counts attempts, not successes: the timed-out print is recorded too. The count is therefore
    // 1 after the lost answer, still 1 after the no, and 2 after the yes.
    const auto prints = [&] { return int(info.calls.count(call)); };
    const auto question = [&] { return find<QLabel>("confirmDialogBody"); };
    QTest::mouseClick(dialog()->generalTab()->printButton(), Qt::LeftButton);
    // Waits for the button to stop working as well. The call is recorded before its failure
    // reaches the dialog, so the count alone would let the second click come too early.
    ASSERT_TRUE(pumpUntil([&] { return prints() == 1 && !dialog()->generalTab()->printButton()->isWorking(); }));
    pumpEvents(40);
    QTest::mouseClick(dialog()->generalTab()->printButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; })) << "a second print is asked for";
    EXPECT_EQ(question()->text(), AppLocalizations::current().printAgainAfterLostAnswer());
    EXPECT_EQ(prints(), 1) << "nothing printed before the answer";
    shoot(QStringLiteral("customer_info_print_card_again_question"));
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return question() == nullptr; }));
    pumpEvents(40);
    EXPECT_EQ(prints(), 1) << "a no prints nothing";
    // The no has not settled the matter: the card may still have been printed, so the next click
    // must ask once more.
    QTest::mouseClick(dialog()->generalTab()->printButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; }));
    pumpEvents(300);
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return prints() == 2; })) << "the yes prints it once more";
}

TEST_F(CustomerInfoViews, DeleteIsRefusedWithoutThePermissionAndForTheOpenSalesCustomer)
{
    grantDelete(false);
    open(QStringLiteral("c-person"));
    // Called directly, so the check is made on the operation itself and does not depend on a
    // button or a key being enabled.
    dialog()->onDeleteCustomer();
    pumpEvents(20);
    EXPECT_EQ(bannerText(), AppLocalizations::current().missingPermissionCustomerDelete());
    EXPECT_EQ(layerCount(), 1);
    DialogHost::of(&window)->closeAll();
    pumpEvents(20);

    grantDelete(true);
    auto cubit = CustomerInfoCubit::create(info.backend(), QStringLiteral("c-person"), true, true);
    // Built directly on the window and not through the dialog host, which is why the layer count
    // expected below is 0 and not 1. The permission is granted here, so the refusal can come only
    // from the customer being that of the open sale.
    auto* view = new CustomerInfoDialog(feature(), cubit, std::make_shared<CustomerShortcutsCubit>(), {}, {}, &window);
    view->resize(1100, 600);
    view->show();
    view->onDeleteCustomer();
    pumpEvents(20);
    EXPECT_EQ(bannerText(),
              AppLocalizations::current().customerInfoDialogDeletionOfCustomerOnOpenOrderNotAllowedBannerText());
    EXPECT_EQ(layerCount(), 0);
    EXPECT_FALSE(info.calls.contains(QStringLiteral("delete c-person")));
    // Not owned by the dialog host, so it is deleted by hand, and before its cubit is closed.
    delete view;
    cubit->close();
}

TEST_F(CustomerInfoViews, TheGeneralSectionsFollowTheCustomerType)
{
    const AppLocalizations& l = AppLocalizations::current();
    struct Case {
        QString uid;
        bool ehf;
        bool credit;
        bool vat;
    };
    // A person has none of the three parts, a company has EHF and the VAT row, b2b has these and
    // the credit section as well. The company's EHF section shows although its EHF data was not
    // filled in, so the type is enough for it.
    const Case cases[] = {{QStringLiteral("c-person"), false, false, false},
                          {QStringLiteral("c-company"), true, false, true},
                          {QStringLiteral("c-b2b"), true, true, true}};
    for (const Case& c : cases) {
        open(c.uid);
        ASSERT_NE(dialog(), nullptr) << c.uid.toStdString();
        CustomerInfoDetailsTabWidget* general = dialog()->generalTab();
        EXPECT_EQ(general->showsSection(QStringLiteral("customerEhfSection")), c.ehf) << c.uid.toStdString();
        EXPECT_EQ(general->showsSection(QStringLiteral("customerCreditSection")), c.credit) << c.uid.toStdString();
        EXPECT_EQ(general->generalRowLabels().contains(l.vatNumber()), c.vat) << c.uid.toStdString();
        EXPECT_TRUE(general->generalRowLabels().contains(l.ledgerNumber())) << "the ledger number is read";
        if (c.credit)
            shoot(QStringLiteral("customer_info_general_b2b"));
        // The dialog has to go before the next round, since dialog() finds it by its object name
        // and could otherwise return the one of the customer before.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
}

TEST_F(CustomerInfoViews, AnExtensionForACompanyWithoutEmailAsksFirstAndThenOpensTheForm)
{
    DeviceInfo device = DeviceManager::instance().deviceInfo();
    AvailableExtension twoInvoice;
    twoInvoice.extensionCode = ExtensionCodeENUM::twoInvoice;
    device.storeInfo.availableExtensions << twoInvoice;
    // The extension has to be offered by the store before the dialog opens. The member is written
    // as this->device because the local variable of the same name hides it.
    runTask(this->device.device().setDeviceInfo(device));
    open(QStringLiteral("c-company"));
    ASSERT_NE(dialog(), nullptr);
    ASSERT_TRUE(dialog()->generalTab()->showsSection(QStringLiteral("customerExtensionsList")));
    QTest::mouseClick(find<GlobalButton>("customerExtensionActivate"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 2; })) << "the question opens first";
    // While the question stands nothing has been sent. The yes then leads to the customer form,
    // where the missing e-mail can be filled in, and not straight to the activation.
    EXPECT_TRUE(info.calls.filter(QStringLiteral("extension")).isEmpty());
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find("customerForm") != nullptr; }));
    DialogHost::of(&window)->closeAll();
    pumpEvents(20);

    // Clears the earlier calls, so the comparison at the end sees those of c-b2b alone.
    info.calls.clear();
    open(QStringLiteral("c-b2b"));
    dialog()->generalTab()->onAddExtension(CustomerExtensionCodeENUM::twoInvoice);
    pumpUntil([&] { return !info.calls.filter(QStringLiteral("extension")).isEmpty(); });
    EXPECT_EQ(info.calls.filter(QStringLiteral("extension")), QStringList{"extension store-c"})
        << "a customer with organisation number and e-mail is asked nothing";
}

TEST_F(CustomerInfoViews, TheLoyaltyTabReadsOnceAndTheRefreshButtonReadsAgain)
{
    Customer loyal = info.customers.value(QStringLiteral("c-person"));
    loyal.loyaltyId = QStringLiteral("LOY-9");
    info.customers.insert(loyal.customerUid, loyal);
    useTenant({.extensions = {ExtensionCodeENUM::loyaltyPoints}});
    grantDelete(true);
    open(QStringLiteral("c-person"));
    ASSERT_NE(dialog(), nullptr);
    ASSERT_EQ(dialog()->shownTabs(),
              (QList<CustomerInfoTabENUM>{CustomerInfoTabENUM::general, CustomerInfoTabENUM::orders,
                                          CustomerInfoTabENUM::messages, CustomerInfoTabENUM::addresses,
                                          CustomerInfoTabENUM::contacts, CustomerInfoTabENUM::customerGroups,
                                          CustomerInfoTabENUM::loyalty}));
    // Looked up and not written as a number, because the tab's place depends on which other tabs
    // are shown.
    const int loyaltyIndex = int(dialog()->shownTabs().indexOf(CustomerInfoTabENUM::loyalty));
    EXPECT_TRUE(info.calls.filter(QStringLiteral("loyalty")).isEmpty()) << "nothing is read before the tab shows";
    QTest::mouseClick(dialog()->tabView()->tabBar()->tabWidgets().at(loyaltyIndex), Qt::LeftButton);
    // The fake's balance of 250000 is shown as 2 500,00. The tab is tested for null first, as it
    // may not exist until it is shown.
    ASSERT_TRUE(pumpUntil([&] {
        return dialog()->loyaltyTab()
            && dialog()->loyaltyTab()->balanceText() == tallyra::test::shownAmounts("2 500,00");
    }));
    // Leaves for the general tab and comes back. The count of loyalty calls stays at 1, so showing
    // the tab again uses the balance already read; the refresh button is what takes it to 2.
    QTest::mouseClick(dialog()->tabView()->tabBar()->tabWidgets().at(0), Qt::LeftButton);
    QTest::mouseClick(dialog()->tabView()->tabBar()->tabWidgets().at(loyaltyIndex), Qt::LeftButton);
    pumpEvents(20);
    EXPECT_EQ(info.calls.filter(QStringLiteral("loyalty")).size(), 1);
    shoot(QStringLiteral("customer_info_loyalty"));
    QTest::mouseClick(dialog()->loyaltyTab()->refreshButton(), Qt::LeftButton);
    pumpEvents(20);
    EXPECT_EQ(info.calls.filter(QStringLiteral("loyalty")).size(), 2);
}

TEST_F(CustomerInfoViews, AFailedLoadShowsTheErrorAndTryAgainLoadsAgain)
{
    // Fails the first read only, so trying again succeeds without the test having to remove the
    // failure.
    info.failOnce.insert(QStringLiteral("full"), customerEditRefusal(QStringLiteral("Down")));
    open(QStringLiteral("c-person"));
    ASSERT_TRUE(pumpUntil([&] { return find("customerInfoErrorDialog") != nullptr; }));
    EXPECT_EQ(find<QLabel>("customerInfoErrorText")->text(), QStringLiteral("Refused: Down"));
    // The button must hold the focus, because the plain Return below is sent to whichever widget
    // has it.
    EXPECT_TRUE(find<GlobalButton>("customerInfoTryAgain")->hasFocus());
    shoot(QStringLiteral("customer_info_error"));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return dialog() != nullptr; }));
    // The failed read and the repeated one: trying again reads once, not more.
    EXPECT_EQ(info.calls.filter(QStringLiteral("full")).size(), 2);
}

} // namespace

namespace {

TEST_F(CustomerInfoViews, TheOrdersTabListsTheCustomersOrdersAndOpensOne)
{
    auto client = std::make_shared<RecordingClient>();
    api::Json order = loadWireFixture("orders", "order.json");
    order["orderUid"] = "order-70001";
    order["orderNumber"] = "70001";
    const api::Json page = {{"items", api::Json::array({order})},
                            {"paging", {{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", 1}}}};
    client->answer = RecordingClient::respond(200, QByteArray::fromStdString(page.dump()));
    // Holder, repositories and the scoped opener each refer to the one before, so they stand in
    // this order and are destroyed in the opposite one.
    RepositoryHolder holder{nullptr, nullptr, coreApiOver(client)};
    RootRepositories repositories{[&holder] { return &holder; }};
    const ScopedOpeners<RootRepositories> givenRepositories(&repositories);
    FeatureDialogOpeners openers;
    // A plain pointer to a local object. It is taken back at the end of the test, after the dialog
    // has closed, because nothing may reach for openers once this function has returned.
    AppRoot::self().replace<FeatureDialogOpeners>(&openers);
    QStringList opened;
    openers.onOpenOrderDetailsDialog = [&opened](QWidget*, Order o,
                                                 OrderDetailsDialogOptions) -> QCoro::Task<std::optional<bool>> {
        opened << o.orderNumber;
        // The answer true reports a change to the order, and that is what must make the tab search
        // again.
        co_return true;
    };
    // Counts the order searches among the requests sent; the comparison gives a bool, which adds 0
    // or 1.
    auto searches = [&client] {
        int n = 0;
        for (const auto& sent : client->sent)
            n += sent.url.path().endsWith(QStringLiteral("/orders/search"));
        return n;
    };

    open(QStringLiteral("c-person"));
    ASSERT_NE(dialog(), nullptr);
    const int index = int(dialog()->shownTabs().indexOf(CustomerInfoTabENUM::orders));
    ASSERT_EQ(index, 1);
    QTest::mouseClick(dialog()->tabView()->tabBar()->tabWidgets().at(index), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return find<CustomerInfoOrdersTabWidget>("customerInfoOrdersTab") != nullptr; }));
    auto* tab = find<CustomerInfoOrdersTabWidget>("customerInfoOrdersTab");
    ASSERT_NE(tab->searchView(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return tab->searchView()->loadedOrders().size() == 1; }));
    pumpEvents(40);

    // Entering the page from the tab bar puts the focus in the search field, with the customer
    // view's hint.
    tap(Qt::Key_Right);
    pumpEvents(40);
    EXPECT_TRUE(tab->searchFocusNode()->hasFocus());
    GlobalTextFieldSearchWidget* field = tab->searchView()->list()->searchRow()->searchField();
    EXPECT_EQ(QApplication::focusWidget(), field->lineEdit());
    EXPECT_EQ(field->lineEdit()->placeholderText(), QStringLiteral("Search by order number"));
    // Arrow Left moves the caret inside a typed text; the page's own Arrow Left waits.
    typeText(QStringLiteral("70"));
    // The cursor stands at 2 after "70", and Arrow Left takes it to 1. The focus must stay in the
    // field, since the key also means going back to the tab bar.
    tap(Qt::Key_Left);
    pumpEvents(20);
    EXPECT_EQ(QApplication::focusWidget(), field->lineEdit()) << "Arrow Left in the search field stays";
    EXPECT_EQ(field->lineEdit()->cursorPosition(), 1);
    field->lineEdit()->clear();
    // Typing and clearing can each set off a delayed search. The clock moves 1200 in four steps
    // with events in between, so that such searches are over before rows are picked and requests
    // counted.
    for (int i = 0; i < 4; ++i) {
        clock->advance(300);
        pumpEvents(10);
    }

    // The first request recorded since the client was made. It must carry the customer in its body
    // and the sort order in the query of its address.
    const nlohmann::json body = nlohmann::json::parse(client->sent.first().bodyText()->toStdString());
    // Asserted first, because at() throws when the key is missing; the failure then prints the
    // body instead.
    ASSERT_TRUE(body.contains("customerUid")) << body.dump();
    EXPECT_EQ(body.at("customerUid"), "c-person");
    EXPECT_EQ(QUrlQuery(client->sent.first().url).queryItemValue(QStringLiteral("sortBy")),
              QStringLiteral("lastModifiedAt"));

    auto* row = tab->findChild<GlobalListItem*>(QStringLiteral("orderRow-70001"));
    ASSERT_NE(row, nullptr);
    for (const char* shown : {"orderTypeChip", "orderStateChip", "orderTotal"})
        EXPECT_NE(ListPaintedCell::findPart(row, QLatin1String(shown)), nullptr) << shown;
    // The customer is the same for each order in this tab, so the row is expected to leave out
    // both its type icon and the text for an order without one.
    EXPECT_EQ(ListPaintedCell::findPart(row, QStringLiteral("customerTypeIcon")), nullptr);
    EXPECT_EQ(ListPaintedCell::findPart(row, QStringLiteral("orderNoCustomer")), nullptr);
    EXPECT_TRUE(row->actionWidgets().isEmpty());
    EXPECT_EQ(tab->searchView()->headerColumns(), nullptr);
    shoot(QStringLiteral("customer_info_orders"));

    // A click on the row opens the details; a change reported searches again.
    row = tab->findChild<GlobalListItem*>(QStringLiteral("orderRow-70001"));
    ASSERT_NE(row, nullptr);
    const int before = searches();
    QTest::mouseClick(row->rowButton(), Qt::LeftButton);
    // The clock is moved inside the wait, so a search that starts after a delay can come due while
    // the events are being pumped.
    ASSERT_TRUE(pumpUntil([&] {
        clock->advance(100);
        return searches() > before;
    }));
    EXPECT_EQ(opened, QStringList{"70001"});

    // Arrow Left on a row goes back to the tab bar.
    // The rows of the search before stay until their deletion comes round: take the one shown.
    const auto shownRow = [&]() -> GlobalListItem* {
        for (GlobalListItem* r : tab->findChildren<GlobalListItem*>(QStringLiteral("orderRow-70001")))
            if (r->isVisible())
                return r;
        return nullptr;
    };
    ASSERT_TRUE(pumpUntil([&] { return shownRow() != nullptr; }));
    pumpEvents(40);
    shownRow()->rowButton()->setFocus();
    pumpEvents(20);
    tap(Qt::Key_Left);
    pumpEvents(40);
    EXPECT_TRUE(dialog()->tabView()->tabBar()->isAncestorOf(QApplication::focusWidget()));

    // Order matters here: the dialog goes first, the events let its work end, and then the openers
    // are taken away.
    DialogHost::of(&window)->closeAll();
    pumpEvents(20);
    AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
}

// A tab's rows are made anew when the customer is read again (after a write in a dialog a row
// opened): the row of the record that had the keys has them again, wherever that record stands now,
// not the row now standing where it stood.
TEST_F(CustomerInfoViews, ATabReadAgainGivesTheKeysBackToTheRowOfTheSameRecord)
{
    // What differs between the tabs under test: the tab, the object name of its rows, and how the
    // records are put in order. The steps below are the same for each.
    struct Case {
        const char* name;
        CustomerInfoTabENUM tab;
        const char* row;
        // The customer with the records r-a, r-b and r-c, in that order, or with r-b first.
        std::function<void(Customer&, bool bFirst)> records;
    };
    const auto at = [](int day) { return api::DateTime::utc(2026, 3, day, 9, 0); };
    const QList<Case> cases{
        {"addresses", T::addresses, "customerAddressRow",
         [](Customer& c, bool bFirst) {
             // The tab shows addresses in the order of the customer's list, so r-b comes first by
             // being added first.
             c.addresses.clear();
             for (const char* uid :
                  bFirst ? QList<const char*>{"r-b", "r-a", "r-c"} : QList<const char*>{"r-a", "r-b", "r-c"}) {
                 CustomerAddress a;
                 a.customerAddressUid = QLatin1String(uid);
                 a.displayName = QStringLiteral("Adresse ") + QLatin1String(uid);
                 a.address = QStringLiteral("Storgata 1");
                 a.type = CustomerAddressTypeENUM::deliveryAddress;
                 c.addresses << a;
             }
         }},
        {"contacts", T::contacts, "customerContactRow",
         [at](Customer& c, bool bFirst) {
             c.contacts.clear();
             // Contacts are placed by createdAt, oldest first, not by their place in the list. The
             // days 2, 3, 4 give r-a, r-b, r-c; with bFirst r-b gets day 1, and the days 2, 1, 4
             // give r-b, r-a, r-c, although the list itself is unchanged.
             const QList<std::pair<const char*, int>> made{{"r-a", 2}, {"r-b", bFirst ? 1 : 3}, {"r-c", 4}};
             for (const auto& [uid, day] : made) {
                 CustomerContact k;
                 k.customerContactUid = QLatin1String(uid);
                 k.displayName = QStringLiteral("Kontakt ") + QLatin1String(uid);
                 k.createdAt = at(day);
                 c.contacts << k;
             }
         }},
        {"customer groups", T::customerGroups, "customerInfoGroupRow",
         [](Customer& c, bool bFirst) {
             c.customerGroupUids = bFirst ? QStringList{"r-b", "r-a", "r-c"} : QStringList{"r-a", "r-b", "r-c"};
         }},
    };
    // The customer holds only the uids of its groups. Without these entries the fake would answer
    // groups with neither uid nor name, and no row could be told to be r-b.
    for (const char* uid : {"r-a", "r-b", "r-c"}) {
        CustomerGroup g;
        g.customerGroupUid = QLatin1String(uid);
        g.name = QStringLiteral("Gruppe ") + QLatin1String(uid);
        info.groups.insert(g.customerGroupUid, g);
    }
    // Returns the rows as they stand on screen, from top to bottom. findChildren follows the
    // widget tree, which need not be that order, and it also finds rows already hidden, which are
    // left out.
    const auto shownRows = [this](const char* name) {
        QList<QWidget*> rows;
        for (QWidget* w : window.findChildren<QWidget*>(QLatin1String(name)))
            if (w->isVisible())
                rows << w;
        std::sort(rows.begin(), rows.end(), [this](QWidget* a, QWidget* b) {
            return a->mapTo(&window, QPoint()).y() < b->mapTo(&window, QPoint()).y();
        });
        return rows;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Customer customer = info.customers.value(QStringLiteral("c-person"));
        c.records(customer, false);
        info.customers.insert(customer.customerUid, customer);
        open(customer.customerUid);
        ASSERT_NE(dialog(), nullptr);
        const int index = int(dialog()->shownTabs().indexOf(c.tab));
        ASSERT_GE(index, 0);
        QTest::mouseClick(dialog()->tabView()->tabBar()->tabWidgets().at(index), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return shownRows(c.row).size() == 3; }));
        QWidget* second = shownRows(c.row).at(1);
        // Ties the second row to r-b, so the last checks can tell the record from the position:
        // r-b moves from the second place to the first.
        ASSERT_EQ(focusRecordOf(second), QStringLiteral("r-b"));
        // These rows take the keys on their actions (the row button takes none): the primary one, the
        // last of the row's chain, not the first (its Delete or Remove).
        const auto itemOf = [](QWidget* row) {
            return row->findChild<GlobalListItem*>() ? row->findChild<GlobalListItem*>()
                                                     : qobject_cast<GlobalListItem*>(row);
        };
        ASSERT_NE(itemOf(second), nullptr);
        // With one action the first and the last would be the same, and the test could not tell
        // whether the right one got the focus back.
        ASSERT_GE(itemOf(second)->actionWidgets().size(), 2);
        QWidget* button = itemOf(second)->actionWidgets().last()->button();
        // The name is copied now, because the button may be deleted when the rows are made anew
        // and must not be touched after the refresh.
        const QString control = button->objectName();
        button->setFocus(Qt::TabFocusReason);
        pumpEvents(10);
        ASSERT_EQ(QApplication::focusWidget(), button);

        // Read again with r-b first: its row is made anew on top.
        c.records(customer, true);
        // customer is a local copy, so the new order reaches the cubit only once it is stored in
        // the fake.
        info.customers.insert(customer.customerUid, customer);
        spawn(dialog()->cubit()->onRefresh());
        ASSERT_TRUE(pumpUntil([&] {
            const QList<QWidget*> rows = shownRows(c.row);
            // The number of rows alone would not do: the old rows are three as well. r-b on top is
            // what shows that the new ones are there.
            return rows.size() == 3 && focusRecordOf(rows.first()) == u"r-b";
        }));
        settle();
        if (c.tab == T::addresses)
            screenshot(&window, QStringLiteral("customer_info_tab_read_again_same_record"));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // Focus kept by position would now be on r-a, which stands second. The next two checks add
        // that it is in the top row and on the control of the same name.
        EXPECT_EQ(focusRecordOf(focus), QStringLiteral("r-b"))
            << "the keys are on " << focus->objectName().toStdString() << " of " << focusRecordOf(focus).toStdString();
        EXPECT_TRUE(shownRows(c.row).first()->isAncestorOf(focus));
        EXPECT_EQ(focus->objectName(), control) << "the same control of the row made anew";

        DialogHost::of(&window)->closeAll();
        // Waits for the dialog to end before the next case opens its own, as open() resets result
        // and a late answer from this one would be taken for the new dialog's.
        ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    }
}

TEST_F(CustomerInfoViews, TheGeneralTabCountsTheOrdersAndListsTheLastFive)
{
    // Seven orders, newest change first; an empty answer; a failed read.
    api::Json orders = api::Json::array();
    // Makes the orders 70001 to 70007, already in the order in which the answer lists them. Seven
    // are more than the section shows, so the cut after five can be seen.
    for (int i = 1; i <= 7; ++i) {
        api::Json order = loadWireFixture("orders", "order.json");
        order["orderUid"] = "order-7000" + std::to_string(i);
        order["orderNumber"] = "7000" + std::to_string(i);
        orders.push_back(order);
    }
    auto pageOf = [](const api::Json& items) {
        const api::Json page = {{"items", items},
                                {"paging", {{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", items.size()}}}};
        // The total is the number of items given, so seven orders give "7" and the empty page "0".
        return RecordingClient::respond(200, QByteArray::fromStdString(page.dump()));
    };
    struct Case {
        const char* name;
        api::HttpResponse answer;
        QString total;
        QList<QString> rows;
    };
    // A failed read ends in the same picture as an empty answer: total 0, no rows and the text for
    // no orders.
    const Case cases[] = {
        {"seven orders", pageOf(orders), "7", {"70001", "70002", "70003", "70004", "70005"}},
        {"no orders", pageOf(api::Json::array()), "0", {}},
        {"failed read", RecordingClient::respond(503, R"({"code":"ErrUnavailable","message":"Down"})"), "0", {}},
    };
    for (const Case& c : cases) {
        auto client = std::make_shared<RecordingClient>();
        client->answer = c.answer;
        RepositoryHolder holder{nullptr, nullptr, coreApiOver(client)};
        RootRepositories repositories{[&holder] { return &holder; }};
        const ScopedOpeners<RootRepositories> givenRepositories(&repositories);
        FeatureDialogOpeners openers;
        AppRoot::self().replace<FeatureDialogOpeners>(&openers);
        QStringList opened;
        openers.onOpenOrderDetailsDialog = [&opened](QWidget*, Order o,
                                                     OrderDetailsDialogOptions) -> QCoro::Task<std::optional<bool>> {
            opened << o.orderNumber;
            co_return true;
        };

        open(QStringLiteral("c-person"));
        auto* summary = find<CustomerRecentOrdersSummaryWidget>("customerRecentOrdersSummary");
        auto* recent = find<CustomerRecentOrdersSectionWidget>("customerRecentOrders");
        ASSERT_NE(summary, nullptr) << c.name;
        ASSERT_NE(recent, nullptr) << c.name;
        // The placeholder stands until the read has ended, also when it failed. Checking the total
        // earlier would compare with the placeholder.
        ASSERT_TRUE(pumpUntil([&] { return summary->totalText() != "Load..."; })) << c.name;
        EXPECT_EQ(summary->totalText(), tallyra::test::shownAmounts(c.total)) << c.name;
        pumpEvents(20);
        EXPECT_EQ(recent->shownOrderNumbers(), c.rows) << c.name;
        const QString sortBy = QUrlQuery(client->sent.first().url).queryItemValue(QStringLiteral("sortBy"));
        EXPECT_EQ(sortBy, "lastModifiedAt") << c.name;
        // Compares two bools: the label for no orders must exist exactly when no rows are
        // expected, so a label left beside real rows fails as well.
        EXPECT_EQ(recent->findChild<QLabel*>(QStringLiteral("customerRecentOrdersNone")) != nullptr, c.rows.isEmpty())
            << c.name << ": no orders found";
        if (!c.rows.isEmpty()) {
            // 70006 is the first order past the limit of five, although the total counts it.
            EXPECT_EQ(recent->findChild<GlobalListItem*>(QStringLiteral("customerRecentOrder-70006")), nullptr);
            shoot(QStringLiteral("customer_info_general_recent_orders"));
            // A row opens the order's details; the reported change reads the orders again.
            const qsizetype before = client->sent.size();
            auto* row = recent->findChild<GlobalListItem*>(QStringLiteral("customerRecentOrder-70002"));
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->findChild<QWidget*>(QStringLiteral("orderCustomer")), nullptr);
            QTest::mouseClick(row->rowButton(), Qt::LeftButton);
            // The opener answers true, so another request has to follow the click. It is compared
            // with the number sent before, since opening the dialog has already sent some.
            ASSERT_TRUE(pumpUntil([&] { return client->sent.size() > before; }));
            EXPECT_EQ(opened, QStringList{"70002"});
        }
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        // openers belongs to this round of the loop, so the pointer is taken back before the round
        // ends and the next one sets its own.
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
    }
}

TEST_F(CustomerInfoViews, TheCreatedAndChangedTimesReadTheStoresZoneNotThePcs)
{
    ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    // The PC's zone is fixed to UTC, so that a time read from it would differ from each real store
    // zone below, on whichever machine the test runs.
    ScopedProcessTimeZone utc("UTC0");
    Customer person = info.customers.value(QStringLiteral("c-person"));
    // Chosen close to midnight so that the date changes too. In December Oslo is one hour ahead,
    // so 17.12. 23:40 becomes 18.12. 00:40, while New York, five hours behind, stays on 17.12. at
    // 18:40. Auckland is thirteen ahead: 11:20 on 18.12. becomes 00:20 on 19.12.
    person.createdAt = api::DateTime::utc(2026, 12, 17, 23, 40);
    person.lastModifiedAt = api::DateTime::utc(2026, 12, 18, 11, 20);
    info.customers.insert(person.customerUid, person);
    const struct {
        const char* zone;
        const char* created;
        const char* changed;
    } cases[] = {
        {"Europe/Oslo", "18.12.2026, 00:40", "18.12.2026, 12:20"},
        {"America/New_York", "17.12.2026, 18:40", "18.12.2026, 06:20"},
        {"Pacific/Auckland", "18.12.2026, 12:40", "19.12.2026, 00:20"},
        // a zone name the database does not know: the PC's own clock
        {"Nowhere/Atlantis", "17.12.2026, 23:40", "18.12.2026, 11:20"},
    };
    for (const auto& c : cases) {
        // Set before the dialog opens, as the texts are made from it, and put back at the end of
        // the round, after the dialog has closed.
        ScopedLocalTimeZone store(timeZoneByName(QString::fromLatin1(c.zone)));
        open(QStringLiteral("c-person"));
        ASSERT_NE(dialog(), nullptr) << c.zone;
        ASSERT_NE(find<QLabel>("customerInfoCreated"), nullptr) << c.zone;
        EXPECT_EQ(find<QLabel>("customerInfoCreated")->text(), QString::fromLatin1(c.created)) << c.zone;
        EXPECT_EQ(find<QLabel>("customerInfoModified")->text(), QString::fromLatin1(c.changed)) << c.zone;
        if (QByteArray(c.zone) == "Pacific/Auckland")
            shoot(QStringLiteral("customer_info_times_auckland"));
        tap(Qt::Key_Escape);
        // The dialog must have ended before the next zone is set; otherwise the labels found by
        // name could be those of the zone before.
        ASSERT_TRUE(pumpUntil([&] { return result.has_value(); })) << c.zone;
        pumpEvents(20);
    }
}

} // namespace
