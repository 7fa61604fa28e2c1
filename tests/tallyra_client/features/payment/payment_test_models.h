/*
 * Gives payment tests ready-made records and a fake backend, so a payment session can run without
 * a server. The builders fill a few fields and leave the rest at their defaults. The fakes struct
 * holds the data, and the backend it hands out captures its address, so a test can change the
 * order, status or failures while a session is open and the next call answers from the new state.
 * The fakes must therefore stay in place for as long as any such backend is in use. Asynchronous
 * calls note their names in one shared list, which tests read afterwards.
 */
#pragma once

// Small builders of the records a payment session reads, and a backend of fakes that counts calls.

#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "core/state/completer.h"
#include "data/models/order/order_requests.h"
#include "data/models/receipt/order_receipt_task.h"
#include "data/repository/exceptions.h"
#include "features/payment/payment_session_repository.h"
#include "tallyra_api/http_client.h"

namespace tallyra::paytest {

// Amounts are in hundredths. Without a rounded amount the exact one is used for both:
// payTotals(125000) leaves 125000 in remaining and remainingRounded, while payTotals(604160, 0,
// 604200) keeps the two apart, as cash rounding needs.
inline OrderSettlementTotals payTotals(qint64 remaining, qint64 remainingPrePayment = 0,
                                       std::optional<qint64> remainingRounded = std::nullopt)
{
    OrderSettlementTotals t;
    t.remaining = remaining;
    t.remainingRounded = remainingRounded.value_or(remaining);
    t.remainingPrePayment = remainingPrePayment;
    return t;
}

// receiptUid presets the same field that the fake createReceipt writes when it puts a line on a
// receipt.
inline OrderItem payLine(const QString& uid, const QString& deliveryUid = {}, const QString& receiptUid = {})
{
    OrderItem item;
    item.orderItemUid = uid;
    item.deliveryUid = deliveryUid;
    item.orderReceiptUid = receiptUid;
    return item;
}

// The uids agree with payReceipt's order uid and with those the payment dialog is opened with in
// the view tests.
inline Order payOrder(OrderSettlementTotals totals, OrderSettleStateENUM settle = OrderSettleStateENUM::notStarted)
{
    Order o;
    o.orderUid = QStringLiteral("order-1");
    o.storeUid = QStringLiteral("store-1");
    o.orderNumber = QStringLiteral("1001");
    o.orderType = OrderTypeENUM::order;
    o.settleState = settle;
    o.settlementTotals = totals;
    // The grand total is copied from what remains, so a partly paid order built with
    // payTotals(100000) has a grand total of 100000 until the test sets the full price itself.
    o.orderTotals.grandTotal = totals.remaining;
    return o;
}

// The method is listed, not featured, and has no storePaymentMethodUid. A test that looks its tile
// up by name has to set that uid, since the tile's object name ends with it.
inline OrderPaymentMethod payMethod(PaymentMethodCodeENUM code, bool allowCashback = true)
{
    OrderPaymentMethod m;
    m.paymentMethodCode = code;
    m.name = QStringLiteral("Method %1").arg(int(code));
    m.allowCashback = allowCashback;
    m.allowPrepayment = true;
    m.amountInput = TenantPaymentMethodAmountInputENUM::autofillRemaining;
    m.visibility = PaymentMethodVisibilityENUM::listed;
    return m;
}

inline MinimumPaymentAmountList payMinimums(qint64 amount)
{
    MinimumPaymentAmountList list;
    list.items.append({QStringLiteral("Gift card"), PaymentMethodCodeENUM::tallyragiftcard, amount});
    return list;
}

// Passing another state changes the state alone; the status stays captured. A test of a
// reservation sets the status to authorized afterwards.
inline Settlement paySettlement(const QString& uid, SettlementCodeENUM code, qint64 amount,
                                SettlementStateENUM state = SettlementStateENUM::complete)
{
    Settlement s;
    s.settlementUid = uid;
    s.settlementCode = code;
    s.settlementName = QStringLiteral("Settlement %1").arg(uid);
    s.amount = amount;
    s.state = state;
    s.status = SettlementStatusENUM::captured;
    return s;
}

// The receipt belongs to device-store while payOrder uses store-1, so a mix-up of the two stores
// shows in a comparison.
inline ReceiptResponse payReceipt(const QString& uid, OrderSettlementTotals totals,
                                  ReceiptStateENUM settle = ReceiptStateENUM::notStarted)
{
    ReceiptResponse r;
    r.orderReceiptUid = uid;
    r.storeUid = QStringLiteral("device-store");
    r.orderUid = QStringLiteral("order-1");
    r.settleState = settle;
    r.settlementTotals = totals;
    r.grandTotal = totals.remaining;
    return r;
}

// Returned as an exception_ptr so that it can be stored in failNext or captureFailure and thrown
// later, inside the call under test.
inline std::exception_ptr payCoreFailure(int status, const QByteArray& body)
{
    api::HttpResponse response;
    response.statusCode = status;
    response.bodyBytes = body;
    return std::make_exception_ptr(TallyraCoreApiException(api::ApiException(response)));
}

// The code goes into the JSON text as it is, so it must hold no quotes or backslashes. For example
// REFUSED gives a body whose code is REFUSED and whose message is Refused.
inline std::exception_ptr payCoreFailureCode(int status, const QString& code)
{
    return payCoreFailure(status, QStringLiteral("{\"code\":\"%1\",\"message\":\"Refused\"}").arg(code).toUtf8());
}

// A backend that answers from what the test puts in it and records every call by name.
struct PaySessionFakes {
    // Live state, not a fixed answer: createReceipt and updateOrder write to it, and the next
    // getOrder returns the result.
    Order order;
    std::optional<OrderStatus> status;
    OrderPaymentMethodListResponse methods;
    Customer customer;
    qint64 loyalty = 0;
    bool loyaltyFails = false;
    // When false, the tenant lookup throws at once, as an ordinary exception and not through a
    // task.
    bool deviceLoaded = true;
    QList<OrderReceiptTask> tasks;
    // The receipts the backend knows, by uid.
    QMap<QString, ReceiptResponse> receipts;
    // Failures to throw, by call name (used once each).
    QMap<QString, std::exception_ptr> failNext;
    // Made receipts are put on the order's chosen lines (as the backend does).
    bool createLosesAnswer = false;
    // Names stand in the order the calls got past their gates: a held read is missing from the
    // list until its gate opens.
    QStringList calls;
    // Holds refused captures too, since a request is appended before captureFailure is thrown.
    QList<ReceiptCaptureCreateRequest> captures;
    // Unlike a failNext entry this one is not used up: captures keep failing until the test clears
    // it.
    std::optional<std::exception_ptr> captureFailure;
    std::optional<QList<QString>> lastMethodItemUids;
    // When set, the status read waits for it.
    std::optional<Completer<bool>> holdStatus;
    // When set, the next order read after ordersBeforeHold more waits for it.
    std::optional<Completer<bool>> holdNextOrder;
    // Counts down only while holdNextOrder is set. With 1, the first read passes and the second
    // waits; with 0, the next read waits.
    int ordersBeforeHold = 0;
    // When set, the retry of failed receipt tasks waits for it.
    std::optional<Completer<bool>> holdRetry;

