/*
 * Answers the operations on order deliveries, packing lists, delivery providers, delivery options
 * and timeslots. A delivery row holds its order's uid beside the delivery's JSON, so the handlers
 * join the two: deliveryOrder finds the order, and the order's items are matched to a delivery by
 * deliveryUid. Handlers addressed by an order call requireOrder before they read their rows, while
 * the others go by the tables, the path or the body alone. Answers are built afresh for each call
 * from copies of the rows, either as typed records or as JSON put together by hand. One helper,
 * fillLines, is offered outside the file through delivery_figures.
 */
#include "standin/areas/deliveries.h"
#include "standin/areas/areas.h"

#include <nlohmann/json.hpp>

#include "standin/areas/orders.h"
#include "standin/areas/product_info.h"
#include "standin/call.h"
#include "standin/paging.h"
#include "standin/pdf.h"
#include "standin/server.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/DeliveryProviderListResponse.h"
#include "tallyra_api/gen/DeliveryProviderMethodListResponse.h"
#include "tallyra_api/gen/DeliveryProviderMethodTimeslotAvailableListResponse.h"
#include "tallyra_api/gen/DeliveryProviderMethodTimeslotListResponse.h"
#include "tallyra_api/gen/DeliverySearchListResponse.h"
#include "tallyra_api/gen/OrderDeliveryListResponse.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

