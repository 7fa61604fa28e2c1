#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QUuid>

#include "core/keyboard/key_router.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/models/order/order_requests.h"
#include "data/repository/customer_contact_repository.h"
#include "data/repository/customer_repository.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/receipt_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/stock_repository.h"
#include "data/user/user_manager.h"
#include "features/payment/payment_dialog.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/processing/payment_step_deps.h"
#include "features/payment/use_steps/payment_use_pre_payments.h"
#include "features/sale/more/more_dialog.h"
#include "features/sale/more/unlinked_payment.h"
#include "pages/setup/sale_menu_targets.h"
#include "payment_e2e_fixture.h"
#include "standin/areas/orders.h"
#include "standin/areas/settlements.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/uncovered_keys.h"
#include "tallyra_api/core_device_api.h"
#include "tallyra_api/gen/DeviceInfoResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/wrap/wrap_item.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Kari's PC at Kasse 1 of Storgata: orders paid with pre-payments and reserved web payments, and
// a payment without an invoice from the more dialog.
class PaymentUseStepsEndToEnd : public test::PaymentEndToEndFixture {
protected:
    // An open order of one line at total.
    Order seedOrder(qint64 total)
    {
        OrderCreate create;
        create.deviceIdentifier = h.standin().store().devices.first().deviceIdentifier;
        create.type = OrderTypeENUM::order;
        const Order made = runTask(repositories.orderRepository().createOrder(create, store, tenant));
        standin::StandinStore& st = h.standin().store();
        // This is a copy of the stored row, so nothing below takes effect until it is put back
        // under the same uid. The row has to exist, as the result is dereferenced unchecked.
        auto wire = *st.table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(made.orderUid);
        api::OrderItemResponseSchema line;
        line.orderItemUid = QStringLiteral("use-line-1");
        line.productUid = QStringLiteral("product-demo-1");
        line.name = QStringLiteral("Sykkelhjelm Pro");
        line.productType = api::ProductTypeENUM::stock;
        line.quantityOrdered = 100;
        line.totalPrice = total;
        line.sortOrder = 1;
        wire.items.append(line);
        // The three figures have to agree: nothing is settled yet, so all of the total remains,
        // and it is given as already rounded. With 80000 as total, 80000 is left to pay.
        wire.orderTotals.grandTotal = total;
        wire.settlementTotals.remaining = total;
        wire.settlementTotals.remainingRounded = total;
        st.table(standin::order_figures::kOrders).put(wire.orderUid, wire.toJson());
        // Read again through the repository, because the order returned by the creation has
        // neither the line nor the totals.
        return runTask(repositories.orderRepository().getOrder(made.orderUid, store, tenant));
    }

    PaymentDialogDeps deps()
    {
        PaymentDialogDeps d;
        d.backend =
            PaymentSessionBackend::of(repositories.orderRepository(), repositories.receiptRepository(),
                                      repositories.customerRepository(), repositories.customerContactRepository());
        auto steps = std::make_shared<PaymentStepDeps>();
        steps->processing =
            PaymentProcessingBackend::of(repositories.orderRepository(), repositories.receiptRepository());
        steps->useSteps = PaymentUseStepsBackend::of(repositories.orderRepository(), repositories.receiptRepository());
        d.steps = steps;
        d.reads = OrderAdditionalDataReads::of(repositories.orderRepository(), repositories.deliveryRepository(),
                                               repositories.stockRepository());
        return d;
    }

