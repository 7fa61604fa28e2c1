// Order handling, hand-out and return: the handling's state on an order, deliveries of lines, the
// carrier labels, reservation moves and transaction templates.

#include <QUuid>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/areas/books.h"
#include "standin/areas/orders.h"
#include "standin/areas/receiving.h"
#include "standin/body_check.h"
#include "standin/call.h"
#include "standin/demo_catalogue.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/CustomerResponseSchema.h"
#include "tallyra_api/gen/OrderDeliveryResponseSchema.h"
#include "tallyra_api/gen/OrderHandlingResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/TransactionTemplateResponseSchema.h"

namespace tallyra::standin {

namespace {

using api::Json;
using api::OrderResponseSchema;

// Shared with the order details area, which reads and rewrites the same rows: delivery uid ->
// {"orderUid", "delivery"}. Both keys must be written each time, because a put replaces the whole
// row.
const QString kHandlingDeliveries = QStringLiteral("orderDeliveries");
const QString kHandlingTemplates = QStringLiteral("transactionTemplates");
// This table and the label table below serve as logs: rows are only added here, under a key made
// from the table's size plus one. Removing a row would make the next key collide with an existing
// one.
const QString kHandlingReservationMoves = QStringLiteral("reservationMoves");
const QString kHandlingCarrierLabels = QStringLiteral("profraktLabels");

// The order comes back as a copy, so a change to it lasts only once handlingKeep has stored it.
OrderResponseSchema handlingOrder(Call& call)
{
    const QString uid = call.path(QStringLiteral("orderUid"));
    // A demo order or a settled sale of the history goes into the orders table with its first change.
    return order_figures::requireOrder(call.store, call.path(QStringLiteral("storeUid")), uid, call.now());
}

// Stamps the caller's order as well as the stored one, so an answer built from the order
// afterwards shows the new time.
void handlingKeep(Call& call, OrderResponseSchema& order)
{
    order.lastModifiedAt = api::DateTime::fromQDateTime(call.now());
    call.store.table(order_figures::kOrders).put(order.orderUid, order.toJson());
}

// The delivery of the order with the uid, refused when it belongs to another order.
api::OrderDeliveryResponseSchema handlingDelivery(Call& call, const QString& orderUid, const QString& deliveryUid)
{
    // A missing delivery and one of another order give the same refusal. The delivery returned is
    // a copy; who changes it must put the row back.
    const Json* row = call.store.table(kHandlingDeliveries).find(deliveryUid);
    if (!row || QString::fromStdString(row->value("orderUid", std::string())) != orderUid)
        throw Refusal::notFound(refusalText("No delivery %1 on the order", deliveryUid));
    return api::OrderDeliveryResponseSchema::fromJson(row->at("delivery"));
}

// Changes the first handling with the uid and stops there. The order is stored only when a
// handling matched; otherwise the loop runs out and the call is refused with nothing written.
Answer updateOrderHandling(Call& call)
{
    OrderResponseSchema order = handlingOrder(call);
    const QString uid = call.path(QStringLiteral("handlingUid"));
    const QString state = textMember(call.body, "state");
    for (api::OrderHandlingResponseSchema& h : order.orderhandlings) {
        if (h.orderHandlingUid != uid)
            continue;
        h.state = api::handlingStateENUMFromJson(Json(state.toStdString()));
        h.lastModifiedAt = api::DateTime::fromQDateTime(call.now());
        h.lastModifiedBy = call.user ? call.user->displayName() : QString();
        // The order shows the state of the handling changed last. With two handlings, setting the
        // second one's state puts that state on the order whatever the first one's is.
        order.orderhandlingState = h.state;
        const api::OrderHandlingResponseSchema answer = h;
        handlingKeep(call, order);
        return recordAnswer(answer);
    }
    throw Refusal::notFound(refusalText("Order %1 has no handling %2", order.orderNumber, uid));
}

// The sent members over the answer's defaults; an object sent goes over the default object.
void handlingMergeSent(Json& base, const Json& sent)
{
    // Members the base does not know are dropped and a null keeps the default. Base {"a": {"x":
    // "", "y": ""}} with {"a": {"x": "1", "z": "2"}, "b": 3} sent becomes {"a": {"x": "1", "y":
    // ""}}. Where the base holds something other than an object, such as null, a sent object is
    // taken whole, with its own members unfiltered.
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        if (it->is_null() || !base.contains(it.key()))
            continue;
        if (it->is_object() && base[it.key()].is_object())
            handlingMergeSent(base[it.key()], *it);
        else
            base[it.key()] = *it;
    }
}

Answer createOrderDelivery(Call& call)
{
    // Only the order's uid is used below; the order itself is neither changed nor stored, but an
    // order that cannot be found is refused before a delivery exists.
    const OrderResponseSchema order = handlingOrder(call);
    // The client's uid of the delivery when it sent one: a uid in use is refused and books nothing.
    const QString sentUid = call.body.contains("deliveryUid") && call.body.at("deliveryUid").is_string()
        ? textMember(call.body, "deliveryUid")
        : QString();
    // The table is keyed by the delivery uid alone, so a uid in use on any order counts. Without
    // this check the put below would replace that other delivery.
    if (!sentUid.isEmpty() && call.store.table(kHandlingDeliveries).contains(sentUid))
        throw Refusal::duplicateUid(sentUid);
    api::OrderDeliveryResponseSchema d;
    // An empty uid in the body counts as not sent and gets a generated one.
    d.deliveryUid = sentUid.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : sentUid;
    d.createdAt = api::DateTime::fromQDateTime(call.now());
    d.lastModifiedAt = d.createdAt;
    d.createdBy = call.user ? call.user->displayName() : QString();
    d.lastModifiedBy = d.createdBy;
    d.deliveryState = api::DeliveryStateENUM::new_;
    if (call.body.contains("externalDeliveryReference") && call.body.at("externalDeliveryReference").is_string())
        d.externalDeliveryReference = textMember(call.body, "externalDeliveryReference");
    // The shipping or store-pickup part as sent.
    if (call.body.contains("shipping") && call.body.at("shipping").is_object()) {
        // Merging into the JSON of a default object gives fromJson every member, so a body with
        // just a few of them is enough. The part is created when the body holds the object, even
        // an empty one, and its presence is what later allows a carrier shipment.
        Json shipping = api::OrderDeliveryShippingResponseSchema{}.toJson();
        handlingMergeSent(shipping, call.body.at("shipping"));
        d.shipping = api::OrderDeliveryShippingResponseSchema::fromJson(shipping);
    }
    if (call.body.contains("storePickup") && call.body.at("storePickup").is_object()) {
        Json pickup = api::OrderDeliveryStorePickupResponseSchema{}.toJson();
        handlingMergeSent(pickup, call.body.at("storePickup"));
        d.storePickup = api::OrderDeliveryStorePickupResponseSchema::fromJson(pickup);
    }
    call.store.table(kHandlingDeliveries)
        .put(d.deliveryUid, Json{{"orderUid", order.orderUid.toStdString()}, {"delivery", d.toJson()}});
    return recordAnswer(d, 201);
}

// Hands a paid, reserved quantity of one line out into a delivery of its order; the line is
// delivered in the device's store.
Answer deliverOrderItem(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    const QString orderUid = call.path(QStringLiteral("orderUid"));
    // The order is looked up by uid alone, without the store in the path, because the handing-out
    // store need not be the one that sold it.
    auto order = order_figures::anyOrder(call.store, orderUid, call.now());
    if (!order)
        throw Refusal::notFound(refusalText("No order %1", orderUid));
    Q_UNUSED(storeUid);
    const QString deliveryUid = textMember(call.body, "deliveryUid");
    // Called for its refusal only: the line may go into a delivery of this same order and no
    // other.
    handlingDelivery(call, orderUid, deliveryUid);
    const qint64 quantity = call.body.value("quantityDelivered", qint64(0));
    const QString lineUid = call.path(QStringLiteral("orderItemUid"));
    for (api::OrderItemResponseSchema& line : order->items) {
        if (line.orderItemUid != lineUid)
            continue;
        // Payment is told by the receipt uid on the line. This comes before the quantity check, so
        // an unpaid line is refused as unpaid whatever quantity was sent.
        if (line.orderReceiptUid.isEmpty())
            throw Refusal::conflict(QStringLiteral("ErrNotPaid"),
                                    refusalText("%1 is not paid and cannot be delivered", line.name));
        // A missing quantity reads as 0 and is refused too. Quantities are in hundredths: with 300
        // reserved, 300 passes and 301 is refused, and the message says 3. The division is between
        // whole numbers, so 250 would read as 2.
        if (quantity <= 0 || quantity > line.quantityReserved)
            throw Refusal::conflict(QStringLiteral("ErrQuantityNotReserved"),
                                    refusalText("Only %1 of %2 is reserved", line.quantityReserved / 100, line.name));
        // The delivery and the sent serial number and warehouse go on the line before
        // books::handOut gets it, so the booking sees the new values. The order is stored once,
        // after the booking.
        line.deliveryUid = deliveryUid;
        if (call.body.contains("serialnumber") && call.body.at("serialnumber").is_string())
            line.serialnumber = textMember(call.body, "serialnumber");
        if (call.body.contains("warehouseUid") && call.body.at("warehouseUid").is_string())
            line.warehouseUid = textMember(call.body, "warehouseUid");
        // The goods leave the warehouse now.
        books::handOut(call.store, *order, line, quantity, call.now());
        handlingKeep(call, *order);
        return order_figures::orderAnswer(call.store, *order);
    }
    throw Refusal::notFound(refusalText("No line %1 on the order", lineUid));
}

// Each row is a purchase order with "items"; a line in it carries "purchaseOrderItemUid",
// "quantityReceived", "quantityReserved" and "reservations", the list of sales lines that wait for
// it or were served by it.
const QString kPurchaseOrdersTable = QStringLiteral("purchaseOrders");
// Rows are keyed by the sales order's uid. A row holds the lines still waiting for purchasing and
// is removed when its last line is taken.
const QString kPurchaseRequestOrders = QStringLiteral("purchaseRequestOrders");

// A missing key or a value that is no string reads as an empty text, so callers can compare
// without checking the key first.
QString jsonText(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// The purchase order holding the line with the uid; none when no order holds it.
Json* purchaseOrderOfLine(StandinStore& store, const QString& lineUid)
{
    // Searches every line of every purchase order. The items are walked in a copy, as value()
    // returns one, so a pointer to the line itself could not be handed out; the row is fetched
    // again with find to get one that can be changed. purchaseOrderLine then finds the line inside
    // it.
    for (const auto& [uid, row] : store.table(kPurchaseOrdersTable).rows())
        for (const Json& line : row.value("items", Json::array()))
            if (jsonText(line, "purchaseOrderItemUid") == lineUid)
                return store.table(kPurchaseOrdersTable).find(uid);
    return nullptr;
}

// The reference points into the order passed in and holds only while its list of items is not
// changed. An order without items is refused like one that lacks the line.
Json& purchaseOrderLine(Json& order, const QString& lineUid)
{
    for (Json& line : order["items"])
        if (jsonText(line, "purchaseOrderItemUid") == lineUid)
            return line;
    throw Refusal::notFound(refusalText("No purchase order line %1", lineUid));
}

// Adds up the whole list anew instead of adjusting the old figure, so the two cannot drift apart:
// entries of 200 and 100 give 300, an empty list gives 0. It has to run after each change to a
// line's reservations.
void sumReserved(Json& line)
{
    qint64 reserved = 0;
    for (const Json& r : line.value("reservations", Json::array()))
        reserved += r.value("quantity", qint64(0));
    line["quantityReserved"] = reserved;
}

// The reservation of the sales line on a purchase order line, when it has one.
std::optional<Json> purchaseOrderReservationOf(StandinStore& store, const QString& orderItemUid)
{
    // Stops at the first match. The entry is returned by value because the lists walked here are
    // temporary copies. Callers read it before releasing the line, since the release removes it.
    for (const auto& [uid, row] : store.table(kPurchaseOrdersTable).rows())
        for (const Json& line : row.value("items", Json::array()))
            for (const Json& r : line.value("reservations", Json::array()))
                if (jsonText(r, "orderItemUid") == orderItemUid)
                    return r;
    return std::nullopt;
}

// A sales line leaves every purchase order line it was reserved on.
void releaseFromPurchaseOrders(StandinStore& store, const QString& orderItemUid)
{
    // Works in two passes: the first notes which purchase orders list the sales line, each once
    // even when several of its lines do; the second changes those rows. This way no row is changed
    // while the table is being walked.
    Table& orders = store.table(kPurchaseOrdersTable);
    QStringList touched;
    for (const auto& [uid, row] : orders.rows())
        for (const Json& line : row.value("items", Json::array()))
            for (const Json& r : line.value("reservations", Json::array()))
                if (jsonText(r, "orderItemUid") == orderItemUid && !touched.contains(uid))
                    touched.append(uid);
    for (const QString& uid : touched) {
        Json* order = orders.find(uid);
        for (Json& line : (*order)["items"]) {
            // The lookup adds a null "reservations" to a line that had none, which is why code
            // that appends to the list first makes sure it is an array.
            Json& reservations = line["reservations"];
            if (!reservations.is_array())
                continue;
            // Removes every entry of the sales line, also when it is listed more than once, and
            // then brings the line's total up to date.
            reservations.erase(
                std::remove_if(reservations.begin(), reservations.end(),
                               [&](const Json& r) { return jsonText(r, "orderItemUid") == orderItemUid; }),
                reservations.end());
            sumReserved(line);
        }
    }
}

// The purchase order and line that brought a sales line's goods: the line it is reserved on
// (directly or through a receipt line) once that line has received goods.
std::optional<std::pair<QString, QString>> purchaseOrderLineHolding(StandinStore& store, const QString& orderItemUid)
{
    // Must be asked before releaseFromPurchaseOrders, which removes the very entry this looks for.
    // A line with reservations but nothing received yet does not count: its goods have not come,
    // so there is nothing to keep listed.
    for (const auto& [uid, row] : store.table(kPurchaseOrdersTable).rows())
        for (const Json& line : row.value("items", Json::array()))
            for (const Json& r : line.value("reservations", Json::array()))
                if (jsonText(r, "orderItemUid") == orderItemUid && line.value("quantityReceived", qint64(0)) > 0)
                    return std::pair{uid, jsonText(line, "purchaseOrderItemUid")};
    return std::nullopt;
}

// A request line reserved on something no longer waits for purchasing; its order leaves the
// requests with its last line. Answers the line's number and quantity when it was a request.
std::optional<std::pair<QString, qint64>> takeRequestLine(StandinStore& store, const QString& orderUid,
                                                          const QString& orderItemUid)
{
    Table& requests = store.table(kPurchaseRequestOrders);
    Json* order = requests.find(orderUid);
    if (!order)
        return std::nullopt;
    // A reference into the stored row: erasing from it changes the table directly, with no put
    // needed.
    Json& lines = (*order)["items"];
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        if (jsonText(*it, "orderItemUid") != orderItemUid)
            continue;
        // Copied out first, because the erase ends the line and the remove may end the whole row.
        // Nothing reads either of them afterwards.
        const std::pair<QString, qint64> taken{jsonText(*order, "orderNumber"),
                                               it->value("quantityOrdered", qint64(0))};
        lines.erase(it);
        if (lines.empty())
            requests.remove(orderUid);
        return taken;
    }
    return std::nullopt;
}

// The customer of a request order, found by the name the request shows.
std::optional<api::CustomerResponseSchema> requestCustomer(StandinStore& store, const QString& displayName)
{
    // A blank name would otherwise match a customer whose own names are all blank.
    if (displayName.trimmed().isEmpty())
        return std::nullopt;
    for (const auto& [uid, row] : store.table(QStringLiteral("customers")).rows()) {
        auto c = api::CustomerResponseSchema::fromJson(row);
        // A customer matches by display name or by first and last name together, even when the
        // display name differs from these. The first match in the table wins when several share a
        // name.
        const QString name = c.displayName.isEmpty() ? (c.firstname + u' ' + c.lastname).trimmed() : c.displayName;
        if (name == displayName || (c.firstname + u' ' + c.lastname).trimmed() == displayName)
            return c;
    }
    return std::nullopt;
}

// A request order as the order reads answer it: its lines wait for purchasing at the store's price.
api::OrderResponseSchema requestOrderOf(StandinStore& store, const Json& request)
{
    // Builds the order without storing it. It keeps the request's uid and number, so the order
    // that a read shows and the one stored by a later move are the same to the client.
    OrderResponseSchema o;
    o.orderUid = jsonText(request, "orderUid");
    o.orderNumber = jsonText(request, "orderNumber");
    o.storeUid = jsonText(request, "storeUid");
    o.storeName = jsonText(request, "storeName");
    o.type = api::OrderTypeENUM::order;
    o.systemOrigin = QStringLiteral("POS");
    o.orderState = api::orderOrderStateENUMFromJson(request.value("orderState", Json("OPEN")));
    o.settleState = api::orderSettleStateENUMFromJson(request.value("settleState", Json("NOT_STARTED")));
    o.deliveryState = api::OrderDeliveryStateENUM::notStarted;
    // A creation time that cannot be parsed leaves all three times at their defaults instead of
    // failing the read.
    if (const auto created = api::DateTime::parse(jsonText(request, "createdAt").toStdString())) {
        o.createdAt = *created;
        o.lastModifiedAt = *created;
        o.orderDate = *created;
    }
    const QString name = jsonText(request, "customerDisplayName");
    // Set before the customer is looked up, so an order whose customer is not found still shows
    // the name, just without a customer uid.
    o.customerAddress.displayName = name;
    if (const auto c = requestCustomer(store, name)) {
        o.customerUid = c->customerUid;
        o.customerAddress.firstname = c->firstname;
        o.customerAddress.lastname = c->lastname;
        o.customerAddress.mobile = c->mobile;
        o.customerAddress.email = c->email;
        o.customerAddress.address = c->address;
        o.customerAddress.postalCode = c->postalCode;
        o.customerAddress.city = c->city;
        o.customerAddress.countryCode = c->countryCode;
    }
    for (const Json& l : request.value("items", Json::array())) {
        api::OrderItemResponseSchema line;
        line.orderItemUid = jsonText(l, "orderItemUid");
        line.sortOrder = l.value("sortOrder", qint64(0));
        line.productUid = jsonText(l, "productUid");
        line.sku = jsonText(l, "sku");
        line.name = jsonText(l, "productName");
        line.note = jsonText(l, "note");
        line.quantityOrdered = l.value("quantityOrdered", qint64(0));
        line.productType = api::ProductTypeENUM::stock;
        line.reservationType = api::SalesReservationTypeENUM::requestPurchaseorder;
        line.allowDelivery = api::AllowDeliveryENUM::yes;
        // Prices are keyed by store and product with a slash between, so product "p7" in store
        // "s1" is looked up as "s1/p7". A product without a price there keeps the default amounts.
        const auto& prices = demoCatalogue().storePrices;
        if (const auto it = prices.constFind(o.storeUid + u'/' + line.productUid); it != prices.constEnd()) {
            line.itemPrice = it->value("price", qint64(0));
            line.originalItemPrice = line.itemPrice;
            line.itemCost = it->value("costPrice", qint64(0));
        }
        line.createdAt = o.createdAt;
        line.lastModifiedAt = o.createdAt;
        o.items.append(line);
    }
    // Has to come after the last line is added, as it works on the order's lines.
    order_figures::recomputeOrderLines(o);
    return o;
}

// Moves the named lines' reservations to the warehouse, the purchase order line or the receipt line
// with the uid; a repeated move changes nothing. On a purchase order line or one of its receipt lines
// each sales line shows in the line's reservations and its reserved quantity.
Answer updateSalesOrderReservations(Call& call)
{
    // Runs in three stages: the target is resolved, then every named line is checked, and only
    // then are lines moved one by one. Refusals belong in the first two stages, since a line
    // already moved is not put back when a later one fails.
    const QString targetUid = textMember(call.body, "uid");
    const QString type = textMember(call.body, "reservationType");
    const bool onPurchaseOrder = type == u"PURCHASEORDER";
    const bool onReceipt = type == u"PURCHASEORDER_CONFIRMED";
    if (!onPurchaseOrder && !onReceipt && type != u"WAREHOUSE")
        throw Refusal::badRequest(refusalText("reservationType: %1 is not a reservation move", type));
    const auto orders = call.body.find("orders");
    if (orders == call.body.end() || !orders->is_array())
        throw Refusal::badRequest(refusalText("orders: expected a list"));
    Json* purchaseOrder = nullptr;
    // On a receipt line the sales lines wait for that line's purchase order line.
    QString poLineUid = targetUid;
    if (onReceipt) {
        const Json* receiptLine = receiving::receivementLine(call.store, targetUid);
        if (!receiptLine)
            throw Refusal::notFound(refusalText("No receivement line %1", targetUid));
        // The sales line will be tied to the purchase order line behind the receipt line, so a
        // receipt line whose purchase order line is not kept cannot be a target.
        poLineUid = jsonText(*receiptLine, "purchaseOrderItemUid");
        purchaseOrder = purchaseOrderOfLine(call.store, poLineUid);
        if (!purchaseOrder)
            throw Refusal::notFound(refusalText("No purchase order line %1", poLineUid));
    }
    if (onPurchaseOrder) {
        purchaseOrder = purchaseOrderOfLine(call.store, targetUid);
        if (!purchaseOrder)
            throw Refusal::notFound(refusalText("No purchase order line %1", targetUid));
        // Checked for a direct move only. A move to a receipt line goes through without it, so
        // goods can still be assigned when their purchase order is already in status RECEIVED.
        const QString status = jsonText(*purchaseOrder, "status");
        if (status == u"RECEIVED" || status == u"CLOSED" || status == u"CANCELLED_BY_SUPPLIER")
            throw Refusal::conflict(QStringLiteral("ErrPurchaseOrderLocked"),
                                    refusalText("Nothing can be reserved on a purchase order in status %1", status));
    }
    // Every line is checked before anything moves.
    for (const Json& ref : *orders) {
        const QString orderUid = textMember(ref, "orderUid");
        const QString lineUid = textMember(ref, "orderItemUid");
        auto order = order_figures::anyOrder(call.store, orderUid, call.now());
        // A line may be known from an order, from a purchase request or from a reservation on a
        // purchase order; any one of these is enough. If one line of the call is known from none
        // of them, the whole call is refused with nothing moved.
        const bool onOrder = order && std::any_of(order->items.cbegin(), order->items.cend(), [&](const auto& l) {
                                 return l.orderItemUid == lineUid;
                             });
        bool requested = false;
        if (const Json* request = call.store.table(kPurchaseRequestOrders).find(orderUid))
            for (const Json& l : request->value("items", Json::array()))
                requested = requested || jsonText(l, "orderItemUid") == lineUid;
        const bool onPurchaseOrderLine = purchaseOrderReservationOf(call.store, lineUid).has_value();
        if (!onOrder && !requested && !onPurchaseOrderLine)
            throw Refusal::notFound(refusalText("No line %1 on order %2", lineUid, orderUid));
    }
    for (const Json& ref : *orders) {
        const QString orderUid = textMember(ref, "orderUid");
        const QString lineUid = textMember(ref, "orderItemUid");
        // A request order goes into the orders table with its first move, whole.
        if (!call.store.table(order_figures::kOrders).contains(orderUid))
            if (const Json* request = call.store.table(kPurchaseRequestOrders).find(orderUid))
                call.store.table(order_figures::kOrders).put(orderUid, requestOrderOf(call.store, *request).toJson());
        // Read before the releases below, because for a line known only from a purchase order this
        // entry is the sole source of its order number and quantity.
        const std::optional<Json> earlier = purchaseOrderReservationOf(call.store, lineUid);
        // A line whose goods came with a purchase order line and is moved to a warehouse stays
        // listed on that line as handled; one taken off before anything came is released.
        const auto broughtBy = type == u"WAREHOUSE" ? purchaseOrderLineHolding(call.store, lineUid) : std::nullopt;
        // Releasing everywhere first keeps a sales line from being listed twice. Repeating a move
        // of 200 to the same purchase order line takes the old entry off and adds it again, so its
        // reserved quantity stays 200 and does not become 400.
        releaseFromPurchaseOrders(call.store, lineUid);
        receiving::releaseFromReceivementLines(call.store, lineUid);
        // Taken only after the request was copied into the orders table above; done the other way
        // round, the stored order would lack this line.
        const auto request = takeRequestLine(call.store, orderUid, lineUid);
        // The request's values win over the earlier reservation's, and both give way below to the
        // order's own number and ordered quantity when the line is found there.
        QString orderNumber = request ? request->first : (earlier ? jsonText(*earlier, "orderNumber") : QString());
        qint64 quantity = request ? request->second : (earlier ? earlier->value("quantity", qint64(0)) : 0);
        // A demo order or a settled sale of the history goes into the orders table with its first move.
        auto order = order_figures::anyOrder(call.store, orderUid, call.now());
        if (order) {
            for (api::OrderItemResponseSchema& line : order->items) {
                if (line.orderItemUid != lineUid)
                    continue;
                orderNumber = order->orderNumber;
                quantity = line.quantityOrdered;
                if (onPurchaseOrder || onReceipt) {
                    // The details name the purchase order line for a receipt move too: poLineUid
                    // is the target itself in a direct move and the line behind the receipt line
                    // otherwise.
                    line.reservationType = onReceipt ? api::SalesReservationTypeENUM::purchaseorderConfirmed
                                                     : api::SalesReservationTypeENUM::purchaseorder;
                    api::SalesReservationPurchaseOrderSchema po;
                    po.purchaseOrderUid = jsonText(*purchaseOrder, "purchaseOrderUid");
                    po.purchaseOrderItemUid = poLineUid;
                    po.purchaseOrderNumber = jsonText(*purchaseOrder, "purchaseNumber");
                    po.quantityOrdered = line.quantityOrdered;
                    line.reservationDetails.purchaseOrder = po;
                } else {
                    // The uid is set before nameWarehouse, which gets the line with it. Dropping
                    // the purchase order details keeps a line in a warehouse from still pointing
                    // at its former purchase order.
                    line.warehouseUid = targetUid;
                    books::nameWarehouse(call.store, line);
                    line.reservationType = api::SalesReservationTypeENUM::warehouse;
                    line.reservationDetails.purchaseOrder.reset();
                }
            }
            handlingKeep(call, *order);
        }
        if (onPurchaseOrder) {
            Json& poLine = purchaseOrderLine(*purchaseOrder, targetUid);
            if (!poLine["reservations"].is_array())
                poLine["reservations"] = Json::array();
            poLine["reservations"].push_back(Json{{"orderUid", orderUid.toStdString()},
                                                  {"orderItemUid", lineUid.toStdString()},
                                                  {"orderNumber", orderNumber.toStdString()},
                                                  {"quantity", quantity},
                                                  {"reservationType", "PURCHASEORDER"}});
            sumReserved(poLine);
        }
        if (onReceipt) {
            // Looked up again for each sales line, after the releases have changed the receipt
            // lines. The entry goes on the receipt line alone; the purchase order is brought in
            // line by syncPurchaseOrder, which therefore has to come after it.
            Json* receiptLine = receiving::receivementLine(call.store, targetUid);
            (*receiptLine)["reservations"].push_back(Json{{"orderUid", orderUid.toStdString()},
                                                          {"orderItemUid", lineUid.toStdString()},
                                                          {"orderNumber", orderNumber.toStdString()},
                                                          {"quantity", quantity},
                                                          {"reservationType", "PURCHASEORDER_CONFIRMED"}});
            receiving::syncPurchaseOrder(call.store, jsonText(*purchaseOrder, "purchaseOrderUid"));
        }
        // The WAREHOUSE entry still counts in quantityReserved: 200 received and moved to a
        // warehouse stay 200 on the purchase order line. It is also what purchaseOrderLineHolding
        // finds on the next move, so a change from one warehouse to another keeps the line listed.
        if (broughtBy) {
            if (Json* po = call.store.table(kPurchaseOrdersTable).find(broughtBy->first)) {
                Json& poLine = purchaseOrderLine(*po, broughtBy->second);
                if (!poLine["reservations"].is_array())
                    poLine["reservations"] = Json::array();
                poLine["reservations"].push_back(Json{{"orderUid", orderUid.toStdString()},
                                                      {"orderItemUid", lineUid.toStdString()},
                                                      {"orderNumber", orderNumber.toStdString()},
                                                      {"quantity", quantity},
                                                      {"reservationType", "WAREHOUSE"}});
                sumReserved(poLine);
            }
        }
        // One row per moved line, each with the whole body: a first call naming two lines adds
        // move-1 and move-2 with the same content.
        Table& moves = call.store.table(kHandlingReservationMoves);
        moves.put(QStringLiteral("move-%1").arg(moves.size() + 1), call.body);
    }
    return emptyAnswer(200);
}

Answer getTransactionTemplate(Call& call)
{
    const QString uid = call.path(QStringLiteral("templateUid"));
    const auto found = call.store.table(kHandlingTemplates).get<api::TransactionTemplateResponseSchema>(uid);
    if (!found)
        throw Refusal::notFound(refusalText("No template %1", uid));
    return recordAnswer(*found);
}

// Books the carrier shipment of a delivery once; the label is printed with it.
Answer createProfraktDeliveryForOrder(Call& call)
{
    const OrderResponseSchema order = handlingOrder(call);
    const QString uid = call.path(QStringLiteral("deliveryUid"));
    api::OrderDeliveryResponseSchema d = handlingDelivery(call, order.orderUid, uid);
    if (!d.shipping)
        throw Refusal::conflict(QStringLiteral("ErrNoShipping"), refusalText("The delivery is not shipped"));
    // The stored shipping id is what makes a second booking a conflict, so it has to be written
    // back with the delivery below.
    if (d.shipping->shippingId)
        throw Refusal::conflict(QStringLiteral("ErrShipmentExists"),
                                refusalText("The delivery has a shipment already"));
    Table& labels = call.store.table(kHandlingCarrierLabels);
    // The number comes from the label count before this label is added. The first shipment gets
    // 70001 and label-1; after one reprint, which adds label-2, the next shipment gets 70003.
    // Numbers are therefore unique but may have gaps.
    d.shipping->shippingId = 70000 + labels.size() + 1;
    labels.put(QStringLiteral("label-%1").arg(labels.size() + 1), Json{{"deliveryUid", uid.toStdString()}});
    call.store.table(kHandlingDeliveries)
        .put(uid, Json{{"orderUid", order.orderUid.toStdString()}, {"delivery", d.toJson()}});
    return recordAnswer(d);
}

Answer printProfraktLabelForOrder(Call& call)
{
    const OrderResponseSchema order = handlingOrder(call);
    const QString uid = call.path(QStringLiteral("deliveryUid"));
    const api::OrderDeliveryResponseSchema d = handlingDelivery(call, order.orderUid, uid);
    // Printing needs the id that createProfraktDeliveryForOrder stored. Each print adds a label
    // row and leaves the delivery as it is, so a label can be printed as often as wanted.
    if (!d.shipping || !d.shipping->shippingId)
        throw Refusal::conflict(QStringLiteral("ErrNoShipment"), refusalText("The delivery has no shipment yet"));
    Table& labels = call.store.table(kHandlingCarrierLabels);
    labels.put(QStringLiteral("label-%1").arg(labels.size() + 1), Json{{"deliveryUid", uid.toStdString()}});
    return emptyAnswer(200);
}

// Lists the sales line on the purchase order line with its quantity.
void listOnPurchaseOrderLine(Json& poLine, const QString& orderUid, const QString& lineUid, const QString& orderNumber,
                             qint64 quantity, const char* type)
{
    // Does not look for an entry the sales line already has: callers release the line first, or it
    // would be counted twice. The type tells a line still waiting, PURCHASEORDER, from one whose
    // goods have come and were moved on, WAREHOUSE.
    if (!poLine["reservations"].is_array())
        poLine["reservations"] = Json::array();
    poLine["reservations"].push_back(Json{{"orderUid", orderUid.toStdString()},
                                          {"orderItemUid", lineUid.toStdString()},
                                          {"orderNumber", orderNumber.toStdString()},
                                          {"quantity", quantity},
                                          {"reservationType", type}});
    sumReserved(poLine);
}

} // namespace

