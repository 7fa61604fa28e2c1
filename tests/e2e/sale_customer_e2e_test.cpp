#include <gtest/gtest.h>

#include <memory>

#include <QLabel>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/accounting/accounting_configs.h"
#include "data/models/customer/customer.h"
#include "data/models/device_info.h"
#include "data/models/handling/handling.h"
#include "data/models/order/order.h"
#include "data/models/order/order_requests.h"
#include "data/models/order_handling/order_handling.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/accounting_repository.h"
#include "data/repository/customer_repository.h"
#include "data/repository/device_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/sale/consent/customer_consent_cubit.h"
#include "features/sale/email/order_send_to_email_dialog.h"
#include "features/sale/offer/create_offer_cubit.h"
#include "features/sale/order_customer/order_customer_edit_cubit.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"
#include "standin/route_faults.h"
#include "standin/server.h"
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
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Store and tenant must be the ones the linked demo device belongs to, since the order opened by
// the sale is read back under these two uids.
const QString kSaleCustomerStore = QStringLiteral("store-demo-1");
const QString kSaleCustomerTenant = QStringLiteral("tenant-demo");

// The member order matters: the virtual clock comes first, so it is in place before anything else
// is built, and the repositories follow the harness whose APIs they use. Destruction runs the
// other way round, so the sale goes before the repositories.
class SaleCustomerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // AppRoot gets plain pointers to fixture members. They are registered before the sale is
        // created, and TearDown has to take them out again because the members die with the
        // fixture.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        // The device information is fetched from the backend and put on the local device, so the
        // sale starts from the same data a linked device would hold.
        DeviceInfo info = runTask(repositories.deviceRepository().getDeviceInformation());
        runTask(h.device().setDeviceInfo(std::move(info)));
        sale = SaleCubit::create(SaleBackend::of(
            repositories.orderRepository(), repositories.customerRepository(), repositories.customerContactRepository(),
            repositories.deliveryRepository(), repositories.receiptRepository(), repositories.productRepository(),
            repositories.handlingRepository(), repositories.orderHandlingRepository()));
        runTask(sale->onInit());
        // "Not in progress" also holds after a failed init, so this wait only tells that the init
        // has ended. The open order checked below is the proof that the sale is usable.
        EXPECT_TRUE(test::pumpUntil([&] { return !sale->state().initState.isInProgress(); }));
        runTask(sale->onCreateNewOrder(false, false));
        EXPECT_TRUE(sale->state().hasOpenOrder());
    }
    void TearDown() override
    {
        // The sale is closed while the user manager and the notifier are still registered; only
        // then are the pointers removed.
        sale->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // Needs an open order, because the state's data is dereferenced without a check. The uid is
    // read anew at each call and so follows whatever order the sale holds.
    QString orderUid() const { return sale->state().order.data->orderUid; }
    // Reads the order from the server again instead of from the sale, so a change that lives only
    // in the client's state cannot pass a check made on it.
    Order backendOrder()
    {
        return runTask(repositories.orderRepository().getOrder(orderUid(), kSaleCustomerStore, kSaleCustomerTenant));
    }
    // Creates the line through the repository, past the sale's own product flow, and then gives
    // the returned order to the sale. Without that second step the sale would still show the order
    // without the line.
    void addLine(const QString& productUid)
    {
        OrderItemCreate line;
        line.productUid = productUid;
        // Quantities are counted in hundredths, so 100 is one piece.
        line.quantityOrdered = 100;
        const Order o = runTask(
            repositories.orderRepository().createOrderItem(line, orderUid(), kSaleCustomerStore, kSaleCustomerTenant));
        runTask(sale->onUpdateOrder(o));
    }
    OfferBackend offers()
    {
        return OfferBackend::of(repositories.orderRepository(), repositories.deliveryRepository(),
                                repositories.stockRepository());
    }

    // Stands in for the running clock, so a poll interval passes by advance() and not by waiting.
    ScopedVirtualClock vc;
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    std::shared_ptr<SaleCubit> sale;
};

