/*
 * Gives the sale tests small model builders, a backend in memory, a recorder of cubit states and a
 * wait with a time limit. A test fills the tables of a FakeSaleBackend, hands the result of
 * backend() to the code under test, and afterwards reads the recorded calls and bodies. Apart from
 * deviceInfo, the backend calls pass through enter, which is where they are logged, held, refused
 * or made to lose their answer. The lambdas share ownership of the fake, so it must be created as
 * a shared_ptr.
 */
#pragma once
// Orders, lines and a fake backend of the sale tests.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>

#include "core/files/base64_encoded_file.h"
#include "core/state/completer.h"
#include "data/models/order/order_discount.h"
#include "data/models/order/order_item_addon.h"
#include "data/models/order/order_requests.h"
#include "data/models/order_delivery/order_delivery_requests.h"
#include "data/models/order_handling/order_handling.h"
#include "data/models/payment/settlement_requests.h"
#include "data/models/product/store_product.h"
#include "data/repository/exceptions.h"
#include "features/sale/sale_cubit/sale_backend.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/sale_cubit/sale_state.h"
#include "http/http_exceptions.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/run_task.h"
#include "tallyra_api/api_exception.h"

namespace tallyra::test {

// A line of one piece named by its uid: a stock product, not reserved, no rights.
inline OrderItem saleLine(const QString& uid)
{
    OrderItem item;
    item.orderItemUid = uid;
    item.name = uid;
    // Quantities count in hundredths, so 100 is one piece.
    item.quantityOrdered = 100;
    item.productType = ProductTypeENUM::stock;
    item.reservationType = SalesReservationTypeENUM::none;
    return item;
}

// The order uid stays empty unless the caller names one.
inline OrderLinkType saleLink(OrderLinkTypeResponseENUM type, const QString& itemUid, const QString& orderUid = {})
{
    OrderLinkType link;
    link.type = type;
    link.orderItemUid = itemUid;
    link.orderUid = orderUid;
    return link;
}

// An open order of store "store-t" with the lines.
inline Order saleOrder(const QString& uid, QList<OrderItem> items = {},
                       OrderOrderStateENUM state = OrderOrderStateENUM::open)
{
    Order o;
    o.orderUid = uid;
    // The same store as in saleDeviceInfo, so the order belongs to the store of the test device.
    o.storeUid = QStringLiteral("store-t");
    // Derived from the uid, so "o1" gets the number "N-o1" and the two cannot be mixed up in a
    // check.
    o.orderNumber = QStringLiteral("N-") + uid;
    o.orderType = OrderTypeENUM::order;
    o.orderState = state;
    o.settleState = OrderSettleStateENUM::notStarted;
    o.items = std::move(items);
    return o;
}

// The second argument names the order line that carries the freight of this delivery; left empty,
// the delivery has no freight line.
inline OrderDeliveryWithDetails saleDelivery(const QString& uid, const QString& freightItemUid = {})
{
    OrderDeliveryWithDetails d;
    d.delivery.deliveryUid = uid;
    d.delivery.shipping.freightOrderItemUid = freightItemUid;
    return d;
}

// Builds a state from the initial one, so anything but the order and the deliveries has its
// initial value.
inline SaleState saleStateWith(std::optional<Order> order, QList<OrderDeliveryWithDetails> deliveries = {})
{
    SaleState::Change c;
    // Without an order the field is left out of the change and stays initial, which is not the
    // same as a completed load of an empty order.
    if (order)
        c.order = AsyncData<Order>::complete(*order);
    // The deliveries count as loaded even when the list is empty.
    c.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::complete(std::move(deliveries));
    return SaleState{}.copyWith(c);
}

// The device of the sale tests: tenant "tenant-t", store "store-t", till "till-t".
inline DeviceInfo saleDeviceInfo(const QString& lastOrderUid = {}, qint64 parkedLifespanDays = 0)
{
    DeviceInfo info;
    info.tenantInfo.tenantUid = QStringLiteral("tenant-t");
    info.tenantInfo.name = QStringLiteral("Demo Sport");
    info.tenantInfo.appSettings.defaultParkedOrderLifespanDays = parkedLifespanDays;
    info.storeInfo.storeUid = QStringLiteral("store-t");
    info.storeInfo.name = QStringLiteral("Storgata");
    info.tillInfo.tillUid = QStringLiteral("till-t");
    info.tillInfo.lastOrderUid = lastOrderUid;
    info.deviceIdentifier = QStringLiteral("device-t");
    return info;
}

// A backend in memory that writes down every call ("getOrder o1") and answers from its tables.
// A call named in `failing` throws; one named in `held` waits until release() is called with its
// name; one named in `lost` is done, then throws that failure once, as when its answer is lost.
struct FakeSaleBackend : std::enable_shared_from_this<FakeSaleBackend> {
    // Read again at each deviceInfo call, so a test can change it after backend() was called.
    DeviceInfo device = saleDeviceInfo();
    // Keyed by order uid. createOrder answers the entry "new", so a test that creates an order
    // must put one there first.
    QMap<QString, Order> orders;
    // An unknown uid is answered with a default Customer, not with a failure; contacts work the
    // same way.
    QMap<QString, Customer> customers;
    QMap<QString, CustomerContact> contacts;
    QList<ReceiptResponse> receipts;
    QList<DeliveryProviderWithMethod> providers;
    // One list for all orders: the order uid of a request shows in the call text but does not
    // filter the answer.
    QList<OrderDelivery> deliveries;
    QList<Handling> handlings;
    QList<OrderPaymentMethod> paymentMethods;
    Base64EncodedFile pdf;
    // The call texts in the order the calls were made, including those that fail later.
    QStringList calls;
    // Matched against the whole call text with its arguments: "getOrder o1" does not make
    // "getOrder o2" fail. An entry stays in force until the test removes it.
    QStringList failing;
    QMap<QString, Completer<bool>> held;
    // The failure to throw for each call text. An entry is used up by the first call that reaches
    // it.
    QMap<QString, std::exception_ptr> lost;
    // The bodies of updateOrder and createOrder, in order.
    QList<OrderCreate> writes;
    // Lines, discounts and deliveries: what was sent, in order.
    QList<OrderItemCreate> itemCreates;
    QList<OrderItemUpdate> itemUpdates;
    QList<OrderDiscountCreate> discountCreates;
    QList<OrderDiscountUpdate> discountUpdates;
    QList<OrderDeliveryUpdate> deliveryUpdates;
    QList<OrderItemAddon> addons;
    QList<Customer> customerList;
    // Numbers the lines made by createOrderItem across all orders, so their uids do not repeat.
    int madeLines = 0;
    // Products whose created line the answer leaves out.
    QStringList linelessProducts;

