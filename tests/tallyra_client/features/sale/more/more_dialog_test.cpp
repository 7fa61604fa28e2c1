/*
 * Tests the dialog with further sale actions and the unlinked payment that can be started from it.
 * The dialog tests give it a set of actions and rules, then check which tiles appear and that the
 * dialog stays open until the chosen action has finished. The payment tests call
 * onUnlinkedPayment() directly with UnlinkedFakes, which answers each step from preset values and
 * records the order of the steps: customer, contact for a company, reference, order, payment. If
 * an order was made but not settled, its deletion must follow.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "data/models/order/order_requests.h"
#include "data/repository/exceptions.h"
#include "features/sale/more/more_dialog.h"
#include "features/sale/more/unlinked_payment.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "tallyra_api/http_client.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/wrap/wrap_item.h"

namespace tallyra {
namespace {

class MoreDialogTest : public ::testing::Test {
protected:
    // The key router and an active window are needed for the test that presses Return, since focus
    // and keys only work in an active window. The banner is tied to the window, so it is set up
    // last.
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    // Events are pumped after closing, so that the dialogs can finish while the window and the
    // banner still exist.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
    }
    // Takes the first tile of that name that is visible in the window and skips hidden ones.
    // Returns nullptr when there is none, which the tests use to check that a tile is absent.
    GlobalWrapItem* tile(const char* key) const
    {
        for (auto* t : window.findChildren<GlobalWrapItem*>(QStringLiteral("moreTile_") + QLatin1String(key)))
            if (t->isVisibleTo(&window))
                return t;
        return nullptr;
    }
    int layers() const { return int(DialogHost::of(&window)->layers().size()); }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    QWidget window;
};

TEST(MoreDialogRules, TheBalanceTileIsNamedByTheTenantsExtensions)
{
    struct Row {
        bool giftcard;
        bool storeCredit;
        std::optional<QString> title;
    };
    // All four combinations of the two extensions. With neither there is no title at all, and not
    // an empty one.
    for (const Row& r :
         {Row{true, true, QStringLiteral("Gift card / Store credit")}, Row{true, false, QStringLiteral("Gift card")},
          Row{false, true, QStringLiteral("Store credit")}, Row{false, false, std::nullopt}}) {
        MoreDialogRules rules;
        rules.hasGiftcardExtension = r.giftcard;
        rules.hasStoreCreditExtension = r.storeCredit;
        EXPECT_EQ(moreDialogBalanceTitle(rules), r.title) << r.giftcard << r.storeCredit;
    }
}

TEST_F(MoreDialogTest, TheFirstTileHasTheFocusAndEnterRunsItThenTheDialogClosesItself)
{
    QStringList ran;
    // Holds the first action open until the test completes it, which gives time to look at the
    // dialog while an action runs.
    Completer<bool> report;
    // A tile needs an action: the one for stock history is left unset here and must not appear.
    MoreDialogActions actions;
    actions.soldNotDelivered = [&](QWidget* context) -> QCoro::Task<void> {
        ran << QStringLiteral("soldNotDelivered");
        EXPECT_TRUE(context);
        [[maybe_unused]] const bool done = co_await report;
    };
    actions.checkBalance = [&](QWidget*) -> QCoro::Task<void> {
        ran << QStringLiteral("checkBalance");
        co_return;
    };
    actions.unlinkedPayment = [&](QWidget*) -> QCoro::Task<void> {
        ran << QStringLiteral("unlinkedPayment");
        co_return;
    };
    actions.quickTotalsSales = [&](QWidget*) -> QCoro::Task<void> { co_return; };
    actions.quickTotalsOrderIntake = [&](QWidget*) -> QCoro::Task<void> { co_return; };
    MoreDialogRules rules;
    rules.hasGiftcardExtension = true;
    rules.hasStoreCreditExtension = true;
    rules.enableUnlinkedPayments = true;
    bool closed = false;
    // The lambda captures nothing and gets all it needs as parameters. These are kept in the
    // coroutine itself, so it can go on after the lambda object is gone. The flag is set only once
    // the dialog's own task has ended.
    auto run = [](QWidget* at, MoreDialogActions a, MoreDialogRules r, bool* out) -> QCoro::Task<void> {
        auto dialog = MoreDialog::open(at, std::move(a), r, true);
        co_await std::move(dialog);
        *out = true;
    };
    auto started = test::start(run(&window, actions, rules, &closed));
    ASSERT_TRUE(test::pumpUntil([&] { return tile("soldNotDelivered"); }));
    // Lets the focus settle before it is checked.
    test::pumpEvents(10);
    for (const char* key : {"checkBalance", "unlinkedPayment", "quickTotalsSales", "quickTotalsOrderIntake"})
        EXPECT_TRUE(tile(key)) << key;
    EXPECT_FALSE(tile("stockHistory")) << "no action, no tile";
    const auto* balance = tile("checkBalance")->body()->findChild<WrapTileTextView*>();
    ASSERT_TRUE(balance);
    EXPECT_EQ(balance->text(), QStringLiteral("Gift card / Store credit"));
    EXPECT_EQ(QApplication::focusWidget(), tile("soldNotDelivered"));
    test::screenshot(&window, QStringLiteral("more_dialog"));

    test::tap(Qt::Key_Return);
    test::pumpEvents(10);
    // Return must run the focused tile once and no other.
    EXPECT_EQ(ran, QStringList{QStringLiteral("soldNotDelivered")});
    EXPECT_EQ(layers(), 1) << "open while its action runs";
    // Only now may the action end. The dialog then closes without any further input.
    report.complete(true);
    ASSERT_TRUE(test::pumpUntil([&] { return closed; }));
    EXPECT_EQ(layers(), 0);
}

TEST_F(MoreDialogTest, AClickRunsATileAndTheStoresSettingHidesTheUnlinkedPayment)
{
    QStringList ran;
    MoreDialogActions actions;
    actions.soldNotDelivered = [&](QWidget*) -> QCoro::Task<void> { co_return; };
    actions.checkBalance = [&](QWidget*) -> QCoro::Task<void> {
        ran << QStringLiteral("checkBalance");
        co_return;
    };
    // The action is given but enableUnlinkedPayments stays at its default, so it must be the rule
    // that hides the tile.
    actions.unlinkedPayment = [&](QWidget*) -> QCoro::Task<void> { co_return; };
    MoreDialogRules rules;
    rules.hasStoreCreditExtension = true;
    spawn(MoreDialog::open(&window, actions, rules));
    ASSERT_TRUE(test::pumpUntil([&] { return tile("soldNotDelivered"); }));
    EXPECT_FALSE(tile("unlinkedPayment"));
    ASSERT_TRUE(tile("checkBalance"));
    QTest::mouseClick(tile("checkBalance"), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return layers() == 0; }));
    EXPECT_EQ(ran, QStringList{QStringLiteral("checkBalance")});
}

// ---- The unlinked payment

Customer morePayer(CustomerTypeENUM type)
{
    // Only a payer that is not a person gets a company name. The uid is the same for each type, so
    // the checks on the request need no cases.
    Customer c;
    c.customerUid = QStringLiteral("customer-7");
    c.customerType = type;
    c.firstname = QStringLiteral("Ola");
    c.lastname = QStringLiteral("Nordmann");
    c.companyName = type == CustomerTypeENUM::person ? QString() : QStringLiteral("Nordmann AS");
    return c;
}

// Returns the exception and does not throw it, so a fake can keep it and raise it at the step it
// is meant for. The message in the body is the text expected in the banner.
std::exception_ptr moreRefusal(const QString& message)
{
    api::HttpResponse response;
    response.statusCode = 409;
    response.bodyBytes = QStringLiteral(R"({"code":"ErrOrderHasReceipts","message":"%1"})").arg(message).toUtf8();
    return std::make_exception_ptr(TallyraCoreApiException(api::ApiException(response)));
}

// Answers and records for one run of the payment. Left alone, the answers describe a run that ends
// at once, because no customer is chosen; with a customer set it runs through to a settled
// payment.
struct UnlinkedFakes {
    std::optional<Customer> customer;
    std::optional<CustomerContact> contact;
    std::optional<QString> reference = QStringLiteral("Deposit for bike service");
    // true is settled, false is not settled, and nullopt is a cancelled dialog.
    std::optional<bool> paid = true;
    // A null pointer lets the step succeed. The same goes for deleteFails.
    std::exception_ptr createFails;
    std::exception_ptr deleteFails;
    // When set, the creation waits on it, so a test can change something while the request is
    // under way.
    std::optional<Completer<bool>> holdCreate;
    QStringList calls;
    QList<OrderCreate> creates;
    QList<PaymentDialogOptions> payments;
    QStringList deleted;
    SelectCustomerDialogArgs searchArgs;
    QString skipLabel;

    // The functions capture this object by pointer, so it must stay in place until the payment's
    // task has ended.
    UnlinkedPaymentDeps deps()
    {
        UnlinkedPaymentDeps d;
        d.selectCustomer = [this](QWidget*, SelectCustomerDialogArgs args) -> QCoro::Task<std::optional<Customer>> {
            calls << QStringLiteral("selectCustomer");
            searchArgs = args;
            co_return customer;
        };
        d.selectContact = [this](QWidget*, Customer, QString label) -> QCoro::Task<std::optional<CustomerContact>> {
            calls << QStringLiteral("selectContact");
            skipLabel = label;
            co_return contact;
        };
        d.reference = [this](QWidget*, QString) -> QCoro::Task<std::optional<QString>> {
            calls << QStringLiteral("reference");
            co_return reference;
        };
        d.createOrder = [this](OrderCreate create, QString store, QString) -> QCoro::Task<Order> {
            calls << QStringLiteral("createOrder");
            // Recorded before the wait and before a failure, so a refused creation is counted as
            // well.
            creates << create;
            if (holdCreate) {
                // The coroutine waits on its own copy. Copies share their state, so completing
                // holdCreate in the test wakes it.
                Completer<bool> gate = *holdCreate;
                [[maybe_unused]] const bool opened = co_await gate;
            }
            if (createFails)
                std::rethrow_exception(createFails);
            Order o;
            o.orderUid = QStringLiteral("payment-order-1");
            o.storeUid = store;
            o.orderType = OrderTypeENUM::payment;
            co_return o;
        };
        d.deleteOrder = [this](QString orderUid, QString, QString) -> QCoro::Task<void> {
            calls << QStringLiteral("deleteOrder");
            // Noted before the refusal, so the list says which deletions were asked for and not
            // which succeeded.
            deleted << orderUid;
            if (deleteFails)
                std::rethrow_exception(deleteFails);
            co_return;
        };
        d.pay = [this](QWidget*, PaymentDialogOptions options) -> QCoro::Task<std::optional<bool>> {
            calls << QStringLiteral("pay");
            payments << options;
            co_return paid;
        };
        d.tenantUid = [] { return QStringLiteral("tenant-1"); };
        d.deviceStoreUid = [] { return QStringLiteral("store-1"); };
        // A fixed time lets the test check the order's end of validity to the minute.
        d.now = [] { return QDateTime(QDate(2026, 12, 16), QTime(21, 30), Qt::UTC); };
        return d;
    }
};

TEST_F(MoreDialogTest, AnUnlinkedPaymentAsksForAContactOnlyOfACompanyAndPaysWithoutOne)
{
    struct Row {
        const char* name;
        CustomerTypeENUM type;
        std::optional<CustomerContact> contact;
        QStringList calls;
    };
    CustomerContact anne;
    anne.customerContactUid = QStringLiteral("contact-3");
    const QStringList withContact{"selectCustomer", "selectContact", "reference", "createOrder", "pay"};
    const QStringList withoutContact{"selectCustomer", "reference", "createOrder", "pay"};
    // A person is not asked for a contact. A company and a b2b customer are, and skipping the
    // question still leads on to the payment.
    for (const Row& row : {Row{"private", CustomerTypeENUM::person, std::nullopt, withoutContact},
                           Row{"company, contact skipped", CustomerTypeENUM::company, std::nullopt, withContact},
                           Row{"business, contact chosen", CustomerTypeENUM::b2b, anne, withContact}}) {
        SCOPED_TRACE(row.name);
        UnlinkedFakes f;
        f.customer = morePayer(row.type);
        f.contact = row.contact;
        test::runTask(onUnlinkedPayment(&window, f.deps()));
        EXPECT_EQ(f.calls, row.calls);
        EXPECT_EQ(f.searchArgs.dialogTitle, QStringLiteral("Select customer"));
        EXPECT_FALSE(f.searchArgs.updatesOpenSale) << "the open sale keeps its customer";
        // The label is only handed over when the contact step runs; for a person it stays empty.
        if (f.calls.contains(QStringLiteral("selectContact"))) {
            EXPECT_EQ(f.skipLabel, QStringLiteral("Skip"));
        }
        ASSERT_EQ(f.creates.size(), 1);
        const OrderCreate& c = f.creates.first();
        EXPECT_EQ(c.type, OrderTypeENUM::payment);
        EXPECT_EQ(c.customerUid, QStringLiteral("customer-7"));
        // A skipped contact is sent as no value, not as an empty uid.
        EXPECT_EQ(c.customerContactUid,
                  row.contact ? std::optional<QString>(QStringLiteral("contact-3")) : std::nullopt);
        EXPECT_EQ(c.note, QStringLiteral("Deposit for bike service"));
        ASSERT_TRUE(c.customerAddress);
        ASSERT_TRUE(c.overrideValidUntil);
        // The order is valid for one day from the fixed time.
        EXPECT_EQ(c.overrideValidUntil->toQDateTime(), QDateTime(QDate(2026, 12, 17), QTime(21, 30), Qt::UTC));
        ASSERT_EQ(f.payments.size(), 1);
        EXPECT_EQ(f.payments[0].type, PaymentTypeENUM::unlinkedPayment);
        EXPECT_EQ(f.payments[0].order->orderUid, QStringLiteral("payment-order-1"));
        ASSERT_TRUE(f.payments[0].unlinkedPaymentInfo);
        // The payment dialog gets the chosen contact too, not only the order request.
        EXPECT_EQ(f.payments[0].unlinkedPaymentInfo->contact, row.contact);
        EXPECT_TRUE(f.deleted.isEmpty()) << "settled: the payment order stays";
    }
}

TEST_F(MoreDialogTest, AnUnlinkedPaymentNotSettledDeletesItsOrder)
{
    struct Row {
        const char* name;
        std::optional<bool> paid;
        bool deleteFails;
    };
    // A cancelled dialog and an unsettled payment are treated alike: both delete the order. The
    // third row refuses that deletion, and its message must reach the user.
    for (const Row& row : {Row{"cancelled", std::nullopt, false}, Row{"not settled", false, false},
                           Row{"cancelled, deletion refused", std::nullopt, true}}) {
        SCOPED_TRACE(row.name);
        // The banner is shared by all rows, so an earlier message must not count for this one.
        GlobalBanner::clearBanner();
        UnlinkedFakes f;
        f.customer = morePayer(CustomerTypeENUM::person);
        f.paid = row.paid;
        if (row.deleteFails)
            f.deleteFails = moreRefusal(QStringLiteral("Order 1201 has receipts and cannot be deleted"));
        test::runTask(onUnlinkedPayment(&window, f.deps()));
        EXPECT_EQ(f.deleted, QStringList{QStringLiteral("payment-order-1")});
        if (row.deleteFails)
            EXPECT_EQ(bannerText(), QStringLiteral("Order 1201 has receipts and cannot be deleted"));
        else
            EXPECT_TRUE(bannerText().isEmpty());
    }
}

TEST_F(MoreDialogTest, AnUnlinkedPaymentStopsWithoutMakingAnythingOnABlankReferenceOrAFailedCreate)
{
    UnlinkedFakes blank;
    blank.customer = morePayer(CustomerTypeENUM::person);
    blank.reference = QStringLiteral("   ");
    test::runTask(onUnlinkedPayment(&window, blank.deps()));
    // A reference of spaces counts as none, and the run stops before an order exists, so there is
    // nothing to delete.
    EXPECT_EQ(blank.calls, (QStringList{"selectCustomer", "reference"}));

    // Uses the defaults, where no customer is chosen, so even the reference is not asked for.
    UnlinkedFakes none;
    test::runTask(onUnlinkedPayment(&window, none.deps()));
    EXPECT_EQ(none.calls, QStringList{"selectCustomer"}) << "no customer chosen";

    UnlinkedFakes failing;
    failing.customer = morePayer(CustomerTypeENUM::person);
    failing.createFails = moreRefusal(QStringLiteral("The store is closed"));
    test::runTask(onUnlinkedPayment(&window, failing.deps()));
    // A refused creation leaves no order behind, so neither a payment nor a deletion follows.
    EXPECT_EQ(failing.calls, (QStringList{"selectCustomer", "reference", "createOrder"}));
    EXPECT_EQ(bannerText(), QStringLiteral("The store is closed"));
}

TEST_F(MoreDialogTest, AnUnlinkedPaymentWhoseViewWentDuringTheCreateDeletesItsOrderSilently)
{
    // A widget of its own, so that it can be deleted during the run while the window with the
    // banner lives on.
    auto* place = new QWidget(&window);
    place->show();
    UnlinkedFakes f;
    f.customer = morePayer(CustomerTypeENUM::person);
    f.holdCreate = Completer<bool>();
    GlobalBanner::clearBanner();
    // The task starts at once and runs up to the held creation, which the next check confirms.
    // Deleting the widget earlier would test another case.
    auto paying = onUnlinkedPayment(place, f.deps());
    EXPECT_EQ(f.calls.last(), QStringLiteral("createOrder"));
    delete place;
    // Completed only after the widget is gone, so the new order comes back to a view that no
    // longer exists.
    f.holdCreate->complete(true);
    test::runTask(std::move(paying));
    // The creation itself succeeded, so its order must be deleted, and no payment dialog may open
    // on the deleted widget.
    EXPECT_EQ(f.calls, (QStringList{"selectCustomer", "reference", "createOrder", "deleteOrder"}));
    EXPECT_TRUE(f.payments.isEmpty());
    EXPECT_TRUE(bannerText().isEmpty());
}

} // namespace
} // namespace tallyra