TEST_F(SaleCustomerEndToEnd, NewAddressesShowInTheReReadOrder)
{
    // Kept until the end of the test as the picture of the card before the save.
    const Customer kari = runTask(repositories.customerRepository().getCustomer("cust-demo-1", kSaleCustomerTenant));
    runTask(sale->onCustomerAdded(kari));
    ASSERT_TRUE(sale->state().selectedCustomer.has_value());
    auto edit = OrderCustomerEditCubit::create(sale, accountingConfigReadOf(repositories.accountingRepository()));
    // The dialog's cubit starts reading the accounting configuration when it is created; the edits
    // wait until that read has ended.
    ASSERT_TRUE(test::pumpUntil([&] { return !edit->state().accountingConfig.isInProgress(); }));
    EXPECT_TRUE(edit->state().accountingConfig.isComplete());
    edit->onInvoiceAddressChanged(AddressFormData::empty().copyWith({.address = QStringLiteral("Postboks 12"),
                                                                     .city = QStringLiteral("Bergen"),
                                                                     .companyName = QStringLiteral("Faktura AS"),
                                                                     .countryCode = QStringLiteral("NO"),
                                                                     .postalCode = QStringLiteral("5003")}));
    // The order's own address moves too; the customer card stays as it is ("No").
    edit->onCustomerAddressChanged(edit->state().customerAddress.copyWith({.address = QStringLiteral("Kirkeveien 7"),
                                                                           .postalCode = QStringLiteral("0368")}),
                                   true);
    ASSERT_TRUE(edit->state().hasChanges);
    // Counts the questions, so the test can tell "asked once and answered no" from "never asked".
    int asked = 0;
    OrderCustomerSaveAsks asks;
    asks.isOnScreen = [] { return true; };
    // The coroutine reaches the counter through the lambda's capture, so both the counter and the
    // asks object have to live until onSaved has finished. They do, as runTask returns first.
    asks.askUpdateCustomer = [&asked]() -> QCoro::Task<std::optional<bool>> {
        ++asked;
        co_return false;
    };
    // The outcome says that the addresses were sent although the user said no: the answer decides
    // about the customer card only, not about the order.
    EXPECT_EQ(runTask(edit->onSaved(asks)), OrderCustomerSaveOutcome::addressesSent);
    EXPECT_EQ(asked, 1);
    // The order in the sale is awaited and not read at once, since the save's outcome alone
    // doesn't promise that the sale's state has followed.
    ASSERT_TRUE(test::pumpUntil([&] { return sale->state().order.data->invoiceAddress.companyName == "Faktura AS"; }));
    EXPECT_FALSE(edit->state().hasChanges);
    // The invoice fields and the order's own address were two separate edits, and one save has to
    // carry both.
    const Order reread = backendOrder();
    EXPECT_EQ(reread.invoiceAddress.companyName, QStringLiteral("Faktura AS"));
    EXPECT_EQ(reread.invoiceAddress.city, QStringLiteral("Bergen"));
    EXPECT_EQ(reread.customerAddress.address, QStringLiteral("Kirkeveien 7"));
    EXPECT_EQ(reread.customerAddress.postalCode, QStringLiteral("0368"));
    EXPECT_EQ(edit->state().customerAddress.address, QStringLiteral("Kirkeveien 7"))
        << "the dialog follows the saved order";
    // Had the answer been yes, the card would be expected to carry Kirkeveien 7; after the no it
    // must still equal the address read at the start.
    const Customer card = runTask(repositories.customerRepository().getCustomer("cust-demo-1", kSaleCustomerTenant));
    EXPECT_EQ(card.address, kari.address) << "No leaves the customer card alone";
    edit->close();
}