    // Must come before the call it is to stop, since enter looks the name up when the call starts.
    // Holding the same name again puts a fresh completer in place.
    void hold(const QString& call) { held.insert(call, Completer<bool>()); }
    // Completes a copy of the stored completer while enter waits on another copy, so this relies
    // on copies sharing one completion. The entry stays in held.
    void release(const QString& call) { held.value(call).complete(true); }
    void loseAnswer(const QString& call,
                    std::exception_ptr failure = std::make_exception_ptr(ConnectionLostException()))
    {
        lost.insert(call, std::move(failure));
    }

    // The common path of the calls: log, wait if held, refuse if failing, then lose the answer if
    // asked to. The text is taken by value because it must outlive the suspension.
    QCoro::Task<void> enter(QString call)
    {
        // Keeps the fake alive while the coroutine is suspended, even if the test drops its own
        // pointer meanwhile.
        auto keep = shared_from_this();
        // Logged before the wait, so a test can see that a held call has started before it
        // releases it.
        calls << call;
        if (held.contains(call)) {
            Completer<bool> gate = held.value(call);
            co_await gate;
        }
        // Looked up after the wait, so a test may still add the failure while the call is held.
        if (failing.contains(call)) {
            // As the repositories throw a refusal of the backend.
            const QByteArray body = QStringLiteral(R"({"code":"Refused","message":"refused: %1"})").arg(call).toUtf8();
            throw TallyraCoreApiException(api::ApiException(RecordingClient::respond(400, body)));
        }
        // take removes the entry before the throw, so a retry of the same call gets through. A
        // call that is also in failing never gets this far and keeps its entry.
        if (lost.contains(call))
            std::rethrow_exception(lost.take(call));
    }

