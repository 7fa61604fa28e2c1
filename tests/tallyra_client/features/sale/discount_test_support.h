/*
 * Builds the orders, lines, discounts and reasons that the discount tests start from, and a
 * backend that answers the cubit from memory. The functions handed out by backend() all work on
 * one shared order: each first passes through step(), which records the call and may refuse it,
 * and only then records the request and changes the order. A later "get" therefore returns exactly
 * what the accepted calls left behind.
 */
#pragma once
// Orders and an in-memory discount backend of the discount tests.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

#include "data/repository/exceptions.h"
#include "features/sale/discount/discount_cubit.h"
#include "support/recording_client.h"
#include "tallyra_api/api_exception.h"

namespace tallyra::test {

// Throws as the repositories throw a refusal of the backend, with the message as its text.
[[noreturn]] inline void throwSaleRefusal(const QString& message)
{
    // The message is put into the JSON text as it stands, so it must hold no quotes or
    // backslashes.
    const QByteArray body = QStringLiteral(R"({"code":"Refused","message":"%1"})").arg(message).toUtf8();
    throw TallyraCoreApiException(api::ApiException(RecordingClient::respond(400, body)));
}

// A line of the unit price and quantity (hundredths) that allows a discount unless told.
inline OrderItem discountLine(const QString& uid, qint64 itemPrice, qint64 quantity = 100, bool discountable = true)
{
    OrderItem item;
    item.orderItemUid = uid;
    item.name = QStringLiteral("Line ") + uid;
    item.itemPrice = itemPrice;
    item.quantityOrdered = quantity;
    // Integer division drops the rest: 2500 at quantity 200 gives 5000, while 333 at 150 gives
    // 499.
    item.totalPrice = itemPrice * quantity / 100;
    if (discountable)
        item.allowedActions = {AllowedActionENUM::discount};
    return item;
}

// Makes a discount of the type amount on exactly one line. The line uid is not checked against an
// order, so it must match a line passed to discountOrder().
inline OrderDiscount discountOn(const QString& uid, const QString& lineUid, DiscountOriginENUM origin,
                                qint64 amount = 1000)
{
    OrderDiscount d;
    d.orderDiscountUid = uid;
    d.type = DiscountTypeENUM::amount;
    d.amount = amount;
    d.origin = origin;
    d.orderItemUids = {lineUid};
    return d;
}

inline Order discountOrder(QList<OrderItem> items, QList<OrderDiscount> discounts = {})
{
    Order o;
    o.orderUid = QStringLiteral("order-d");
    o.storeUid = QStringLiteral("store-d");
    o.orderNumber = QStringLiteral("100123");
    o.items = std::move(items);
    o.discounts = std::move(discounts);
    return o;
}

// The order's discounts in memory: adds, updates and deletions change it, and every call is
// written down ("add l1", "update d1 l1", "delete d1", "get"). The call numbered failAt (from 1)
// throws.
struct FakeDiscountBackend : std::enable_shared_from_this<FakeDiscountBackend> {
    Order order;
    QStringList calls;
    QList<OrderDiscountCreate> creates;
    QList<OrderDiscountUpdate> updates;
    // 0 means that no call fails.
    int failAt = 0;
    // Counts the accepted adds and is not reset, so a uid is not used twice within one fake.
    int made = 0;

    // Records before it throws, so a refused call is in the list as well and the length of the
    // list is the number of the call. Emptying the list starts the count again.
    void step(const QString& call)
    {
        calls << call;
        if (failAt != 0 && calls.size() == failAt)
            throwSaleRefusal(QStringLiteral("refused: ") + call);
    }

    DiscountBackend backend()
    {
        // Each function keeps the fake alive through this pointer, so a cubit may outlive the
        // test's own reference.
        auto self = shared_from_this();
        DiscountBackend b;
        // The parameters are taken by value because a coroutine may outlive its caller's
        // arguments. A throw in step() is kept in the task and comes out where the task is
        // awaited.
        b.getOrder = [self](QString, QString, QString) -> QCoro::Task<Order> {
            self->step(QStringLiteral("get"));
            // QCoro moves from what co_return names: hand it a copy.
            Order copy = self->order;
            co_return copy;
        };
        b.addDiscount = [self](OrderDiscountCreate d, QString, QString, QString) -> QCoro::Task<void> {
            // Names the line, or the campaign code when the discount is for the whole order, such
            // as "add KAMPANJE10".
            self->step(QStringLiteral("add ") + d.orderItemUid.value_or(d.discountCode.value_or(QString())));
            self->creates << d;
            OrderDiscount made;
            made.orderDiscountUid = QStringLiteral("new-%1").arg(++self->made);
            made.origin = d.origin;
            made.type = d.type.value_or(DiscountTypeENUM::amount);
            made.amount = d.amount.value_or(0);
            made.discountCode = d.discountCode.value_or(QString());
            // Without a line the list stays empty, which marks a discount on the order itself.
            if (d.orderItemUid)
                made.orderItemUids = {*d.orderItemUid};
            self->order.discounts << made;
            co_return;
        };
        b.updateDiscount = [self](OrderDiscountUpdate u, QString uid, QString, QString, QString) -> QCoro::Task<void> {
            self->step(QStringLiteral("update ") + uid + u' ' + u.orderItemUid.value_or(QString()));
            self->updates << u;
            // Only the amount changes; type and origin stay as they were. A uid that is not found
            // changes nothing and raises no error.
            for (OrderDiscount& d : self->order.discounts)
                if (d.orderDiscountUid == uid)
                    d.amount = u.amount.value_or(0);
            co_return;
        };
        b.deleteDiscount = [self](QString uid, QString, QString, QString) -> QCoro::Task<void> {
            self->step(QStringLiteral("delete ") + uid);
            // Deleting an unknown uid leaves the order as it is and still succeeds.
            self->order.discounts.removeIf([&](const OrderDiscount& d) { return d.orderDiscountUid == uid; });
            co_return;
        };
        return b;
    }
};

// The default behaviour makes a reason that the discount dialog offers; a test passes another one
// to have it left out.
inline DeviceReason discountReason(const QString& code, bool requiresReference,
                                   DiscountReasonBehaviorENUM behavior = DiscountReasonBehaviorENUM::discount)
{
    DeviceReason r;
    r.code = code;
    r.description = QStringLiteral("Reason ") + code;
    r.requiresReference = requiresReference;
    r.discountBehavior = behavior;
    return r;
}

} // namespace tallyra::test