    void openPayment(const QString& orderUid, PaymentDialogOptions options = {})
    {
        // The coroutine outlives this function, and with it the lambda object. It therefore
        // captures nothing and takes everything as parameters, which are kept in the coroutine
        // frame. The exception is what the pointers lead to: the window and the result belong to
        // the fixture and must outlast the dialog.
        auto run = [](QWidget* context, PaymentDialogOptions o, QString uid, QString storeUid, PaymentDialogDeps d,
                      std::optional<std::optional<OrderPaymentModalResult>>* out) -> QCoro::Task<void> {
            // The outer optional tells whether the dialog has closed, the inner one whether it
            // gave a result. Leaving without paying can thus be told from a dialog that is still
            // open.
            auto dialog = PaymentDialog::open(context, std::move(o), uid, storeUid, std::move(d));
            const std::optional<OrderPaymentModalResult> r = co_await std::move(dialog);
            *out = r;
        };
        // Starts the dialog without waiting for it to close; the test goes on while it is open and
        // drives it.
        spawn(run(&window, std::move(options), orderUid, store, deps(), &result));
        // Returns once the flow has a first step, so a caller can ask for the top step right away.
        // The assertion also requires this helper to return void.
        ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }, 10000));
    }
    PaymentDialogView* view() const { return window.findChild<PaymentDialogView*>(); }
    // The checks run from the outside in, since the view can exist before its flow, and the flow
    // before its first step. The helpers below that read the flow or the session dereference
    // without checking and rely on this having been true.
    bool loaded() const { return view() && view()->flow() && !view()->flow()->stack().isEmpty(); }
    // The index of the alternative held by the last state on the stack, to be compared with the
    // step constants below.
    std::size_t top() const { return view()->flow()->stack().last().index(); }
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        // Widgets of the same name that are hidden are passed over, so a match is one the user
        // could see. Visibility is judged relative to the window, so it holds even when the window
        // itself isn't shown.
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    bool shows(const QString& name) const { return find(name) != nullptr; }
    QString text(const QString& name) const
    {
        // A missing or hidden label gives an empty string, so a text check fails with a readable
        // difference instead of a crash.
        const QLabel* l = find<QLabel>(name);
        return l ? l->text() : QString();
    }
    std::optional<OrderPaymentMethod> method(PaymentMethodCodeENUM code) const
    {
        // Looks in what the open dialog has loaded, so the method is one offered for this order.
        // Empty when the methods aren't loaded or none has the code; callers that dereference the
        // answer at once count on it being offered.
        const PaymentData& data = view()->session()->paymentData();
        if (data.paymentMethods)
            for (const OrderPaymentMethod& m : data.paymentMethods->items)
                if (m.paymentMethodCode == code)
                    return m;
        return std::nullopt;
    }
    api::OrderResponseSchema wireOrder(const QString& orderUid)
    {
        // Reads the stored row anew on each call and bypasses the client, so a check sees what was
        // booked and not what the dialog believes. An unknown uid is not handled.
        return *h.standin().store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(orderUid);
    }
    QList<api::SettlementResponseSchema> settlementsOf(const QString& orderUid, const char* code)
    {
        // Keeps the order in which the settlements are stored, which the checks on the first and
        // second refund depend on.
        QList<api::SettlementResponseSchema> out;
        for (const auto& s : wireOrder(orderUid).settlements)
            if (s.settlementCode == QLatin1String(code))
                out.append(s);
        return out;
    }
    QList<api::OrderResponseSchema> paymentOrders()
    {
        QList<api::OrderResponseSchema> out;
        for (const auto& [uid, row] : h.standin().store().table(standin::order_figures::kOrders).rows()) {
            const auto o = api::OrderResponseSchema::fromJson(row);
            if (o.type == api::OrderTypeENUM::payment)
                out.append(o);
        }
        return out;
    }
    // Expected titles are formatted through Price, so they don't hard-code separators or a
    // currency form.
    static QString money(qint64 amount) { return Price::fromInt(amount).displayable(); }
};

// Positions in the list of alternatives of the flow's state type. They have to be changed along
// with that list if a step is added before them or moved.
constexpr std::size_t kUsePrePaymentsStep = 1;
constexpr std::size_t kMethodInputStep = 4;

} // namespace