// Deliveries of orders and the tenant's delivery providers with their methods.
namespace tallyra::standin {

namespace {

// Rows: delivery uid -> {"orderUid", "delivery"}; provider uid -> the provider; method uid ->
// {"deliveryProviderUid", "method"}.
const QString kOrderDeliveries = QStringLiteral("orderDeliveries");
const QString kProviders = QStringLiteral("deliveryProviders");
const QString kProviderMethods = QStringLiteral("deliveryProviderMethods");

// A missing key, a null and a non-string all read as an empty text. A value that is not an object
// does so too, since find() then gives end(), so callers need no check of their own.
QString deliveryText(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Describes a list that is sent whole as page 1. The page size follows the count but never drops
// to zero: 3 items give size 3 and total 3, no items give size 1 and total 0.
template <class Item>
api::Paging deliveryWholeList(const QList<Item>& items)
{
    api::Paging paging;
    paging.pageNumber = 1;
    paging.pageSize = std::max<qint64>(items.size(), 1);
    paging.totalCount = items.size();
    return paging;
}

Answer listDeliveriesForOrder(Call& call)
{
    const QString orderUid = call.path(QStringLiteral("orderUid"));
    order_figures::requireOrder(call.store, call.path(QStringLiteral("storeUid")), orderUid, call.now());
    api::OrderDeliveryListResponse answer;
    // The deliveries go out as stored. Unlike getOrderDelivery, this list does not fill in missing
    // order lines.
    for (const auto& [uid, row] : call.store.table(kOrderDeliveries).rows())
        if (deliveryText(row, "orderUid") == orderUid)
            answer.items.append(api::OrderDeliveryResponseSchema::fromJson(row.at("delivery")));
    answer.paging = deliveryWholeList(answer.items);
    return recordAnswer(answer);
}

std::optional<api::OrderResponseSchema> deliveryOrder(StandinStore& store, const QString& orderUid);

// One delivery of the order, with the order's lines on it.
Answer getOrderDelivery(Call& call)
{
    const QString orderUid = call.path(QStringLiteral("orderUid"));
    order_figures::requireOrder(call.store, call.path(QStringLiteral("storeUid")), orderUid, call.now());
    const QString deliveryUid = call.path(QStringLiteral("deliveryUid"));
    const Json* row = call.store.table(kOrderDeliveries).find(deliveryUid);
    // A delivery that belongs to another order is refused just like one that does not exist, so
    // the two uids in the path must fit together.
    if (!row || deliveryText(*row, "orderUid") != orderUid)
        throw Refusal::notFound(refusalText("No delivery %1 on the order", deliveryUid));
    auto delivery = api::OrderDeliveryResponseSchema::fromJson(row->at("delivery"));
    // Works on the decoded copy, so the lines added here appear in the answer but not in the
    // stored row.
    delivery_figures::fillLines(call.store, orderUid, delivery);
    return recordAnswer(delivery);
}

Answer listDeliveryProviders(Call& call)
{
    QList<api::DeliveryProviderResponseSchema> providers;
    for (const auto& [uid, row] : call.store.table(kProviders).rows())
        providers.append(api::DeliveryProviderResponseSchema::fromJson(row));
    // The size passed is the number of providers, at least 1, so that an empty table does not lead
    // to a page size of zero.
    const PageRequest request = PageRequest::read(call.query(), {}, std::max<qint64>(providers.size(), 1));
    auto [items, paging] = pageOf(providers, request, SortKeys<api::DeliveryProviderResponseSchema>{});
    api::DeliveryProviderListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

Answer listDeliveryProviderMethods(Call& call)
{
    const QString providerUid = call.path(QStringLiteral("deliveryProviderUid"));
    // An unknown provider is refused, which sets it apart from a known provider without methods,
    // whose answer is an empty list.
    if (!call.store.table(kProviders).contains(providerUid))
        throw Refusal::notFound(refusalText("No delivery provider %1", providerUid));
    api::DeliveryProviderMethodListResponse answer;
    for (const auto& [uid, row] : call.store.table(kProviderMethods).rows())
        if (deliveryText(row, "deliveryProviderUid") == providerUid)
            answer.items.append(api::DeliveryProviderMethodResponseSchema::fromJson(row.at("method")));
    answer.paging = deliveryWholeList(answer.items);
    return recordAnswer(answer);
}

// Tries three sources in turn and returns the first hit. The stored order comes first, so it wins
// over a demo order with the same uid. Callers must handle an empty result when none of them knows
// the uid.
std::optional<api::OrderResponseSchema> deliveryOrder(StandinStore& store, const QString& orderUid)
{
    if (auto order = store.table(order_figures::kOrders).get<api::OrderResponseSchema>(orderUid))
        return order;
    if (auto demo = order_figures::searchDemoOrder(store, orderUid))
        return demo;
    return order_figures::deliveryDemoOrder(store, orderUid);
}

// The texts of a list in the body; none when the key is absent or null.
std::optional<QStringList> deliveryCriterion(const Json& body, const char* key)
{
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    if (!it->is_array())
        throw Refusal::badRequest(refusalText("%1: expected a list", QString::fromLatin1(key)));
    QStringList out;
    // Elements that are not strings are left out without a refusal: ["A", 5] gives one text.
    for (const Json& v : *it)
        if (v.is_string())
            out << QString::fromStdString(v.get<std::string>());
    return out;
}

// An empty or absent list restricts nothing.
bool deliveryAllows(const std::optional<QStringList>& list, const QString& value)
{
    return !list || list->isEmpty() || list->contains(value);
}

// No range, or the value's day inside it (either end may be open); days as "yyyy-MM-dd".
bool deliveryInRange(const Json& ranges, const char* key, const Json& holder, const char* field)
{
    const auto range = ranges.find(key);
    if (range == ranges.end() || !range->is_object())
        return true;
    // Ten characters keep the day and cut the time, so a value late on the last day is still
    // inside. Days written with year, month and day in fixed width sort as text just as they do in
    // the calendar, which is why plain comparison is enough.
    const QString from = deliveryText(*range, "from").left(10);
    const QString to = deliveryText(*range, "to").left(10);
    if (from.isEmpty() && to.isEmpty())
        return true;
    const QString day = deliveryText(holder, field).left(10);
    // Once a range has at least one end, a delivery without that date falls outside it.
    if (day.isEmpty())
        return false;
    return (from.isEmpty() || day >= from) && (to.isEmpty() || day <= to);
}

// The search over the deliveries of every store: states, stores, providers with their methods
// (an empty method list matches none of the provider's), the order's states and settle state, the
// kind and its date ranges, and the text in the order number, the customer and the address.
Answer searchForDeliveries(Call& call)
{
    const Json& body = call.body;
    // One search covers one kind only. A storePickup object in the body selects pickups, even if a
    // shipping object is sent as well; otherwise the search is for shipped deliveries, also when
    // the body names neither.
    const bool pickups = body.contains("storePickup") && body.at("storePickup").is_object();
    // Without an object for the kind, the ranges are empty and no date restricts the search.
    const Json ranges = pickups
        ? body.at("storePickup")
        : (body.contains("shipping") && body.at("shipping").is_object() ? body.at("shipping") : Json::object());
    const auto states = deliveryCriterion(body, "deliveryStates");
    const auto storeUids = deliveryCriterion(body, "storeUids");
    const auto orderStates = deliveryCriterion(body, "orderOrderStates");
    const auto settleStates = deliveryCriterion(body, "orderSettleStates");
    const QString text = deliveryText(body, "query").trimmed();
    QList<api::DeliverySearchResponseSchema> found;
    for (const auto& [uid, row] : call.store.table(kOrderDeliveries).rows()) {
        const Json& d = row.at("delivery");
        const auto order = deliveryOrder(call.store, deliveryText(row, "orderUid"));
        // The store, the states and the searched texts come from the order, so a delivery whose
        // order cannot be found is left out.
        if (!order)
            continue;
        // The order's states are compared in their JSON form, as texts like those in the body's
        // lists.
        const Json orderJson = order->toJson();
        const bool isPickup = d.contains("storePickup") && d.at("storePickup").is_object();
        if (isPickup != pickups || !deliveryAllows(states, deliveryText(d, "deliveryState"))
            || !deliveryAllows(storeUids, order->storeUid)
            || !deliveryAllows(orderStates, deliveryText(orderJson, "orderState"))
            || !deliveryAllows(settleStates, deliveryText(orderJson, "settleState")))
            continue;
        // An empty object stands in when there is no shipping part, so that the reads further down
        // give empty texts.
        const Json shipping =
            d.contains("shipping") && d.at("shipping").is_object() ? d.at("shipping") : Json::object();
        if (!pickups) {
            if (const auto providers = body.find("deliveryProviders");
                providers != body.end() && providers->is_array()) {
                // A match needs the provider and one of the methods listed under it. Because this
                // starts as false, an empty deliveryProviders array finds nothing, whereas leaving
                // the key out restricts nothing.
                bool matches = false;
                for (const Json& p : *providers)
                    if (deliveryText(p, "uid") == deliveryText(shipping, "deliveryProviderUid"))
                        for (const Json& m : p.value("deliveryProviderMethodUids", Json::array()))
                            matches = matches
                                || (m.is_string()
                                    && QString::fromStdString(m.get<std::string>())
                                        == deliveryText(shipping, "deliveryProviderMethodUid"));
                if (!matches)
                    continue;
            }
            if (!deliveryInRange(ranges, "earliest", shipping, "earliestDeliveryDate")
                || !deliveryInRange(ranges, "expected", shipping, "expectedDeliveryDate")
                || !deliveryInRange(ranges, "agreed", shipping, "agreedDeliveryDate"))
                continue;
        } else {
            // Pickups have a latest date where shipped deliveries have an expected one, so the two
            // kinds check different ranges.
            const Json& pickup = d.at("storePickup");
            if (!deliveryInRange(ranges, "earliest", pickup, "earliestPickupDate")
                || !deliveryInRange(ranges, "agreed", pickup, "agreedPickupDate")
                || !deliveryInRange(ranges, "latest", pickup, "latestPickupDate"))
                continue;
        }
        // The text is sought as one piece, not word by word, and the line breaks keep it from
        // matching across two fields. A delivery without a shipping part can only be found by the
        // order number or the customer's name.
        if (!text.isEmpty()) {
            const Json address = shipping.value("deliveryAddress", Json::object());
            const QString haystack =
                QStringList{order->orderNumber, order->customerAddress.displayName,
                            deliveryText(address, "displayName"),
                            deliveryText(address, "firstname") + u' ' + deliveryText(address, "lastname")}
                    .join(u'\n');
            if (!haystack.contains(text, Qt::CaseInsensitive))
                continue;
        }
        // The additions for the search answer go onto a copy, as d refers to the stored row.
        Json j = d;
        j["deliveryType"] = isPickup ? "STORE_PICKUP" : "SHIPPING";
        // The search row's older timeslot member, from the shipping part.
        j["timeslot"] = Json{{"deliveryProviderMethodTimeslotUid",
                              deliveryText(shipping, "deliveryProviderMethodTimeslotUid").toStdString()},
                             {"name", deliveryText(shipping.value("timeslot", Json::object()), "name").toStdString()}};
        // Two lists are gathered in one pass: the lines on this delivery and all lines of the
        // order. For an order of three lines with two on this delivery, orderItems gets two and
        // order.orderItems gets three.
        Json lines = Json::array();
        Json orderLines = Json::array();
        for (const auto& item : order->items) {
            if (item.deliveryUid == deliveryText(d, "deliveryUid"))
                lines.push_back(item.toJson());
            orderLines.push_back(item.toJson());
        }
        j["orderItems"] = lines;
        j["order"] = Json{{"orderUid", order->orderUid.toStdString()},
                          {"orderNumber", order->orderNumber.toStdString()},
                          {"settleState", orderJson.at("settleState")},
                          {"voucherNumber", order->voucherNumber.toStdString()},
                          {"storeUid", order->storeUid.toStdString()},
                          {"storeName", order->storeName.toStdString()},
                          {"orderItems", orderLines}};
        found.append(api::DeliverySearchResponseSchema::fromJson(j));
    }
    // A missing date becomes an empty text, which compares as less than any day.
    const auto dayOf = [](const std::optional<api::DateTime>& v) {
        return v ? QString::fromStdString(v->toDateOnlyString()) : QString();
    };
    // The outer lambdas hold their own copy of dayOf, so the comparators do not depend on the
    // local variable.
    SortKeys<api::DeliverySearchResponseSchema> keys{
        {QStringLiteral("expectedDate"),
         [dayOf](const auto& a, const auto& b) {
             const auto day = [&](const auto& r) {
                 // A row without a shipping part has no expected date, so such rows compare as
                 // equal under this key.
                 return r.shipping ? dayOf(r.shipping->expectedDeliveryDate) : QString();
             };
             return day(a) < day(b);
         }},
        {QStringLiteral("agreedDate"), [dayOf](const auto& a, const auto& b) {
             const auto day = [&](const auto& r) {
                 // The pickup date takes precedence, and the shipping date is used only when there
                 // is no pickup part.
                 if (r.storePickup)
                     return dayOf(r.storePickup->agreedPickupDate);
                 return r.shipping ? dayOf(r.shipping->agreedDeliveryDate) : QString();
             };
             return day(a) < day(b);
         }}};
    // The size passed here is a fixed 30, not the number of hits as in the provider list.
    const PageRequest page = PageRequest::read(call.query(), sortKeyNames(keys), 30);
    auto [items, paging] = pageOf(found, page, keys);
    api::DeliverySearchListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

// Gives the text lines of one delivery's packing list: a title, the address if it is shipped, and
// its items. An unknown delivery is refused, which both download handlers rely on.
QStringList packingListLines(StandinStore& store, const QString& deliveryUid)
{
    const Json* row = store.table(kOrderDeliveries).find(deliveryUid);
    if (!row)
        throw Refusal::notFound(refusalText("No delivery %1", deliveryUid));
    const auto delivery = api::OrderDeliveryResponseSchema::fromJson(row->at("delivery"));
    const auto order = deliveryOrder(store, deliveryText(*row, "orderUid"));
    // If the order cannot be found, the title has no number and no items follow, but the list is
    // still made.
    QStringList lines{QStringLiteral("Pakkliste ordre %1").arg(order ? order->orderNumber : QString())};
    if (delivery.shipping)
        lines << delivery.shipping->deliveryAddress.displayName << delivery.shipping->deliveryAddress.address;
    // Only the items assigned to this delivery are printed. Quantities are held in hundredths, so
    // 300 is printed as "3 x" and the name.
    if (order)
        for (const auto& item : order->items)
            if (item.deliveryUid == deliveryUid)
                lines << QStringLiteral("%1 x %2").arg(item.quantityOrdered / 100).arg(item.name);
    // The empty last line separates one list from the next when several are joined in one PDF.
    lines << QString();
    return lines;
}

Answer packingListAnswer(const QStringList& lines, const QString& name)
{
    api::Base64EncodedFileContentSchema file;
    // The PDF travels inside a JSON answer and therefore has to be text. Base64 is plain ASCII, so
    // reading it as Latin-1 loses nothing.
    file.content = QString::fromLatin1(simplePdf(lines).toBase64());
    file.contentType = QStringLiteral("application/pdf");
    file.filename = name;
    return recordAnswer(file);
}

Answer downloadPackingListForDelivery(Call& call)
{
    order_figures::requireOrder(call.store, call.path(QStringLiteral("storeUid")),
                                call.path(QStringLiteral("orderUid")), call.now());
    const QString uid = call.path(QStringLiteral("deliveryUid"));
    // A missing row is not refused here, because packingListLines refuses the same uid while the
    // answer is being built. The uid therefore ends up in the file name only when the row exists
    // but its order cannot be found.
    const Json* row = call.store.table(kOrderDeliveries).find(uid);
    const auto order = row ? deliveryOrder(call.store, deliveryText(*row, "orderUid")) : std::nullopt;
    // Named by the order's number, not by the delivery's uid.
    return packingListAnswer(packingListLines(call.store, uid),
                             QStringLiteral("Pakkliste ordre %1.pdf").arg(order ? order->orderNumber : uid));
}

// One PDF with the lists of all the deliveries, in the order given.
Answer downloadPackingListForSeveralDeliveries(Call& call)
{
    // A missing key, a null and an empty list all lead to the same refusal below.
    const QStringList uids = deliveryCriterion(call.body, "deliveryUids").value_or(QStringList{});
    if (uids.isEmpty())
        throw Refusal::badRequest(refusalText("deliveryUids: no delivery"));
    QStringList lines;
    // One unknown uid refuses the whole request, and a uid given twice is printed twice.
    for (const QString& uid : uids)
        lines << packingListLines(call.store, uid);
    return packingListAnswer(lines, QStringLiteral("Pakklister.pdf"));
}

// The carrier's answer by postal code: "0000" is unknown; codes from 9000 get no home delivery.
// Home windows on the first two weekdays of the range, two pickup points, and a freight product
// without choices; every product adds 10.00 to the prices, every chosen service 25.00.
Answer listOrderDeliveryOptions(Call& call)
{
    order_figures::requireOrder(call.store, call.path(QStringLiteral("storeUid")),
                                call.path(QStringLiteral("orderUid")), call.now());
    const QString postalCode = deliveryText(call.body, "postalCode");
    const auto day = [&](const char* key) {
        const auto parsed = api::DateTime::parse(deliveryText(call.body, key).toStdString());
        if (!parsed)
            throw Refusal::badRequest(refusalText("%1: expected a date", QString::fromLatin1(key)));
        // Takes year, month and day as they stand in the parsed value, so no conversion to local
        // time can move the date.
        return QDate(parsed->year(), parsed->month(), parsed->day());
    };
    const QDate from = day("startDate");
    const QDate to = day("endDate");
    // Equal dates are allowed and give a range of one day.
    if (to < from)
        throw Refusal::badRequest(refusalText("endDate: before startDate"));
    Json answer{{"deliveryOptions", Json::array()}, {"information", Json::array()}, {"errors", Json::array()}};
    // This case is reported in the answer's errors list and not as a refusal, so the caller gets a
    // regular answer with no delivery options.
    if (postalCode == u"0000") {
        answer["errors"].push_back("Postal code 0000 does not exist");
        return jsonAnswer(answer);
    }
    // Amounts are in hundredths. Two products, one of them with one service and one freight
    // service, give 2 x 1000 + 2 x 2500 = 7000, which makes a home window cost 14900 + 7000 =
    // 21900.
    qint64 extra = 0;
    for (const Json& p : call.body.value("products", Json::array())) {
        extra += 1000;
        extra += 2500
            * qint64(p.value("serviceProductUids", Json::array()).size()
                     + p.value("freightServiceProductUids", Json::array()).size());
    }
    const auto dateText = [](const QDate& d) { return d.toString(Qt::ISODate).toStdString() + "T00:00:00.000Z"; };
    Json windows = Json::array();
    // Stops after two windows or at the end of the range. Days 1 to 5 are Monday to Friday: a
    // range from Friday to Monday gives those two days, and one of only Saturday and Sunday gives
    // none.
    for (QDate d = from; d <= to && windows.size() < 2; d = d.addDays(1))
        if (d.dayOfWeek() <= 5)
            windows.push_back({{"deliveryDate", dateText(d)},
                               {"startTime", "17:00"},
                               {"endTime", "21:00"},
                               {"price", 14900 + extra}});
    // The codes are compared as text, which agrees with their numeric order when they have four
    // digits. If the range holds no weekday, the home option is left out without a message.
    if (postalCode >= u"9000")
        answer["information"].push_back("No home delivery to this postal code");
    else if (!windows.empty())
        answer["deliveryOptions"].push_back({{"freightProductUid", "freight-home-evening"},
                                             {"freightProductName", "Hjemlevering kveld"},
                                             {"deliveryProviderProcessIndicator", "HOME"},
                                             {"pickupDelivery", Json::array()},
                                             {"addressDelivery", windows},
                                             {"parcelDelivery", Json::array()}});
    // The day after the start, but never later than the end: a range of one day gives that day
    // itself.
    const QDate pickupDay = std::min(from.addDays(1), to);
    Json points = Json::array();
    const char* names[][3] = {{"pp-storgata", "Pakkeboks Storgata", "Storgata 10"},
                              {"pp-torggata", "Kiosken Torggata", "Torggata 2"}};
    // The second point costs 1000 less than the first. With one product and no services, extra is
    // 1000 and the prices are 7900 and 6900.
    for (int i = 0; i < 2; ++i)
        points.push_back({{"pickupPointType", "LOCKER"},
                          {"pickupPointId", names[i][0]},
                          {"name", names[i][1]},
                          {"latitude", "59.91"},
                          {"longitude", "10.75"},
                          {"address", names[i][2]},
                          {"postalCode", postalCode.toStdString()},
                          {"city", "Oslo"},
                          {"countryCode", "NO"},
                          {"description", ""},
                          {"price", 6900 - 1000 * i + extra},
                          {"deliveryDate", dateText(pickupDay)}});
    // This option and the next are added whatever the weekdays, and also for codes without home
    // delivery, so an answer that gets this far offers at least two.
    answer["deliveryOptions"].push_back({{"freightProductUid", "freight-pickup-point"},
                                         {"freightProductName", "Hent i pakkeboks"},
                                         {"deliveryProviderProcessIndicator", "PICKUP"},
                                         {"pickupDelivery", points},
                                         {"addressDelivery", Json::array()},
                                         {"parcelDelivery", Json::array()}});
    answer["deliveryOptions"].push_back({{"freightProductUid", "freight-by-agreement"},
                                         {"freightProductName", "Frakt etter avtale"},
                                         {"deliveryProviderProcessIndicator", ""},
                                         {"pickupDelivery", Json::array()},
                                         {"addressDelivery", Json::array()},
                                         {"parcelDelivery", Json::array()}});
    return jsonAnswer(answer);
}

// The services a delivery of each product offers (table deliveryServices, by product uid), as
// the store sells them; a product without an entry is offered none.
Answer listDeliveryServices(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    order_figures::requireOrder(call.store, storeUid, call.path(QStringLiteral("orderUid")), call.now());
    const Table& offered = call.store.table(QStringLiteral("deliveryServices"));
    // Turns the uids under one key of a row into product records. Without a row it returns an
    // empty array, so both service lists are present for every product in the answer.
    const auto products = [&](const Json* row, const char* key) {
        Json out = Json::array();
        if (!row)
            return out;
        for (const Json& uid : row->value(key, Json::array()))
            if (uid.is_string())
                out.push_back(
                    product_figures::storeProduct(call, storeUid, QString::fromStdString(uid.get<std::string>())));
        return out;
    };
    Json items = Json::array();
    // Items follow the order of the request, and a uid sent twice is answered twice. Entries that
    // are not strings are skipped.
    for (const Json& uid : call.body.value("productUids", Json::array()))
        if (uid.is_string()) {
            const Json* row = offered.find(QString::fromStdString(uid.get<std::string>()));
            items.push_back({{"productUid", uid},
                             {"serviceProducts", products(row, "serviceProducts")},
                             {"freightServiceProducts", products(row, "freightServiceProducts")}});
        }
    return jsonAnswer(Json{{"items", items}, {"information", Json::array()}, {"errors", Json::array()}});
}

// Rows: timeslot uid -> {"deliveryProviderUid", "deliveryProviderMethodUid", "timeslot"}.
const QString kTimeslots = QStringLiteral("deliveryTimeslots");

// The timeslots of one method, in the demo's order.
QList<api::DeliveryProviderMethodTimeslotResponseSchema> methodTimeslots(Call& call)
{
    const QString providerUid = call.path(QStringLiteral("deliveryProviderUid"));
    const QString methodUid = call.path(QStringLiteral("methodUid"));
    QList<api::DeliveryProviderMethodTimeslotResponseSchema> out;
    // Both uids must match. An unknown provider or method is not refused here but simply gives an
    // empty list.
    for (const auto& [uid, row] : call.store.table(kTimeslots).rows())
        if (deliveryText(row, "deliveryProviderUid") == providerUid
            && deliveryText(row, "deliveryProviderMethodUid") == methodUid)
            out.append(api::DeliveryProviderMethodTimeslotResponseSchema::fromJson(row.at("timeslot")));
    return out;
}

Answer listDeliveryProviderMethodTimeslots(Call& call)
{
    api::DeliveryProviderMethodTimeslotListResponse answer;
    answer.items = methodTimeslots(call);
    answer.paging = deliveryWholeList(answer.items);
    return recordAnswer(answer);
}

// Each day from the first to the last of the window (as its texts read) with the slots of its
// weekday that do not exclude it, and how many deliveries are booked on the slot that day.
Answer listAvailableDeliveryProviderMethodTimeslots(Call& call)
{
    // Reads one end of the window from the query. A missing parameter and one that does not parse
    // get the same refusal, which names the key.
    const auto bound = [&](const char* key) {
        const auto text = call.query().value(QString::fromLatin1(key));
        const auto parsed = text ? api::DateTime::parse(text->toStdString()) : std::nullopt;
        if (!parsed)
            throw Refusal::badRequest(refusalText("%1: expected a date-time", QString::fromLatin1(key)));
        return QDate(parsed->year(), parsed->month(), parsed->day());
    };
    const QDate from = bound("fromDateTime");
    const QDate to = bound("toDateTime");
    // Both ends are included in the answer, so a difference of 0 days gives one entry and the
    // longest window, 62 days, gives 63.
    if (to < from || from.daysTo(to) > 62)
        throw Refusal::badRequest(refusalText("toDateTime: the window is not 0 to 62 days"));
    // Monday comes first because dayOfWeek() counts from 1 for Monday to 7 for Sunday; the lookup
    // below subtracts 1.
    static const char* const kWeekDays[] = {"MONDAY", "TUESDAY",  "WEDNESDAY", "THURSDAY",
                                            "FRIDAY", "SATURDAY", "SUNDAY"};
    // Read once before the loop, as the slots are the same for every day and only their counts
    // differ.
    const auto slots = methodTimeslots(call);
    api::DeliveryProviderMethodTimeslotAvailableListResponse answer;
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        const QString dayText = day.toString(Qt::ISODate);
        api::DeliveryProviderMethodTimeslotAvailableResponseSchema entry;
        entry.date = api::DateTime::utc(day.year(), day.month(), day.day());
        // Each day takes its own copy of the slot, so the count set below belongs to that day
        // alone.
        for (auto slot : slots) {
            // The weekdays are compared in their JSON form, as the texts of the table above.
            const Json j = slot.toJson();
            bool applies = false;
            for (const Json& d : j.value("applicableDays", Json::array()))
                applies = applies || d == kWeekDays[day.dayOfWeek() - 1];
            // An excluded date must read exactly like dayText, the ISO form of a day without a
            // time, to take effect.
            if (!applies || slot.excludedDates.contains(dayText))
                continue;
            // The count is worked out from the deliveries each time, replacing any number stored
            // with the slot.
            slot.deliveryCount = 0;
            for (const auto& [uid, row] : call.store.table(kOrderDeliveries).rows()) {
                // value() returns a temporary, which this const reference keeps alive to the end
                // of the loop body. The key may be present but not hold an object, hence the
                // is_object() check that follows.
                const Json& shipping = row.at("delivery").value("shipping", Json::object());
                if (shipping.is_object()
                    && deliveryText(shipping, "deliveryProviderMethodTimeslotUid")
                        == slot.deliveryProviderMethodTimeslotUid
                    && deliveryText(shipping, "expectedDeliveryDate").startsWith(dayText))
                    ++slot.deliveryCount;
            }
            entry.timeslots.append(slot);
        }
        // A day without any slot still gets its entry, with an empty list, so the answer has one
        // entry for each day of the window.
        answer.items.append(entry);
    }
    answer.paging = deliveryWholeList(answer.items);
    return recordAnswer(answer);
}

} // namespace

// Fills in the order's items for a delivery that carries none. Lines already on it are left alone,
// so a second call adds nothing to a filled record, and if the order cannot be found the list
// stays empty. Only the caller's record changes.
void delivery_figures::fillLines(StandinStore& store, const QString& orderUid,
                                 api::OrderDeliveryResponseSchema& delivery)
{
    if (delivery.orderItems.isEmpty())
        if (const auto order = deliveryOrder(store, orderUid))
            for (const auto& item : order->items)
                if (item.deliveryUid == delivery.deliveryUid)
                    delivery.orderItems.append(item);
}

// The operation names are texts separate from the function names and do not always agree:
// listDeliveriesForOrder is registered as listDeliveriesForAndOrder.
void registerDeliveriesArea(Operations& operations)
{
    operations.add(QStringLiteral("listDeliveryProviderMethodTimeslots"), listDeliveryProviderMethodTimeslots);
    operations.add(QStringLiteral("listAvailableDeliveryProviderMethodTimeslots"),
                   listAvailableDeliveryProviderMethodTimeslots);
    operations.add(QStringLiteral("searchForDeliveries"), searchForDeliveries);
    operations.add(QStringLiteral("listOrderDeliveryOptions"), listOrderDeliveryOptions);
    operations.add(QStringLiteral("listDeliveryServices"), listDeliveryServices);
    operations.add(QStringLiteral("downloadPackingListForDelivery"), downloadPackingListForDelivery);
    operations.add(QStringLiteral("downloadPackingListForSeveralDeliveries"), downloadPackingListForSeveralDeliveries);
    operations.add(QStringLiteral("listDeliveriesForAndOrder"), listDeliveriesForOrder);
    operations.add(QStringLiteral("getOrderDelivery"), getOrderDelivery);
    operations.add(QStringLiteral("listDeliveryProviders"), listDeliveryProviders);
    operations.add(QStringLiteral("listDeliveryProviderMethods"), listDeliveryProviderMethods);
}

} // namespace tallyra::standin