TEST_F(SaleCustomerEndToEnd, AConsentIsAcceptedAfterTwoPolls)
{
    // The subscription is what makes the order need a consent for recurring payment, which the
    // next check confirms before the consent cubit is created.
    addLine(QStringLiteral("product-sale-subscription"));
    ASSERT_TRUE(sale->state().order.data->hasMissingCustomerConsentForRecurringPayment());
    auto consent = CustomerConsentCubit::create(CustomerConsentBackend::of(repositories.orderRepository()), orderUid(),
                                                kSaleCustomerStore, kSaleCustomerTenant);
    // This is the first load, before the clock has moved, and it still finds the consent open.
    ASSERT_TRUE(test::pumpUntil([&] { return consent->state().consents.isComplete(); }));
    EXPECT_FALSE(consent->state().consents.data->allConsentsAccepted());
    vc->advance(CustomerConsentCubit::kPollIntervalMs);
    // A fixed time is pumped here because there is no change to wait for: the consents were
    // complete before the poll and are complete after it, still not accepted. A pumpUntil on that
    // state would return before the answer had arrived.
    test::pumpEvents(300);
    ASSERT_TRUE(consent->state().consents.isComplete());
    EXPECT_FALSE(consent->state().consents.data->allConsentsAccepted()) << "one poll";
    vc->advance(CustomerConsentCubit::kPollIntervalMs);
    // The second poll does change the answer, so it can be awaited. isComplete() is tested first
    // because the data is dereferenced right after it.
    ASSERT_TRUE(test::pumpUntil([&] {
        return consent->state().consents.isComplete() && consent->state().consents.data->allConsentsAccepted();
    }));
    // Checked before close(), so it shows that the cubit ended its polling by itself once the
    // consents were accepted.
    EXPECT_FALSE(consent->isPolling());
    consent->close();
    EXPECT_FALSE(backendOrder().hasMissingCustomerConsentForRecurringPayment());
}

TEST_F(SaleCustomerEndToEnd, AnOfferIsCreatedMailedAndConvertedBack)
{
    addLine(QStringLiteral("product-sale-helmet"));
    // Computed once from the app's clock and kept, so the very same moment can be compared with
    // what the backend stored.
    const QDateTime expires = CreateOfferCubit::defaultExpirationDate(appClock().now());
    auto create = CreateOfferCubit::create(offers(), orderUid(), kSaleCustomerStore, kSaleCustomerTenant, expires);
    ASSERT_TRUE(test::pumpUntil([&] { return create->state().order.isComplete(); }));
    // The recipient's address counts for the offer only when sending is switched on, so the test
    // does both before it submits.
    create->onToggleSendOfferToRecipient();
    create->onRecipientEmailChanged(QStringLiteral("kari@example.no"));
    const std::optional<Order> offer = runTask(create->onCreateOfferSubmitted());
    // On failure the optional is empty and the reason is in the cubit's state, which is why the
    // message is taken from there.
    ASSERT_TRUE(offer.has_value()) << create->state().createOfferState.error.value_or(QString()).toStdString();
    EXPECT_TRUE(create->state().createOfferState.isComplete());
    // The cubit has no link to the sale, so the sale is given the offer here.
    runTask(sale->onUpdateOrder(*offer));
    create->close();

    const Order stored = backendOrder();
    EXPECT_EQ(stored.orderType, OrderTypeENUM::offer);
    ASSERT_TRUE(stored.validUntil.has_value());
    // Both sides are turned into UTC, so the comparison is about the moment and not about the time
    // zone either value carries.
    EXPECT_EQ(stored.validUntil->toQDateTime().toUTC(), expires.toUTC());
    // The sent mail is looked for in the backend's own table. A row has to match both order and
    // address, and a missing field reads as an empty string instead of throwing.
    bool mailed = false;
    for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("orderEmails")).rows())
        mailed = mailed
            || (row.value("orderUid", std::string()) == orderUid().toStdString()
                && row.value("email", std::string()) == "kari@example.no");
    EXPECT_TRUE(mailed);

    // The conversion runs on the same uid as the offer: the order keeps its identity and only its
    // type goes from offer back to order.
    auto convert = ChangeOfferToOrderCubit::create(offers(), orderUid(), kSaleCustomerStore, kSaleCustomerTenant);
    runTask(convert->onChangeOfferToOrder());
    ASSERT_TRUE(convert->state().isComplete());
    EXPECT_EQ(convert->state().result->orderType, OrderTypeENUM::order);
    EXPECT_EQ(backendOrder().orderType, OrderTypeENUM::order);
    convert->close();
}