    // Answers the stored order after the call has passed enter.
    QCoro::Task<Order> orderAnswer(QString call, QString uid)
    {
        auto keep = shared_from_this();
        auto gate = enter(call);
        co_await std::move(gate);
        // Read after the wait, so a held call answers the order as it is on release. An unknown
        // uid gives a plain runtime_error, unlike the API exception of a refusal.
        if (!orders.contains(uid))
            throw std::runtime_error("no such order");
        co_return orders.value(uid);
    }

    // The value is fixed when the call is made. Unlike orderAnswer, a table changed while the call
    // is held does not change the answer.
    template <class T>
    QCoro::Task<T> answer(QString call, T value)
    {
        auto keep = shared_from_this();
        auto gate = enter(call);
        co_await std::move(gate);
        co_return value;
    }

    SaleBackend backend()
    {
        // Each lambda holds a share of the fake, which therefore lives as long as any copy of the
        // returned SaleBackend. shared_from_this throws if no shared_ptr owns the fake.
        std::shared_ptr<FakeSaleBackend> f = shared_from_this();
        SaleBackend b;
        b.deviceInfo = [f] { return f->device; };
        b.createOrder = [f](OrderCreate create, QString, QString) {
            // Recorded before the call can fail, so writes also holds the bodies of refused
            // attempts.
            f->writes << create;
            return f->orderAnswer(QStringLiteral("createOrder"), QStringLiteral("new"));
        };
        b.getOrder = [f](QString uid, QString, QString) { return f->orderAnswer("getOrder " + uid, uid); };
        b.getOrderByOrderUid = [f](QString uid, QString) { return f->orderAnswer("getOrderByOrderUid " + uid, uid); };
        // Only records the body: the stored order is answered unchanged, so a test that expects
        // new values must set them in orders.
        b.updateOrder = [f](OrderCreate update, QString uid, QString, QString) {
            f->writes << update;
            return f->orderAnswer("updateOrder " + uid, uid);
        };
        b.deleteOrder = [f](QString uid, QString, QString) { return f->enter("deleteOrder " + uid); };
        // Changes the stored state first and then answers, so a call whose answer is lost has
        // still taken effect. A call listed in failing must leave the order alone, which is why
        // its text is checked here as well as in enter.
        b.changeOrderStatus = [f](QString uid, OrderChangeStatusENUM status, QString, QString) {
            const QString name = status == OrderChangeStatusENUM::open ? QStringLiteral("open")
                : status == OrderChangeStatusENUM::parked              ? QStringLiteral("parked")
                : status == OrderChangeStatusENUM::confirmed           ? QStringLiteral("confirmed")
                                                                       : QStringLiteral("?");
            if (f->orders.contains(uid) && !f->failing.contains("changeOrderStatus " + uid + " " + name)) {
                Order& o = f->orders[uid];
                // Parked and confirmed are carried over, and any other status ends as open. After
                // "changeOrderStatus o1 parked" the answered order is parked.
                o.orderState = status == OrderChangeStatusENUM::parked ? OrderOrderStateENUM::parked
                    : status == OrderChangeStatusENUM::confirmed       ? OrderOrderStateENUM::confirmed
                                                                       : OrderOrderStateENUM::open;
            }
            return f->orderAnswer("changeOrderStatus " + uid + " " + name, uid);
        };
        b.listOrderAdditionalNotes = [f](QString uid, QString, QString) {
            return f->answer("listOrderAdditionalNotes " + uid, QList<OrderAdditionalNote>{});
        };
        b.listAvailablePaymentMethodsForOrder = [f](QString uid, QString, QString) {
            return f->answer("listAvailablePaymentMethodsForOrder " + uid, f->paymentMethods);
        };
        b.listDeliveriesForAnOrder = [f](QString uid, QString, QString) {
            return f->answer("listDeliveriesForAnOrder " + uid, f->deliveries);
        };
        // The store is part of the call text here, so a test can check which store the PDF was
        // asked from.
        b.downloadOrderPdf = [f](QString uid, QString store, QString) {
            return f->answer("downloadOrderPdf " + uid + " " + store, f->pdf);
        };
        b.sendOrderReceipt = [f](QString email, QString uid, OrderEmailTypeENUM, QString, QString) {
            return f->enter("sendOrderReceipt " + uid + " " + email);
        };
        b.getCustomer = [f](QString uid, QString) { return f->answer("getCustomer " + uid, f->customers.value(uid)); };
        b.getCustomerLoyaltyPoints = [f](QString uid, QString) {
            return f->answer("getCustomerLoyaltyPoints " + uid, CustomerLoyaltyPoints{});
        };
        b.getCustomerContactOnCustomer = [f](QString contact, QString customer, QString) {
            return f->answer("getCustomerContactOnCustomer " + contact + " " + customer, f->contacts.value(contact));
        };
        b.listDeliveryMethodsWithProvider = [f](QString) {
            return f->answer(QStringLiteral("listDeliveryMethodsWithProvider"), f->providers);
        };
        // Stores are joined by commas, as in "searchForReceipts N-o1 store-t,store-u". A missing
        // order number or store list leaves its place empty, but the spaces stay. The receipts are
        // not filtered.
        b.searchForReceiptsInAllStoresOnTenant = [f](ReceiptTenantSearchRequest search, QString) {
            return f->answer("searchForReceipts " + search.orderNumber.value_or(QString()) + " "
                                 + search.storeUids.value_or(QList<QString>{}).join(','),
                             f->receipts);
        };
        b.deleteReceipt = [f](QString uid, QString, QString) { return f->enter("deleteReceipt " + uid); };
        b.getProductForStore = [f](QString uid, QString, QString) {
            return f->answer("getProductForStore " + uid, StoreProduct{});
        };
        b.listHandlings = [f](QString) { return f->answer(QStringLiteral("listHandlings"), f->handlings); };
        b.createOrderHandling = [f](OrderHandlingCreate create, QString uid, QString, QString) {
            return f->enter("createOrderHandling " + uid + " " + create.handlingUid);
        };
        // The text puts the order first and the handling second, the reverse of the parameters, to
        // match createOrderHandling.
        b.deleteOrderHandling = [f](QString handlingUid, QString uid, QString, QString) {
            return f->enter("deleteOrderHandling " + uid + " " + handlingUid);
        };
        // The line operations change the stored order as the backend would, then answer it.
        b.createOrderItem = [f](OrderItemCreate create, QString uid, QString, QString) {
            f->itemCreates << create;
            const QString call = "createOrderItem " + uid + " " + create.productUid;
            // A line is added only if the order exists and the call is not set to fail. For a
            // product in linelessProducts the call still succeeds, but the order comes back
            // without a new line.
            if (f->orders.contains(uid) && !f->failing.contains(call)
                && !f->linelessProducts.contains(create.productUid)) {
                // The counter goes up before it is used, so the first line made is "made-1" and
                // the next "made-2".
                OrderItem line = saleLine(QStringLiteral("made-%1").arg(++f->madeLines));
                line.productUid = create.productUid;
                line.quantityOrdered = create.quantityOrdered;
                line.serialnumber = create.serialnumber.value_or(QString());
                f->orders[uid].items.append(line);
            }
            return f->orderAnswer(call, uid);
        };
        b.updateOrderItem = [f](OrderItemUpdate update, QString itemUid, QString uid, QString, QString) {
            f->itemUpdates << update;
            // Names the line but not the order, so entries in failing, held and lost must be
            // written the same way.
            const QString call = "updateOrderItem " + itemUid;
            if (f->orders.contains(uid) && !f->failing.contains(call)) {
                for (OrderItem& line : f->orders[uid].items) {
                    if (line.orderItemUid != itemUid)
                        continue;
                    // Only the values present in the update replace those of the line. Sort order,
                    // price and quantity are applied; anything else sent can be seen in
                    // itemUpdates only.
                    line.sortOrder = update.sortOrder.value_or(line.sortOrder);
                    line.itemPrice = update.itemPrice.value_or(line.itemPrice);
                    line.quantityOrdered = update.quantityOrdered.value_or(line.quantityOrdered);
                }
            }
            return f->orderAnswer(call, uid);
        };
        b.deleteOrderItem = [f](QString itemUid, QString uid, QString, QString) {
            const QString call = "deleteOrderItem " + itemUid;
            // Removed before the answer, so a delete whose answer is lost leaves the order without
            // the line.
            if (f->orders.contains(uid) && !f->failing.contains(call))
                f->orders[uid].items.removeIf([&](const OrderItem& i) { return i.orderItemUid == itemUid; });
            return f->orderAnswer(call, uid);
        };
        b.listOrderItemAddOns = [f](QString itemUid, QString, QString, QString,
                                    std::optional<ProductLinkTypeENUM> type) {
            QList<OrderItemAddon> out;
            for (const OrderItemAddon& a : f->addons) {
                // Without a type every addon passes. The line uid does not filter, so all lines
                // share one list.
                if (!type || a.productLinkType == *type)
                    out << a;
            }
            return f->answer("listOrderItemAddOns " + itemUid, out);
        };
        // Discounts are recorded and logged but not applied to the stored order. One without a
        // line uid is logged as the name followed by a space.
        b.addDiscountToOrder = [f](OrderDiscountCreate create, QString, QString, QString) {
            f->discountCreates << create;
            return f->enter("addDiscountToOrder " + create.orderItemUid.value_or(QString()));
        };
        b.updateOrderDiscount = [f](OrderDiscountUpdate update, QString discountUid, QString, QString, QString) {
            f->discountUpdates << update;
            return f->enter("updateOrderDiscount " + discountUid);
        };
        b.deleteOrderDiscount = [f](QString discountUid, QString, QString, QString) {
            return f->enter("deleteOrderDiscount " + discountUid);
        };
        b.updateOrderDelivery = [f](OrderDeliveryUpdate update, QString deliveryUid, QString, QString, QString) {
            f->deliveryUpdates << update;
            return f->enter("updateOrderDelivery " + deliveryUid);
        };
        b.deleteOrderDelivery = [f](QString deliveryUid, QString, QString, QString) {
            const QString call = "deleteOrderDelivery " + deliveryUid;
            // As with lines, a delivery is removed at once unless the call is set to fail, so a
            // later listing no longer has it.
            if (!f->failing.contains(call))
                f->deliveries.removeIf([&](const OrderDelivery& d) { return d.deliveryUid == deliveryUid; });
            return f->enter(call);
        };
        b.searchCustomers = [f](bool exact, QString query, qint64 page, qint64 size, QString) {
            QList<Customer> out;
            for (const Customer& c : f->customerList) {
                // An exact search compares the customer number, while any other search matches all
                // customers. At most size of them are answered; the page appears in the call text
                // only.
                if (out.size() < size && (!exact || c.customerNumber == query))
                    out << c;
            }
            return f->answer(QStringLiteral("searchCustomers %1 %2 %3/%4").arg(query).arg(exact).arg(page).arg(size),
                             out);
        };
        return b;
    }
};

// Every state the cubit publishes, in order.
class SaleStateRecorder {
public:
    // Listens from construction on, so the state the cubit already has is not recorded; the first
    // entry is the one after the first change.
    explicit SaleStateRecorder(SaleCubit& cubit) : m_cubit(cubit)
    {
        // The connection ends with the cubit, not with the recorder, and the lambda uses this. The
        // recorder must therefore stay in place until the cubit has sent its last change.
        QObject::connect(&cubit, &CubitBase::changed, &cubit, [this] { states.append(m_cubit.state()); });
    }
    QList<SaleState> states;

private:
    SaleCubit& m_cubit;
};

// Lets the event loop run until the condition holds (queued resumptions of held calls).
template <class Condition>
void saleSpinUntil(Condition condition, int timeoutMs = 5000)
{
    bool done = false;
    QElapsedTimer timer;
    timer.start();
    // The condition is tried before the clock, so one that already holds returns without running
    // the event loop. Its last result is kept in done and is not asked for again after the loop.
    while (!(done = condition()) && timer.elapsed() < timeoutMs)
        waitForEvents(5);
    // Marks the test as failed but does not stop it, so the lines after the call still run when
    // the time is up.
    EXPECT_TRUE(done) << "the condition did not come true in time";
}

} // namespace tallyra::test
