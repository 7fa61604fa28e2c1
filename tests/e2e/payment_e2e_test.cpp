#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <QWidget>

#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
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
#include "features/payment/order_payment_cubit.h"
#include "features/payment/payment_dialog.h"
#include "features/payment/payment_flow_cubit.h"
#include "payment_e2e_fixture.h"
#include "standin/areas/orders.h"
#include "standin/areas/payment.h"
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
#include "tallyra_api/gen/ReceiptResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Kari's PC at Kasse 1 of Storgata; an open order of two helmets.
class PaymentEndToEnd : public test::PaymentEndToEndFixture {
protected:
    // Returns without waiting for the dialog to finish; loading goes on while the test pumps
    // events. The outcome lands in result when the dialog ends.
    void openPayment(const Order& order, PaymentDialogOptions options = {})
    {
        PaymentDialogDeps deps;
        deps.backend =
            PaymentSessionBackend::of(repositories.orderRepository(), repositories.receiptRepository(),
                                      repositories.customerRepository(), repositories.customerContactRepository());
        deps.reads = OrderAdditionalDataReads::of(repositories.orderRepository(), repositories.deliveryRepository(),
                                                  repositories.stockRepository());
        // The lambda captures nothing on purpose of its lifetime: parameters are kept in the
        // coroutine's frame, but captures would live in the lambda object, which is gone once
        // openPayment returns. The out pointer refers to the fixture's member, which is still
        // there when TearDown closes the dialogs.
        auto run = [](QWidget* context, PaymentDialogOptions o, QString orderUid, QString storeUid, PaymentDialogDeps d,
                      std::optional<std::optional<OrderPaymentModalResult>>* out) -> QCoro::Task<void> {
            auto dialog = PaymentDialog::open(context, std::move(o), orderUid, storeUid, std::move(d));
            const std::optional<OrderPaymentModalResult> r = co_await std::move(dialog);
            *out = r;
        };
        spawn(run(&window, std::move(options), order.orderUid, order.storeUid, std::move(deps), &result));
    }
    // Null while no dialog view exists under the window, so it is looked up anew on each call
    // instead of being kept.
    PaymentDialogView* view() const { return window.findChild<PaymentDialogView*>(); }
    // The view appears before its data does; the flow is what tells that loading is done. After a
    // failed load this stays false.
    bool loaded() const { return view() && view()->flow(); }
    QList<api::ReceiptResponseSchema> receiptsOf(const QString& orderUid)
    {
        QList<api::ReceiptResponseSchema> out;
        for (const auto& [uid, row] : h.standin().store().table(standin::order_figures::kOrderReceipts).rows()) {
            const auto r = api::ReceiptResponseSchema::fromJson(row);
            if (r.orderUid == orderUid)
                out.append(r);
        }
        return out;
    }
};

} // namespace

TEST_F(PaymentEndToEnd, AWarningOpensTheStatusesThenTheMethodsAndEscapeLeaves)
{
    const Order order = seedTwoHelmetOrder();
    // Planted under the order's uid before the dialog opens, so that the load finds it. The
    // warning points at pay-line-1, the first line seedTwoHelmetOrder made.
    h.standin()
        .store()
        .table(QString::fromLatin1(standin::payment_figures::kOrderStatuses))
        .put(order.orderUid,
             api::Json{{"orderItems",
                        {{{"severity", "WARNING"},
                          {"message", "Sykkelhjelm Pro is not in stock at Storgata"},
                          {"orderItemUid", "pay-line-1"}}}},
                       {"deliveries", api::Json::array()}});
    openPayment(order);
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }, 10000));
    EXPECT_EQ(view()->titleText(), QStringLiteral("Status messages"));
    // The demo methods came with the order.
    const PaymentData& data = view()->session()->paymentData();
    ASSERT_TRUE(data.paymentMethods);
    EXPECT_GE(data.paymentMethods->items.size(), 5);

    test::pumpEvents(50);
    // Ctrl+Return moves on past the warning; the changed title tells that the step has been taken.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return view()->titleText() == QStringLiteral("Choose payment method"); }));
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    // Leaving with Escape still yields a result, not an empty optional, and its three flags are
    // false.
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ(**result, (OrderPaymentModalResult{false, false, false}));
}