TEST_F(PaymentUseStepsEndToEnd, APrePaymentAboveTheOrderIsUsedAndItsRestRefundedInTwoParts)
{
    // The terminal's answers are scripted before the payment starts, so the refunds to the card
    // are approved without anyone at the terminal.
    h.standin().parties().script("paymentTerminal", api::Json{{"outcome", "approve"}, {"reads", "1"}});
    const Order order = seedOrder(80000);
    // Two pre-payments in cash: 1 000,00, then 100,00.
    for (qint64 amount : {100000, 10000}) {
        // Each pre-payment gets a uid of its own, so the two are booked as separate settlements.
        // Their order matters too, since the refund starts from the latest.
        SettlementCreate pre;
        pre.amount = amount;
        pre.settlementCode = QStringLiteral("CASH");
        pre.settlementUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        (void)runTask(
            repositories.orderRepository().createOrderPrePaymentSettlement(pre, order.orderUid, store, tenant));
    }
    openPayment(order.orderUid);
    // With money pre-paid the dialog opens on this step and not on the method list. Pre-paid are 1
    // 100,00 against an order of 800,00, which leaves the 300,00 in the second title.
    ASSERT_EQ(top(), kUsePrePaymentsStep);
    EXPECT_EQ(text(QStringLiteral("usePrePaymentsTitle")), QStringLiteral("Pay %1 with pre-payment").arg(money(80000)));
    EXPECT_EQ(text(QStringLiteral("prePaymentRestTitle")),
              QStringLiteral("Refund the rest of the pre-payment: %1").arg(money(30000)));

    // The rest to the card, the first refund method: Enter on its focused tile, then the amount as
    // the input step hands it over.
    auto* card = find(QStringLiteral("paymentMethodTile_payment-method-demo-NETS_CARD"));
    ASSERT_TRUE(card);
    // The key goes to whichever widget has focus, and focus may arrive some events after the tile
    // is shown. Without the wait, Enter could land elsewhere.
    ASSERT_TRUE(test::pumpUntil([&] { return card->isAncestorOf(QApplication::focusWidget()); }, 2000));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return top() == kMethodInputStep; }, 5000))
        << "top " << top() << " layers " << DialogHost::of(&window)->layers().size() << " banner "
        << (GlobalBanner::current() ? GlobalBanner::current()->text().toStdString() : std::string());
    // The latest pre-payment holds only 100,00 and is given back whole. The other 200,00 come from
    // the first, which keeps 800,00, just what the order costs.
    ASSERT_EQ(view()->flow()->restRefundParts().size(), 2) << "100,00 from the latest, 200,00 from the first";
    // The arguments carry no amount: the refunds checked below have the amounts of the two parts.
    view()->flow()->onValidPaymentMethodInputSubmitted(PaymentInputArgs{}, *method(PaymentMethodCodeENUM::netsCard));

    // Both parts run on the terminal, then the step comes back and books the rest at once.
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentSettlementCompletedView")); }, 30000));
    // Money going out is booked as negative amounts, in the order of the parts.
    const auto refunds = settlementsOf(order.orderUid, "NETS_CARD");
    ASSERT_EQ(refunds.size(), 2);
    EXPECT_EQ(refunds[0].amount, -10000);
    EXPECT_EQ(refunds[1].amount, -20000);
    const api::OrderResponseSchema paid = wireOrder(order.orderUid);
    EXPECT_EQ(paid.settleState, api::OrderSettleStateENUM::complete);
    EXPECT_EQ(paid.settlementTotals.remainingPrePayment, 0);
    // Taking in and refunding leave rows with the same code, so the use is picked out by its
    // amount. Since the first pre-payment covers the whole order, it is one row of 800,00 and not
    // a split over two.
    qint64 used = 0;
    for (const auto& s : settlementsOf(order.orderUid, "PREPAYMENT"))
        if (s.amount == 80000)
            ++used;
    EXPECT_EQ(used, 1) << "the pre-payment used once";
}

