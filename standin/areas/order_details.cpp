/*
 * Serves the reads and changes behind an order's detail view, and keeps the order's history.
 * Operations that need the order resolve it first through order_figures, so an order that cannot
 * be found is refused before anything else happens. A delivery change is built on a copy of the
 * stored delivery, written back whole, and only then noted in the history table through record,
 * which is also open to other areas. Reading the history puts a creation entry made from the order
 * itself in front of the recorded rows.
 */
#include "standin/areas/order_details.h"

#include <QUuid>

#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/areas/deliveries.h"
#include "standin/areas/orders.h"
#include "standin/call.h"
#include "standin/server.h"
#include "tallyra_api/gen/OrderDeliveryResponseSchema.h"
#include "tallyra_api/gen/OrderHistoryListResponse.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/ReceiptListResponse.h"
#include "tallyra_api/gen/TillResponseSchema.h"

// What the order details read and change: one order's receipts in every store, a line's note,
// a delivery's agreed dates, the order's history and the till an order is open on.
namespace tallyra::standin {

namespace {

using api::OrderResponseSchema;

// Rows: entry uid -> {"orderUid", "entry"}; the deliveries' table is the deliveries area's.
const QString kDetailsHistory = QStringLiteral("orderHistory");
// Rows: delivery uid -> {"orderUid", "delivery"}. The order handling area writes the same table in
// the same shape, and both read "delivery" with at(), which throws when the key is missing, so a
// row must be written with both keys.
const QString kDetailsDeliveries = QStringLiteral("orderDeliveries");

QString detailsText(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Gives a copy of the order; changing it changes nothing in the store.
OrderResponseSchema detailsStoreOrder(Call& call)
{
    return order_figures::requireOrder(call.store, call.path(QStringLiteral("storeUid")),
                                       call.path(QStringLiteral("orderUid")), call.now());
}

// A date-time, or a date alone as midnight UTC (what date-only fields send).
std::optional<api::DateTime> detailsDate(const Json& value)
{
    // A null or any other non-string clears the date: the caller assigns the empty result over the
    // old value. A string that parses neither as it is nor with the midnight suffix is refused.
    if (!value.is_string())
        return std::nullopt;
    const std::string text = value.get<std::string>();
    if (auto parsed = api::DateTime::parse(text))
        return parsed;
    if (auto parsed = api::DateTime::parse(text + "T00:00:00Z"))
        return parsed;
    throw Refusal::badRequest(refusalText("expected a date"));
}

QString detailsUser(const Call& call) { return call.user ? call.user->displayName() : QString(); }

Answer listOrderReceiptsOnOrder(Call& call)
{
    // No order is looked up here and the store in the path is not read; receiptsOfOrder alone
    // decides what is listed.
    const QString orderUid = call.path(QStringLiteral("orderUid"));
    api::ReceiptListResponse answer;
    answer.items = order_figures::receiptsOfOrder(call.store, orderUid, call.now());
    answer.paging.pageNumber = 1;
    // All receipts go on one page: three receipts give page size 3 and total 3. With none the page
    // size is still 1, so it never becomes 0.
    answer.paging.pageSize = std::max<qint64>(answer.items.size(), 1);
    answer.paging.totalCount = answer.items.size();
    return recordAnswer(answer);
}

// Only the note of the line; the whole order comes back.
// What the body sends of the agreed dates, the delivery address and the state; the delivery comes back.
Answer updateOrderDelivery(Call& call)
{
    const OrderResponseSchema order = detailsStoreOrder(call);
    const QString deliveryUid = call.path(QStringLiteral("deliveryUid"));
    Table& table = call.store.table(kDetailsDeliveries);
    // A delivery of another order is refused just like a missing one. All changes below are made
    // on the parsed copy, so a refusal on the way leaves the stored row as it was.
    const Json* row = table.find(deliveryUid);
    if (!row || detailsText(*row, "orderUid") != order.orderUid)
        throw Refusal::notFound(refusalText("No delivery %1 on the order", deliveryUid));
    auto delivery = api::OrderDeliveryResponseSchema::fromJson(row->at("delivery"));
    const Json& body = call.body;
    QString changed;
    // The key's presence is what counts here, not its value: a null sent for agreedDeliveryDate
    // clears the date and is still recorded as a change, while a body without the key leaves the
    // date alone.
    if (const auto s = body.find("shipping"); s != body.end() && s->is_object() && s->contains("agreedDeliveryDate")) {
        if (!delivery.shipping)
            delivery.shipping = api::OrderDeliveryShippingResponseSchema{};
        const Json& date = s->at("agreedDeliveryDate");
        delivery.shipping->agreedDeliveryDate = detailsDate(date);
        changed = QStringLiteral("Agreed delivery date changed");
    }
    if (const auto p = body.find("storePickup"); p != body.end() && p->is_object() && p->contains("agreedPickupDate")) {
        // Unlike shipping, a missing store pickup part is not created: a pickup date cannot turn a
        // delivery into a pickup.
        if (!delivery.storePickup)
            throw Refusal::badRequest(refusalText("storePickup: the delivery is no store pickup"));
        const Json& date = p->at("agreedPickupDate");
        delivery.storePickup->agreedPickupDate = detailsDate(date);
        changed = QStringLiteral("Agreed pickup date changed");
    }
    // The sale's customer address as the delivery address, and the delivery's state.
    if (const auto s = body.find("shipping"); s != body.end() && s->is_object()) {
        // An agreed-date change sends the shipping record with an empty address: only sent values count.
        if (const auto address = s->find("deliveryAddress"); address != s->end() && address->is_object()) {
            // Taken from the delivery after the agreed date was set, so rebuilding the shipping
            // part from this JSON keeps that date. The address is merged member by member: a
            // stored city and postal code with only a new city sent keep the postal code.
            Json shipping = delivery.shipping ? delivery.shipping->toJson() : Json::object();
            Json merged = shipping.value("deliveryAddress", Json::object());
            bool sent = false;
            for (const auto& [key, value] : address->items())
                if (!value.is_null() && !(value.is_string() && value.get<std::string>().empty())) {
                    merged[key] = value;
                    sent = true;
                }
            // An address of nothing but nulls and empty strings leaves the shipping part
            // untouched.
            if (sent) {
                shipping["deliveryAddress"] = merged;
                delivery.shipping = api::OrderDeliveryShippingResponseSchema::fromJson(shipping);
            }
        }
    }
    // The expected date, the provider, method and timeslot and the tracking number, each only when sent.
    if (const auto s = body.find("shipping"); s != body.end() && s->is_object()) {
        if (!delivery.shipping)
            delivery.shipping = api::OrderDeliveryShippingResponseSchema{};
        if (s->contains("expectedDeliveryDate"))
            delivery.shipping->expectedDeliveryDate = detailsDate(s->at("expectedDeliveryDate"));
        // An empty string counts as sent here and clears the field, unlike in the address above.
        const auto text = [&](const char* key, QString& field) {
            if (const auto v = s->find(key); v != s->end() && v->is_string())
                field = QString::fromStdString(v->get<std::string>());
        };
        text("deliveryProviderUid", delivery.shipping->deliveryProviderUid);
        text("deliveryProviderMethodUid", delivery.shipping->deliveryProviderMethodUid);
        text("trackingNumber", delivery.shipping->trackingNumber);
        // The uid has to be set before the lookup, which reads it back from the delivery. An
        // unknown slot keeps its uid but gets an empty name, so the name of an earlier slot never
        // stays behind.
        if (const auto v = s->find("deliveryProviderMethodTimeslotUid"); v != s->end() && v->is_string()) {
            delivery.shipping->deliveryProviderMethodTimeslotUid = QString::fromStdString(v->get<std::string>());
            // The slot's name from the deliveries area's timeslots; none for an empty uid.
            const Json* slot = call.store.table(QStringLiteral("deliveryTimeslots"))
                                   .find(delivery.shipping->deliveryProviderMethodTimeslotUid);
            delivery.shipping->timeslot.name = slot ? detailsText(slot->at("timeslot"), "name") : QString();
        }
    }
    if (const auto it = body.find("externalDeliveryReference"); it != body.end() && it->is_string())
        delivery.externalDeliveryReference = QString::fromStdString(it->get<std::string>());
    if (const auto it = body.find("deliveryState"); it != body.end() && it->is_string())
        delivery.deliveryState = api::deliveryStateENUMFromJson(*it);
    delivery.lastModifiedAt = api::DateTime::fromQDateTime(call.now());
    // The row is replaced whole. It is written before fillLines runs, so what that adds to the
    // answer is not stored with the delivery.
    table.put(deliveryUid, Json{{"orderUid", order.orderUid.toStdString()}, {"delivery", delivery.toJson()}});
    // Only an agreed date change leaves a history entry; address, provider, tracking or state
    // changes do not.
    if (!changed.isEmpty())
        order_details_figures::record(call.store, order.orderUid, api::OrderHistoryEventTypeENUM::delivery,
                                      detailsUser(call), changed, call.now());
    // Answered as it is read: the lines that go with it stay.
    delivery_figures::fillLines(call.store, order.orderUid, delivery);
    return recordAnswer(delivery);
}

// The creation, then what the stand-in recorded, oldest first.
Answer getOrderHistory(Call& call)
{
    const OrderResponseSchema order = detailsStoreOrder(call);
    api::OrderHistoryListResponse answer;
    // This entry is made anew on each read and never stored, so an order without recorded rows
    // still has a history of one entry.
    api::OrderHistoryEntryResponseSchema created;
    created.occurredAt = order.createdAt;
    created.type = api::OrderHistoryEventTypeENUM::created;
    created.tenantUserDisplayName = order.tenantUserDisplayName;
    created.text = QStringLiteral("Order %1 created").arg(order.orderNumber);
    answer.items.append(created);
    QList<api::OrderHistoryEntryResponseSchema> recorded;
    for (const auto& [uid, row] : call.store.table(kDetailsHistory).rows())
        if (detailsText(row, "orderUid") == order.orderUid)
            recorded.append(api::OrderHistoryEntryResponseSchema::fromJson(row.at("entry")));
    // The rows are keyed by random uids, so their order is not relied on. Entries of the same
    // moment keep the order in which the table gave them.
    std::stable_sort(recorded.begin(), recorded.end(),
                     [](const auto& a, const auto& b) { return a.occurredAt < b.occurredAt; });
    answer.items.append(recorded);
    return recordAnswer(answer);
}

Answer getTill(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    const QString tillUid = call.path(QStringLiteral("tillUid"));
    if (call.user && !call.user->hasStore(storeUid))
        throw Refusal::forbidden(refusalText("You have no role in the store"));
    // A till of another store gets the same refusal as an unknown one.
    const StandinTill* till = call.store.till(tillUid);
    if (!till || till->storeUid != storeUid)
        throw Refusal::notFound(refusalText("No till %1 in the store", tillUid));
    // The last open order is worked out for each call and put on a copy, so the stored till does
    // not change.
    api::TillResponseSchema answer = till->till;
    std::tie(answer.lastOrderUid, answer.lastOrderNumber) = order_figures::lastOpenOrder(call.store, tillUid);
    return recordAnswer(answer);
}

} // namespace

// The caller gives the moment, so an entry can carry the same time as the change it describes.
// Each entry gets a fresh uid, so none replaces another; calling this twice records the event
// twice.
void order_details_figures::record(StandinStore& store, const QString& orderUid, api::OrderHistoryEventTypeENUM type,
                                   const QString& user, const QString& text, const QDateTime& at)
{
    api::OrderHistoryEntryResponseSchema entry;
    entry.occurredAt = api::DateTime::fromQDateTime(at);
    entry.type = type;
    entry.tenantUserDisplayName = user;
    entry.text = text;
    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    store.table(kDetailsHistory).put(uid, Json{{"orderUid", orderUid.toStdString()}, {"entry", entry.toJson()}});
}

void registerOrderDetailsArea(Operations& operations)
{
    operations.add(QStringLiteral("listOrderReceiptsOnOrder"), listOrderReceiptsOnOrder);
    operations.add(QStringLiteral("updateOrderDelivery"), updateOrderDelivery);
    operations.add(QStringLiteral("getOrderHistory"), getOrderHistory);
    operations.add(QStringLiteral("getTill"), getTill);
}

} // namespace tallyra::standin