// Follows a receipt through its life: made while the dialog loads, in force while it is open, and
// gone again once the dialog is closed unpaid.
TEST_F(PaymentEndToEnd, ChosenLinesMakeOneReceiptAndClosingDeletesIt)
{
    const Order order = seedTwoHelmetOrder();
    PaymentDialogOptions options;
    // One of the two lines is chosen, so a receipt for that line alone is expected.
    options.orderItems = QList<OrderItem>{order.items.at(0)};
    openPayment(order, options);
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }, 10000));
    // Read as soon as the dialog has loaded: the receipt must exist by then, not first when a
    // payment method is picked.
    const QList<api::ReceiptResponseSchema> made = receiptsOf(order.orderUid);
    ASSERT_EQ(made.size(), 1);
    ASSERT_EQ(made.first().items.size(), 1);
    EXPECT_EQ(made.first().items.first().orderItemUid, QStringLiteral("pay-line-1"));
    // The panel and the amounts follow the receipt.
    EXPECT_EQ(view()->session()->paymentData().grandTotal(), 79900);

    // The same lines again are refused by the backend.
    ReceiptCreateRequest again;
    again.orderItemUids = {QStringLiteral("pay-line-1")};
    // pay-line-1 already sits on the receipt made above. runTask passes the backend's refusal on
    // as an exception.
    EXPECT_ANY_THROW(runTask(repositories.receiptRepository().createReceiptOnOrder(again, store, tenant)));

    auto* dialog = window.findChild<GlobalDialog*>(QStringLiteral("paymentDialog"));
    ASSERT_TRUE(dialog);
    QTest::mouseClick(static_cast<QAbstractButton*>(dialog->closeButton()), Qt::LeftButton);
    // The receipt is looked up right after this wait, so it has to be deleted before the dialog
    // reports its end.
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }, 10000));
    ASSERT_TRUE(result->has_value());
    EXPECT_FALSE((*result)->isOrderSettleStateComplete);
    EXPECT_TRUE(receiptsOf(order.orderUid).isEmpty());
    // The order is fetched afresh because the earlier copy would not show the change. An empty
    // receipt uid means the line has been released from the deleted receipt.
    const Order after = runTask(repositories.orderRepository().getOrder(order.orderUid, store, tenant));
    EXPECT_TRUE(after.items.at(0).orderReceiptUid.isEmpty());
}

TEST_F(PaymentEndToEnd, AStoppedBackendShowsTheRetryWhichLoadsOnceItIsBack)
{
    // Seeding talks to the backend, so it has to come before the stop.
    const Order order = seedTwoHelmetOrder();
    h.stopStandin();
    openPayment(order);
    // The error widget replaces the loaded view here, so the wait looks for it by name and not for
    // loaded().
    ASSERT_TRUE(test::pumpUntil(
        [&] { return window.findChild<GlobalErrorWidget*>(QStringLiteral("paymentDialogLoadError")) != nullptr; },
        15000));
    // The backend must be back before the click, since the retry loads at once. The order seeded
    // before the stop is expected to have survived it.
    h.restartStandin();
    auto* retry = window.findChild<GlobalErrorWidget*>(QStringLiteral("paymentDialogLoadError"));
    ASSERT_FALSE(retry->buttons().isEmpty());
    QTest::mouseClick(retry->buttons().first(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }, 15000));
    // No status was planted for this order, so the dialog goes straight to the methods and skips
    // the status step.
    EXPECT_EQ(view()->titleText(), QStringLiteral("Choose payment method"));
}