TEST_F(PaymentUseStepsEndToEnd, AWebOrdersLostCaptureIsSentAgainAndTakenOnce)
{
    // 400,00 reserved, then 200,00, against 500,00.
    const QString web = standin::settlement_figures::seedWebOrder(
        h.standin().store(), store, 50000,
        {{"res-old", 40000, "2026-12-01T10:00:00Z"}, {"res-new", 20000, "2026-12-02T10:00:00Z"}});
    h.standin().parties().script("paymentGateway", api::Json{{"capture", "lost"}});
    openPayment(web);
    ASSERT_TRUE(shows(QStringLiteral("paymentUseAuthorizedPaymentView")));
    EXPECT_EQ(text(QStringLiteral("useAuthorizedPaymentTitle")),
              QStringLiteral("Pay %1 with the reserved web payment").arg(money(50000)));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // Waiting for the doubt itself, and then pumping a little longer, gives a wrong move to the
    // next step time to show before the check that the step is held.
    ASSERT_TRUE(test::pumpUntil([&] { return view()->session()->paymentData().hasCaptureInDoubt; }, 10000));
    test::pumpEvents(20);
    EXPECT_TRUE(shows(QStringLiteral("paymentUseAuthorizedPaymentView"))) << "held on the step";
    EXPECT_EQ(h.standin().store().table(standin::settlement_figures::kCaptures).size(), 1);
    auto* step = find(QStringLiteral("paymentUseAuthorizedPaymentView"));
    // Focus has to be back inside the step, or the second Ctrl+Enter would not reach it.
    ASSERT_TRUE(test::pumpUntil([&] { return step->isAncestorOf(QApplication::focusWidget()); }, 2000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");

    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentSettlementCompletedView")); }, 15000))
        << "top " << top() << " captures " << h.standin().store().table(standin::settlement_figures::kCaptures).size()
        << " banner " << (GlobalBanner::current() ? GlobalBanner::current()->text().toStdString() : std::string());
    // The lost one once, then the newer reservation for the last 100,00.
    const auto& captures = h.standin().store().table(standin::settlement_figures::kCaptures);
    // Sending the first capture again must not add a row: had it been taken twice, there would be
    // three. Two rows mean one for each reservation.
    EXPECT_EQ(captures.size(), 2);
    const api::OrderResponseSchema paid = wireOrder(web);
    EXPECT_EQ(paid.settleState, api::OrderSettleStateENUM::complete);
    // The older reservation is used up first: 400,00 from it, then only the missing 100,00 of the
    // 200,00 in the newer one.
    for (const auto& s : paid.settlements) {
        if (s.settlementUid == u"res-old") {
            EXPECT_EQ(s.capturedAmount, 40000);
        }
        if (s.settlementUid == u"res-new") {
            EXPECT_EQ(s.capturedAmount, 10000);
        }
    }
}

TEST_F(PaymentUseStepsEndToEnd, AnUnlinkedPaymentFromTheMoreDialogIsSettledAndACancelledOneLeavesNothing)
{
    // Loaded once up front and handed out by the replaced customer picker in both rounds below.
    const Customer payer =
        runTask(repositories.customerRepository().getCustomer(QStringLiteral("cust-demo-1"), tenant));
    auto unlinked = [&](QWidget* context) -> QCoro::Task<void> {
        // Starts from the regular dependencies and replaces just the parts that would ask the user
        // something or open the payment, so the order is still created and removed through the
        // repository.
        UnlinkedPaymentDeps d = unlinkedPaymentDeps(repositories.orderRepository());
        d.selectCustomer = [payer](QWidget*, SelectCustomerDialogArgs) -> QCoro::Task<std::optional<Customer>> {
            co_return payer;
        };
        // No contact is chosen, and the payment has to go on all the same.
        d.selectContact = [](QWidget*, Customer, QString) -> QCoro::Task<std::optional<CustomerContact>> {
            co_return std::nullopt;
        };
        d.reference = [](QWidget*, QString) -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("Deposit for bike service");
        };
        // The payment entry after its till check: the payment dialog on the payment order.
        d.pay = [this](QWidget* at, PaymentDialogOptions options) -> QCoro::Task<std::optional<bool>> {
            // Copied before the options are moved into the dialog. Reading the uid in the same
            // call could find the options already emptied. The order must be set, as it is
            // dereferenced.
            const QString uid = options.order->orderUid;
            auto dialog = PaymentDialog::open(at, std::move(options), uid, store, deps());
            const std::optional<OrderPaymentModalResult> r = co_await std::move(dialog);
            // Leaving the dialog without a result counts as not paid, and so does a result whose
            // order isn't fully settled. Both give false, not an empty answer.
            co_return r && r->isOrderSettleStateComplete;
        };
        auto paying = onUnlinkedPayment(context, std::move(d));
        co_await std::move(paying);
    };
    MoreDialogActions actions;
    actions.unlinkedPayment = unlinked;
    MoreDialogRules rules = MoreDialogRules::ofDevice();
    ASSERT_TRUE(rules.enableUnlinkedPayments) << "Storgata takes unlinked payments";
    bool closed = false;
    // The coroutine reaches the actions, the rules and the flag by reference through this lambda,
    // so all of them must live until the dialog has closed. Each round therefore waits for the
    // flag before the test goes on.
    auto open = [&]() -> QCoro::Task<void> {
        auto dialog = MoreDialog::open(&window, actions, rules, true);
        co_await std::move(dialog);
        closed = true;
    };

    // Settled: 500,00 in cash.
    auto started = test::start(open());
    ASSERT_TRUE(test::pumpUntil([&] { return find<GlobalWrapItem>(QStringLiteral("moreTile_unlinkedPayment")); }));
    QTest::mouseClick(find<GlobalWrapItem>(QStringLiteral("moreTile_unlinkedPayment")), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }, 10000));
    // The payment order exists before the payment dialog opens, since the dialog is opened on it.
    // Its customer and note are those given by the replaced pickers.
    ASSERT_EQ(paymentOrders().size(), 1);
    const api::OrderResponseSchema made = paymentOrders().first();
    EXPECT_EQ(made.customerUid, QStringLiteral("cust-demo-1"));
    EXPECT_EQ(made.note, QStringLiteral("Deposit for bike service"));
    ASSERT_TRUE(made.validUntil);
    // The processing state is pushed straight onto the flow, which skips the method tile and the
    // amount input. The method must come from the session's own list, so it is checked before the
    // push.
    PaymentFlowProcessPaymentState cash;
    cash.paymentMethod = method(PaymentMethodCodeENUM::cash);
    ASSERT_TRUE(cash.paymentMethod);
    cash.inputArgs = PaymentInputArgs{{}, 50000, std::nullopt};
    view()->flow()->pushState(cash);
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentSettlementCompletedView")); }, 10000));
    // Confirming the completed view ends the payment dialog and, through the awaiting coroutines,
    // the more dialog as well.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return closed; }, 10000));
    ASSERT_EQ(paymentOrders().size(), 1) << "a settled payment order stays";
    EXPECT_EQ(paymentOrders().first().settleState, api::OrderSettleStateENUM::complete);
    // The order's total follows from what was paid: the 500,00 were given only with the cash
    // payment.
    EXPECT_EQ(paymentOrders().first().settlementTotals.totals, 50000);

    // Cancelled: Escape on the method list, and the payment order is gone again.
    closed = false;
    auto started2 = test::start(open());
    ASSERT_TRUE(test::pumpUntil([&] { return find<GlobalWrapItem>(QStringLiteral("moreTile_unlinkedPayment")); }));
    // The second round starts the tile with Enter instead of the mouse, so both ways are covered.
    test::tap(Qt::Key_Return);
    // The count ties the wait to this round: one settled order from the first round plus the new
    // one. A loaded dialog alone wouldn't show that a second payment order was made.
    ASSERT_TRUE(test::pumpUntil([&] { return loaded() && paymentOrders().size() == 2; }, 10000));
    test::pumpEvents(20);
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return closed; }, 10000));
    ASSERT_EQ(paymentOrders().size(), 1) << "only the settled one";
}