std::optional<OrderResponseSchema> order_figures::requestDemoOrder(StandinStore& store, const QString& orderUid)
{
    // Only reads: the request stays a request until a line of it is reserved.
    if (const Json* request = store.table(kPurchaseRequestOrders).find(orderUid))
        return requestOrderOf(store, *request);
    return std::nullopt;
}

void order_figures::reserveOnPurchaseOrderLine(StandinStore& store, const OrderResponseSchema& order,
                                               api::OrderItemResponseSchema& line, const QString& purchaseOrderItemUid)
{
    // The purchase order's side is changed in the store at once, while the sales line is changed
    // only in the caller's object; the caller has to store the order, or the two sides disagree.
    Json* purchaseOrder = purchaseOrderOfLine(store, purchaseOrderItemUid);
    if (!purchaseOrder) {
        // A line of no purchase order the stand-in keeps: the sales line names it and no more.
        api::SalesReservationPurchaseOrderSchema po;
        po.purchaseOrderItemUid = purchaseOrderItemUid;
        po.quantityOrdered = line.quantityOrdered;
        line.reservationDetails.purchaseOrder = po;
        // Nothing is released on this path and the line keeps its reservation type.
        return;
    }
    // Checked before the releases, so a refused reservation leaves the line where it was reserved
    // before.
    const QString status = jsonText(*purchaseOrder, "status");
    if (status == u"RECEIVED" || status == u"CLOSED" || status == u"CANCELLED_BY_SUPPLIER")
        throw Refusal::conflict(QStringLiteral("ErrPurchaseOrderLocked"),
                                refusalText("Nothing can be reserved on a purchase order in status %1", status));
    releaseFromPurchaseOrders(store, line.orderItemUid);
    receiving::releaseFromReceivementLines(store, line.orderItemUid);
    // The number and quantity it answers are not needed here, as the order and line passed in have
    // them; the call is made to take the line off the waiting requests.
    takeRequestLine(store, order.orderUid, line.orderItemUid);
    // The table may have moved the purchase order while lines were released.
    purchaseOrder = purchaseOrderOfLine(store, purchaseOrderItemUid);
    line.reservationType = api::SalesReservationTypeENUM::purchaseorder;
    api::SalesReservationPurchaseOrderSchema po;
    po.purchaseOrderUid = jsonText(*purchaseOrder, "purchaseOrderUid");
    po.purchaseOrderItemUid = purchaseOrderItemUid;
    po.purchaseOrderNumber = jsonText(*purchaseOrder, "purchaseNumber");
    po.quantityOrdered = line.quantityOrdered;
    line.reservationDetails.purchaseOrder = po;
    listOnPurchaseOrderLine(purchaseOrderLine(*purchaseOrder, purchaseOrderItemUid), order.orderUid, line.orderItemUid,
                            order.orderNumber, line.quantityOrdered, "PURCHASEORDER");
}

