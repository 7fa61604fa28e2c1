#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QTest>
#include <QWidget>

#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/date_utils.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/models/order/order_requests.h"
#include "data/repository/config_repository.h"
#include "data/repository/currency_repository.h"
#include "data/repository/customer_contact_repository.h"
#include "data/repository/customer_repository.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/giftcard_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/receipt_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/stock_repository.h"
#include "data/user/user_manager.h"
#include "features/payment/order_payment_cubit.h"
#include "features/payment/payment_dialog.h"
#include "features/payment/payment_entry.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/payment_input_cubit.h"
#include "features/payment/payment_method_input_view.h"
#include "features/payment/payment_methods_view.h"
#include "standin/areas/orders.h"
#include "standin/areas/payment.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/settled_focus.h"
#include "tallyra_api/core_device_api.h"
#include "tallyra_api/gen/DeviceInfoResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/date_range_field.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Kari's PC at Kasse 1 of Storgata; an open order of two helmets, the input step's real backend
// and the entry's dialogs as fakes that answer for the seller.
class PaymentInputEndToEnd : public ::testing::Test {
protected:
    // Registers the notifier and the users before the device is linked, and the entry context
    // last, once its fakes are filled in. The app root holds pointers to members, which TearDown
    // must clear.
    void SetUp() override
    {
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
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
        GlobalBanner::init(&window);
        // Says yes to whatever is asked and notes the body text. A dialog without body text leaves
        // an empty string in asked, so it still counts as a question.
        entry.dialogs.confirm = [this](QWidget*, GlobalConfirmDialogType,
                                       GlobalConfirmDialogOptions o) -> QCoro::Task<std::optional<bool>> {
            asked << o.bodyText.value_or(QString());
            co_return true;
        };
        // Stands in for the seller's choice but fetches the customer from the backend, so the
        // payment terms that later decide the due date are the stored ones.
        entry.dialogs.selectCustomer = [this](QWidget*,
                                              SelectCustomerDialogArgs) -> QCoro::Task<std::optional<Customer>> {
            asked << QStringLiteral("selectCustomer");
            auto task = repositories.customerRepository().getCustomer(QStringLiteral("cust-demo-3"), tenant);
            Customer c = co_await std::move(task);
            co_return c;
        };
        // Notes the label of the cancel button, then answers with no contact, as if the seller had
        // skipped the question.
        entry.dialogs.selectCustomerContact = [this](QWidget*, Customer, QString cancel,
                                                     bool) -> QCoro::Task<std::optional<CustomerContact>> {
            asked << QStringLiteral("contact ") + cancel;
            co_return std::nullopt;
        };
        AppRoot::self().replace<PaymentEntryContext>(&entry);
    }
    // Dialogs are closed and events pumped first, because the fakes, the input callbacks and the
    // waiting coroutine use this fixture. The registrations are cleared afterwards, in the reverse
    // of the order they were made.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<PaymentEntryContext>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    Order seedOrder()
    {
        OrderCreate create;
        create.deviceIdentifier = h.standin().store().devices.first().deviceIdentifier;
        create.type = OrderTypeENUM::order;
        const Order made = runTask(repositories.orderRepository().createOrder(create, store, tenant));
        standin::StandinStore& st = h.standin().store();
        // A copy of the stored row; nothing changes in the backend until it is put back below.
        auto wire = *st.table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(made.orderUid);
        for (int i = 1; i <= 2; ++i) {
            api::OrderItemResponseSchema line;
            line.orderItemUid = QStringLiteral("pay-input-line-%1").arg(i);
            line.productUid = QStringLiteral("product-demo-1");
            line.name = QStringLiteral("Sykkelhjelm Pro");
            line.productType = api::ProductTypeENUM::stock;
            line.quantityOrdered = 100;
            line.totalPrice = 79900;
            line.sortOrder = i;
            wire.items.append(line);
        }
        // Set by hand to fit the lines: 2 times 79900 is 159800, and as nothing is paid the same
        // amount remains. The invoice test expects to settle this sum, and the gift card test
        // measures the balance against it.
        wire.orderTotals.grandTotal = 159800;
        wire.settlementTotals.remaining = 159800;
        wire.settlementTotals.remainingRounded = 159800;
        st.table(standin::order_figures::kOrders).put(wire.orderUid, wire.toJson());
        return runTask(repositories.orderRepository().getOrder(made.orderUid, store, tenant));
    }