TEST_F(SaleCustomerEndToEnd, TheHandlingIsReplaced)
{
    runTask(sale->onFetchHandlings());
    ASSERT_TRUE(sale->state().handlings.isComplete());
    // The two handlings are picked by name, so the test doesn't depend on their order in the list.
    // Both must be found, since their values are used below.
    std::optional<Handling> picking, packing;
    for (const Handling& handling : *sale->state().handlings.data) {
        if (handling.name == u"Plukking")
            picking = handling;
        if (handling.name == u"Pakking")
            packing = handling;
    }
    ASSERT_TRUE(picking && packing);
    runTask(sale->onUpdateHandlingOnOrder(picking));
    ASSERT_EQ(backendOrder().orderhandlings.size(), 1);
    EXPECT_EQ(sale->state().selectedHandling(), picking);
    // A second handling takes the place of the first. If it were added instead, the order would
    // hold two and the size check would fail.
    runTask(sale->onUpdateHandlingOnOrder(packing));
    const Order replaced = backendOrder();
    ASSERT_EQ(replaced.orderhandlings.size(), 1);
    EXPECT_EQ(replaced.orderhandlings.first().handlingUid, packing->handlingUid);
    // An empty optional means "no handling" and removes the one on the order.
    runTask(sale->onUpdateHandlingOnOrder(std::nullopt));
    EXPECT_TRUE(backendOrder().orderhandlings.isEmpty());
}

TEST_F(SaleCustomerEndToEnd, TheActivationCodeIsStoredOnTheLine)
{
    addLine(QStringLiteral("product-sale-insurance"));
    // A copy, not a reference: the update replaces the sale's order, and a reference into its
    // items could be left dangling.
    const OrderItem line = sale->state().order.data->items.first();
    runTask(sale->onUpdateDigitalProductActivationCode(QStringLiteral("AB12-CD34"), line));
    const Order stored = backendOrder();
    ASSERT_EQ(stored.items.size(), 1);
    // The code is checked on the stored line and then in the sale, as the sale must show it
    // without the test handing the order over.
    EXPECT_EQ(stored.items.first().digitalActivationCode(), QStringLiteral("AB12-CD34"));
    EXPECT_EQ(sale->state().order.data->items.first().digitalActivationCode(), QStringLiteral("AB12-CD34"));
}

// Returns the first child of that type and object name that isn't hidden within the window, or
// null. Null is an ordinary answer: the waits below use it both for a widget to appear and for one
// to go away.
template <class T>
T* visibleChild(QWidget& window, const QString& name)
{
    for (T* w : window.findChildren<T*>(name))
        if (w->isVisibleTo(&window))
            return w;
    return nullptr;
}