void order_figures::releaseFromPurchase(StandinStore& store, const OrderResponseSchema& order,
                                        const api::OrderItemResponseSchema& line, bool lineGoes)
{
    // Has to be read before the two releases. With lineGoes set, nothing is listed again and the
    // line disappears from purchasing altogether; otherwise a line whose goods were received is
    // put back below as handled.
    const auto broughtBy = lineGoes ? std::nullopt : purchaseOrderLineHolding(store, line.orderItemUid);
    releaseFromPurchaseOrders(store, line.orderItemUid);
    receiving::releaseFromReceivementLines(store, line.orderItemUid);
    if (!broughtBy)
        return;
    // The quantity is the line's ordered quantity at this moment, not that of the released entry:
    // a line changed from 200 to 300 is listed again with 300.
    if (Json* po = store.table(kPurchaseOrdersTable).find(broughtBy->first))
        listOnPurchaseOrderLine(purchaseOrderLine(*po, broughtBy->second), order.orderUid, line.orderItemUid,
                                order.orderNumber, line.quantityOrdered, "WAREHOUSE");
}

// The order_figures functions above are no operations: they stand outside the unnamed namespace so
// that other areas can call them directly.
void registerOrderHandlingArea(Operations& operations)
{
    operations.add(QStringLiteral("updateOrderHandling"), updateOrderHandling);
    operations.add(QStringLiteral("createOrderDelivery"), createOrderDelivery);
    operations.add(QStringLiteral("deliverOrderItem"), deliverOrderItem);
    operations.add(QStringLiteral("updateSalesOrderReservations"), updateSalesOrderReservations);
    operations.add(QStringLiteral("getTransactionTemplate"), getTransactionTemplate);
    operations.add(QStringLiteral("createProfraktDeliveryForOrder"), createProfraktDeliveryForOrder);
    operations.add(QStringLiteral("printProfraktLabelForOrder"), printProfraktLabelForOrder);
}

} // namespace tallyra::standin