    // Starts the dialog and returns while it is still loading. Besides the session's backend and
    // the order's reads it supplies the input step with the gift card, currency and config
    // repositories.
    void openPayment(const Order& order)
    {
        PaymentDialogDeps deps;
        deps.backend =
            PaymentSessionBackend::of(repositories.orderRepository(), repositories.receiptRepository(),
                                      repositories.customerRepository(), repositories.customerContactRepository());
        deps.reads = OrderAdditionalDataReads::of(repositories.orderRepository(), repositories.deliveryRepository(),
                                                  repositories.stockRepository());
        deps.input = PaymentInputBackend::of(repositories.giftcardRepository(), repositories.currencyRepository(),
                                             repositories.configRepository());
        // These two callbacks read the fixture's tenant and store when they are called. They
        // capture this, so the dialog must not outlive the fixture.
        deps.input.tenantUid = [this] { return tenant; };
        deps.input.storeUid = [this] { return store; };
        // Without captures, the coroutine depends only on its parameters, which are kept in its
        // frame after the lambda object is gone. It writes to result through the pointer once the
        // dialog has ended.
        auto run = [](QWidget* context, QString orderUid, QString storeUid, PaymentDialogDeps d,
                      std::optional<std::optional<OrderPaymentModalResult>>* out) -> QCoro::Task<void> {
            auto dialog = PaymentDialog::open(context, PaymentDialogOptions{}, orderUid, storeUid, std::move(d));
            const std::optional<OrderPaymentModalResult> r = co_await std::move(dialog);
            *out = r;
        };
        spawn(run(&window, order.orderUid, order.storeUid, std::move(deps), &result));
    }
    // This lookup and the next give null until the view in question exists under the window, so
    // tests wait on them before using them.
    PaymentDialogView* view() const { return window.findChild<PaymentDialogView*>(); }
    PaymentMethodInputView* input() const { return window.findChild<PaymentMethodInputView*>(); }
    bool onMethodList() const { return window.findChild<PaymentMethodsView*>() != nullptr; }
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    PaymentEntryContext entry;
    // The fakes add to this list in the order the questions come, and a test compares the whole
    // list: a missing, extra or swapped question fails it.
    QStringList asked;
    // Declared after the entry and the repositories, so the window and the widgets in it are
    // destroyed before what they use.
    QWidget window;
    std::optional<std::optional<OrderPaymentModalResult>> result;
    const QString tenant = QStringLiteral("tenant-demo");
    const QString store = QStringLiteral("store-demo-1");
};

} // namespace