    // The name is recorded before the throw, so a failed call counts as a call. take() removes the
    // entry and yields a null pointer for a name without one, which lets the call go on.
    void maybeFail(const QString& name)
    {
        calls << name;
        if (auto f = failNext.take(name))
            std::rethrow_exception(f);
    }

    PaymentSessionBackend backend()
    {
        PaymentSessionBackend b;
        b.tenantUid = [this] {
            if (!deviceLoaded)
                throw std::runtime_error("The device context is not loaded");
            return QStringLiteral("tenant-1");
        };
        b.deviceStoreUid = [] { return QStringLiteral("device-store"); };
        b.getOrder = [this](QString, QString, QString) -> QCoro::Task<Order> {
            if (holdNextOrder && ordersBeforeHold-- <= 0) {
                // The gate is copied out and the member cleared before the wait, so one read is
                // held and later ones pass. The test must keep its own copy of the completer to
                // open it.
                Completer<bool> gate = *holdNextOrder;
                holdNextOrder.reset();
                [[maybe_unused]] const bool opened = co_await gate;
            }
            maybeFail(QStringLiteral("getOrder"));
            // Copied after the gate, so a held read answers with the order as it stands when it is
            // let go.
            Order copy = order;
            co_return copy;
        };
        b.getOrderStatus = [this](QString, QString, QString) -> QCoro::Task<OrderStatus> {
            // The gate is left in place, so each status read waits on it. The copy shares its
            // state with the member, which is why completing fakes.holdStatus wakes the coroutine.
            if (holdStatus) {
                Completer<bool> gate = *holdStatus;
                [[maybe_unused]] const bool opened = co_await gate;
            }
            maybeFail(QStringLiteral("getOrderStatus"));
            OrderStatus copy = status.value_or(OrderStatus{});
            co_return copy;
        };
        b.listPaymentMethods =
            [this](QString, QString, QString,
                   std::optional<QList<QString>> uids) -> QCoro::Task<OrderPaymentMethodListResponse> {
            maybeFail(QStringLiteral("listPaymentMethods"));
            // Stored after the failure check, so a failing call leaves the uids of the one before.
            lastMethodItemUids = uids;
            OrderPaymentMethodListResponse copy = methods;
            co_return copy;
        };
        b.getCustomer = [this](QString, QString) -> QCoro::Task<Customer> {
            maybeFail(QStringLiteral("getCustomer"));
            Customer copy = customer;
            co_return copy;
        };
        b.getCustomerContact = [this](QString uid, QString, QString) -> QCoro::Task<CustomerContact> {
            maybeFail(QStringLiteral("getCustomerContact"));
            CustomerContact c;
            c.customerContactUid = uid;
            co_return c;
        };
        b.getLoyaltyBalance = [this](QString, QString) -> QCoro::Task<qint64> {
            maybeFail(QStringLiteral("getLoyaltyBalance"));
            // Fails on each balance read while the flag is set; a failNext entry is thrown first.
            if (loyaltyFails)
                throw std::runtime_error("loyalty down");
            const qint64 copy = loyalty;
            co_return copy;
        };
        b.listReceiptTasks = [this](QString, QString, QString,
                                    std::optional<qint64>) -> QCoro::Task<QList<OrderReceiptTask>> {
            maybeFail(QStringLiteral("listReceiptTasks"));
            QList<OrderReceiptTask> copy = tasks;
            co_return copy;
        };
        b.retryFailedReceiptTasks = [this](QString, QString, QString) -> QCoro::Task<QList<OrderReceiptTask>> {
            if (holdRetry) {
                Completer<bool> gate = *holdRetry;
                [[maybe_unused]] const bool opened = co_await gate;
            }
            maybeFail(QStringLiteral("retryFailedReceiptTasks"));
            QList<OrderReceiptTask> copy = tasks;
            co_return copy;
        };
        // This call records its name directly and does not consult failNext; createLosesAnswer is
        // its own way to fail.
        b.createReceipt = [this](ReceiptCreateRequest create, QString store, QString) -> QCoro::Task<ReceiptResponse> {
            calls << QStringLiteral("createReceipt");
            // The lines are checked before anything is written, so a refused call leaves order and
            // receipts unchanged.
            for (const OrderItem& item : order.items)
                if (item.hasReceipt() && create.orderItemUids.contains(item.orderItemUid))
                    throw std::runtime_error("lines already on a receipt");
            ReceiptResponse r =
                payReceipt(QStringLiteral("receipt-%1").arg(receipts.size() + 1), order.settlementTotals);
            r.storeUid = store;
            receipts.insert(r.orderReceiptUid, r);
            for (OrderItem& item : order.items)
                if (create.orderItemUids.contains(item.orderItemUid))
                    item.orderReceiptUid = r.orderReceiptUid;
            // By now the receipt is stored and the lines carry its uid, so only the answer is
            // lost. A second try with the same lines ends in the lines already on a receipt error.
            if (createLosesAnswer) {
                createLosesAnswer = false;
                throw std::runtime_error("connection reset");
            }
            co_return r;
        };
        b.getReceipt = [this](QString uid, QString, QString) -> QCoro::Task<ReceiptResponse> {
            maybeFail(QStringLiteral("getReceipt"));
            if (!receipts.contains(uid))
                throw std::runtime_error("no receipt");
            ReceiptResponse copy = receipts.value(uid);
            co_return copy;
        };
        b.deleteReceipt = [this](QString uid, QString, QString) -> QCoro::Task<void> {
            maybeFail(QStringLiteral("deleteReceipt"));
            receipts.remove(uid);
            co_return;
        };
        b.deleteOrderSettlement = [this](QString, QString, QString, QString) -> QCoro::Task<void> {
            // Only the call is recorded. The order keeps its settlement, so a later read shows it
            // unless the test takes it out.
            maybeFail(QStringLiteral("deleteOrderSettlement"));
            co_return;
        };
        b.deleteSettlementOnReceipt = [this](QString, QString, QString, QString) -> QCoro::Task<void> {
            maybeFail(QStringLiteral("deleteSettlementOnReceipt"));
            co_return;
        };
        b.updateOrder = [this](OrderCreate update, QString, QString, QString) -> QCoro::Task<Order> {
            maybeFail(QStringLiteral("updateOrder"));
            // A field left out of the update keeps its value in the order, so changing the
            // customer does not touch the contact.
            if (update.customerUid)
                order.customerUid = *update.customerUid;
            if (update.customerContactUid)
                order.customerContact.customerContactUid = *update.customerContactUid;
            Order copy = order;
            co_return copy;
        };
        b.createCapture = [this](ReceiptCaptureCreateRequest capture, QString uid, QString,
                                 QString) -> QCoro::Task<ReceiptResponse> {
            calls << QStringLiteral("createCapture");
            captures.append(capture);
            if (captureFailure)
                std::rethrow_exception(*captureFailure);
            // An unknown uid gives a default receipt here, where getReceipt would throw.
            ReceiptResponse copy = receipts.value(uid);
            co_return copy;
        };
        return b;
    }
};

} // namespace tallyra::paytest