// The order's e-mail whose answer is lost was kept by the backend: the dialog warns, a no sends
// nothing more, and only the yes sends it once more.
TEST_F(SaleCustomerEndToEnd, AnOrderEmailWhoseAnswerWasLostGoesAgainOnlyOnTheUsersYes)
{
    const Customer ingrid = runTask(repositories.customerRepository().getCustomer("cust-demo-1", kSaleCustomerTenant));
    // The test needs an address: it is what the dialog fills in and what the stored mails are
    // matched on.
    ASSERT_FALSE(ingrid.email.isEmpty());
    runTask(sale->onCustomerAdded(ingrid));
    // Only this test works through keys and a window, so the router, the window and the banner are
    // set up here and not in the fixture.
    KeyRouter::instance().install();
    QWidget window;
    window.resize(1280, 720);
    test::showActive(&window);
    GlobalBanner::init(&window);
    const auto question = [&] { return visibleChild<QLabel>(window, QStringLiteral("confirmDialogBody")); };
    const auto field = [&] { return visibleChild<GlobalTextFieldWidget>(window, QStringLiteral("sendToEmailField")); };
    const auto bannerText = [] { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); };
    const auto posts = [this] {
        QList<int> statuses;
        for (const standin::StandinServer::Received& r : h.standin().received())
            if (r.operationId == u"sendOrderByEmail")
                statuses << r.status;
        return statuses;
    };
    // The e-mails the backend keeps of this order, to the customer's address.
    const auto mails = [this, &ingrid] {
        // Each matching row adds one, so a mail sent twice counts as 2 and not just as "sent".
        int n = 0;
        for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("orderEmails")).rows())
            n += row.value("orderUid", std::string()) == orderUid().toStdString()
                && row.value("email", std::string()) == ingrid.email.toStdString();
        return n;
    };
    const AppLocalizations& l = AppLocalizations::current();

    // The fault lets the request take effect but loses its answer: the client sees 504 while the
    // mail is stored. It hits one request only, as the later resend gets 204.
    h.standin().faultRoute(QStringLiteral("sendOrderByEmail"), {standin::RouteFault::Kind::Lost});
    // The returned task stays unfinished as long as the dialog is open, so isReady() serves below
    // as the test for "closed".
    auto dialog = OrderSendToEmailDialog::open(&window, sale);
    ASSERT_TRUE(test::pumpUntil([&] { return field() != nullptr; }));
    EXPECT_EQ(field()->text(), ingrid.email);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return bannerText() == l.sendEmailAnswerLostMayHaveGone(); }))
        << bannerText().toStdString();
    // Leaves time for an unasked retry to show up; the counts after it must still be one request
    // and one mail.
    test::pumpEvents(50);
    EXPECT_EQ(posts(), QList<int>{504});
    EXPECT_EQ(mails(), 1) << "the backend kept the mail whose answer was lost";
    EXPECT_FALSE(dialog.isReady());
    test::screenshot(&window, QStringLiteral("e2e_sale_email_answer_lost"));

    // The same shortcut as before, but after a lost answer it brings up the question first and
    // sends nothing yet.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return question() != nullptr; }));
    test::pumpEvents(300);
    EXPECT_EQ(question()->text(), l.sendEmailAgainAfterLostAnswer());
    // Escape answers the question with no. It must close the question only and leave the e-mail
    // dialog open, which the isReady() check below confirms.
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return question() == nullptr; }));
    test::pumpEvents(200);
    EXPECT_EQ(posts(), QList<int>{504}) << "a no sends nothing more";
    EXPECT_EQ(mails(), 1);
    EXPECT_FALSE(dialog.isReady());

    // The no doesn't clear the doubt: the next attempt has to ask again.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return question() != nullptr; }));
    test::pumpEvents(300);
    // With the question open, the shortcut is the yes to it and no longer the dialog's own submit.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return dialog.isReady(); })) << "the yes sends it and the dialog closes";
    // The outer parentheses are needed because the macro would otherwise split its arguments at
    // the comma inside the braces.
    EXPECT_EQ(posts(), (QList<int>{504, 204}));
    // One mail from the lost answer plus one from the resend: this double is what the question
    // warned about.
    EXPECT_EQ(mails(), 2);
    EXPECT_EQ(bannerText(), l.orderSentToEmailSuccessBannerText(sale->state().order.data->orderNumber, ingrid.email));
    // The window is local to this test, so its dialogs and the banner are cleared here, before it
    // is destroyed.
    DialogHost::of(&window)->closeAll();
    test::pumpEvents(20);
    GlobalBanner::reset();
}

} // namespace