TEST_F(PaymentInputEndToEnd, AnInvoiceAsksForACustomerAndACompanyReachesItsDueDate)
{
    const Order order = seedOrder();
    openPayment(order);
    // Waits for the view, its flow and the method list in turn; the order of the checks keeps a
    // null view from being used.
    ASSERT_TRUE(test::pumpUntil([&] { return view() && view()->flow() && onMethodList(); }, 15000));
    // Shows that the invoice tile has been drawn. The choice itself is made below by calling the
    // view's handler, not by a click on the tile.
    auto* tile = window.findChild<QWidget*>(QStringLiteral("paymentMethodTile_payment-method-demo-INVOICE"));
    ASSERT_TRUE(tile);
    // The search result is dereferenced at once, so the demo methods must include an invoice.
    window.findChild<PaymentMethodsView*>()->onPaymentMethodSelected(
        *std::find_if(
            view()->session()->paymentData().paymentMethods->items.begin(),
            view()->session()->paymentData().paymentMethods->items.end(),
            [](const OrderPaymentMethod& m) { return m.paymentMethodCode == PaymentMethodCodeENUM::invoice; }),
        std::nullopt);
    // The input view comes after the questions have been answered, so asked is complete when it is
    // compared.
    ASSERT_TRUE(test::pumpUntil([&] { return input() != nullptr; }, 15000));
    // The customer is confirmed as required, then selected, then the contact is offered. "Skip" is
    // the cancel label the contact dialog was given.
    EXPECT_EQ(asked, (QStringList{"Customer is required", "selectCustomer", "contact Skip"}));
    // The customer went onto the order at the backend.
    const Order after = runTask(repositories.orderRepository().getOrder(order.orderUid, store, tenant));
    EXPECT_EQ(after.customerUid, QStringLiteral("cust-demo-3"));
    // The due date is the one parameter of this method, so the single parameter field is also the
    // single date field checked next.
    ASSERT_EQ(input()->parameterFields().size(), 1);
    // The shared date field shows the locale's short date.
    ASSERT_EQ(input()->dateFields().size(), 1);
    // The prefilled date is today plus the customer's 30 days; the test enters no date itself.
    EXPECT_EQ(input()->dateFields().first()->selectedDate(), std::optional<QDate>(localNow().date().addDays(30)))
        << "Nordmarka Sykkelklubb pays in 30 days";

    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The flow keeps its steps on a stack, and the last one is the current step. It is a variant,
    // so its type is checked here before std::get reads it.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return std::holds_alternative<PaymentFlowProcessPaymentState>(view()->flow()->stack().last()); }));
    const auto& process = std::get<PaymentFlowProcessPaymentState>(view()->flow()->stack().last());
    ASSERT_TRUE(process.inputArgs);
    // An invoice takes the full remaining amount, both helmets.
    EXPECT_EQ(process.inputArgs->amountToSettle, 159800);
    ASSERT_EQ(process.inputArgs->params.size(), 1);
    EXPECT_EQ(process.inputArgs->params.first().first.key, QStringLiteral("DUE_DATE"));
    // Just the start is compared: the value must begin with the ISO date and may go on with a
    // time.
    EXPECT_TRUE(
        process.inputArgs->params.first().second.startsWith(localNow().date().addDays(30).toString(Qt::ISODate)));
}

// A known card first, then an unknown one in the same field, so the second half also shows that a
// failed lookup replaces the earlier good one.
TEST_F(PaymentInputEndToEnd, AGiftCardPaysTheSmallerOfItsBalanceAndWhatRemains)
{
    const Order order = seedOrder();
    openPayment(order);
    ASSERT_TRUE(test::pumpUntil([&] { return view() && view()->flow() && onMethodList(); }, 15000));
    // A reference into the session's data, and gift is an iterator into the same list, so both are
    // used while the dialog is open.
    const QList<OrderPaymentMethod>& methods = view()->session()->paymentData().paymentMethods->items;
    const auto gift = std::find_if(methods.begin(), methods.end(), [](const OrderPaymentMethod& m) {
        return m.paymentMethodCode == PaymentMethodCodeENUM::tallyragiftcard;
    });
    ASSERT_NE(gift, methods.end());
    window.findChild<PaymentMethodsView*>()->onPaymentMethodSelected(*gift, std::nullopt);
    ASSERT_TRUE(test::pumpUntil([&] { return input() != nullptr; }, 15000));
    ASSERT_EQ(input()->parameterFields().size(), 1);
    // The digits are sent to whichever widget has the focus, so the card number field must have it
    // before typing starts.
    ASSERT_TRUE(test::holdsTheKeys(input()->parameterFields().first())) << "the card number has the keys";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7000123400000001"));
    // The card is looked up at the backend after typing, so the details arrive later and have to
    // be waited for.
    ASSERT_TRUE(test::pumpUntil([&] { return input()->cubit()->state().giftcardDetails.isComplete(); }, 15000));
    EXPECT_EQ(input()->cubit()->state().giftcardDetails.data->balance, 30000);
    // The smaller of 30000 on the card and 159800 remaining is 30000, so the card pays 300,00 and
    // the rest of the order stays open.
    EXPECT_EQ(input()->cubit()->state().amountToSettle, 30000);

    // An unknown card is refused by the backend and blocks the payment.
    input()->parameterFields().first()->setText(QString());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7000000000000005"));
    ASSERT_TRUE(test::pumpUntil([&] { return input()->cubit()->state().giftcardDetails.isError(); }, 15000));
    // The lookup's error alone is enough to hold back the payment, although a full number has been
    // entered.
    EXPECT_FALSE(input()->cubit()->state().canSubmit());
}