TEST_F(PaymentUseStepsEndToEnd, APrePaidOrderIsLeftChangedAndTheRestOfItsPrePaymentRefunded)
{
    h.standin().parties().script("paymentTerminal", api::Json{{"outcome", "approve"}, {"reads", "1"}});
    // Two helmets sold as the sale adds them, so the backend prices the order when it changes.
    OrderCreate create;
    create.deviceIdentifier = h.standin().store().devices.first().deviceIdentifier;
    create.type = OrderTypeENUM::order;
    const Order order = runTask(repositories.orderRepository().createOrder(create, store, tenant));
    Order two;
    // Two calls make two lines, one of which can be deleted later. The variable ends up with the
    // answer to the last call, the one that has both.
    for (int i = 0; i < 2; ++i) {
        OrderItemCreate line;
        line.productUid = QStringLiteral("product-demo-1");
        line.quantityOrdered = 100;
        two = runTask(repositories.orderRepository().createOrderItem(line, order.orderUid, store, tenant));
    }
    ASSERT_EQ(two.items.size(), 2);
    const qint64 helmet = two.items.first().totalPrice;
    // Keeps the pre-payment below the price of two helmets but above that of one. If a helmet cost
    // 500,00, then 701,00 would be pre-paid: less than the 1 000,00 for two, so no rest at first,
    // and 201,00 too much once one is gone.
    ASSERT_GT(helmet, 20100);
    // Pre-paid: one helmet and 201,00 more.
    const qint64 prePaidAmount = helmet + 20100;
    SettlementCreate pre;
    pre.amount = prePaidAmount;
    pre.settlementCode = QStringLiteral("CASH");
    pre.settlementUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    (void)runTask(repositories.orderRepository().createOrderPrePaymentSettlement(pre, order.orderUid, store, tenant));
    // Money taken beside the order pays none of it: the order is not partly paid.
    EXPECT_EQ(wireOrder(order.orderUid).settleState, api::OrderSettleStateENUM::notStarted);
    EXPECT_EQ(wireOrder(order.orderUid).settlementTotals.remainingPrePayment, prePaidAmount);

    // The payment opens on the pre-payment step and Escape leaves it, with no warning.
    openPayment(order.orderUid);
    ASSERT_EQ(top(), kUsePrePaymentsStep);
    // Used only in the failure message, to show whether a layer was left open or added.
    const int layersBefore = int(DialogHost::of(&window)->layers().size());
    test::tapUncovered(Qt::Key_Escape);
    // The outer optional is enough here: the dialog has closed, whatever result it gave.
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }, 5000))
        << "layers " << DialogHost::of(&window)->layers().size() << " (were " << layersBefore << ")";
    test::pumpEvents(50);

    // The order changes: one helmet less, less left to pay than was pre-paid.
    const Order changed = runTask(
        repositories.orderRepository().deleteOrderItem(two.items.last().orderItemUid, order.orderUid, store, tenant));
    // The backend has priced the order again after the deletion, so the total is that of the
    // remaining line.
    EXPECT_EQ(changed.orderTotals.grandTotal, helmet);
    EXPECT_EQ(wireOrder(order.orderUid).settleState, api::OrderSettleStateENUM::notStarted);

    // Paying it uses the helmet's price and refunds the rest, 201,00, to the card.
    result.reset();
    openPayment(order.orderUid);
    ASSERT_EQ(top(), kUsePrePaymentsStep);
    EXPECT_EQ(text(QStringLiteral("usePrePaymentsTitle")),
              QStringLiteral("Pay %1 with pre-payment").arg(money(helmet)));
    EXPECT_EQ(text(QStringLiteral("prePaymentRestTitle")),
              QStringLiteral("Refund the rest of the pre-payment: %1").arg(money(20100)));
    auto* card = find(QStringLiteral("paymentMethodTile_payment-method-demo-NETS_CARD"));
    ASSERT_TRUE(card);
    ASSERT_TRUE(test::pumpUntil([&] { return card->isAncestorOf(QApplication::focusWidget()); }, 2000));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return top() == kMethodInputStep; }, 5000));
    view()->flow()->onValidPaymentMethodInputSubmitted(PaymentInputArgs{}, *method(PaymentMethodCodeENUM::netsCard));
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentSettlementCompletedView")); }, 30000));

    const auto refunds = settlementsOf(order.orderUid, "NETS_CARD");
    // One refund this time, because there is a single pre-payment to take the 201,00 from.
    ASSERT_EQ(refunds.size(), 1);
    EXPECT_EQ(refunds[0].amount, -20100);
    const api::OrderResponseSchema paid = wireOrder(order.orderUid);
    EXPECT_EQ(paid.items.size(), 1);
    EXPECT_EQ(paid.orderTotals.grandTotal, helmet);
    EXPECT_EQ(paid.settleState, api::OrderSettleStateENUM::complete);
    EXPECT_EQ(paid.settlementTotals.remainingPrePayment, 0);
    // The rows of this code balance out. The amount taken in counts as negative, the refund and
    // the use as positive: with a helmet at 500,00 that is -701,00 + 201,00 + 500,00 = 0, which is
    // also what the expected expression comes to.
    qint64 prePaid = 0;
    for (const auto& s : settlementsOf(order.orderUid, "PREPAYMENT"))
        prePaid += s.amount;
    EXPECT_EQ(prePaid, helmet - prePaidAmount + 20100) << "taken in, refunded in part, the rest used";
}

TEST_F(PaymentUseStepsEndToEnd, APrePaymentTakenInIsNotRemovedWithItsMoneyKept)
{
    const Order order = seedTwoHelmetOrder();
    SettlementCreate pre;
    pre.amount = 15000;
    pre.settlementCode = QStringLiteral("CASH");
    // A fixed uid, so the rows of this pre-payment can be named in the loop below.
    pre.settlementUid = QStringLiteral("pre-kept");
    (void)runTask(repositories.orderRepository().createOrderPrePaymentSettlement(pre, order.orderUid, store, tenant));
    // Removal is tried under the uid given above and under the same uid with the pre-payment
    // suffix. Either has to be refused, whichever side it is tried from.
    for (const QString& uid : {QStringLiteral("pre-kept-prepayment"), QStringLiteral("pre-kept")})
        EXPECT_ANY_THROW(
            runTask(repositories.orderRepository().deleteOrderSettlement(order.orderUid, uid, store, tenant)))
            << uid.toStdString();
    // The whole 150,00 can still be used, so the refused removals changed nothing.
    EXPECT_EQ(wireOrder(order.orderUid).settlementTotals.remainingPrePayment, 15000);
}
