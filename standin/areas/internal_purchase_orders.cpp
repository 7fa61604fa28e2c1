#include <QUuid>

#include <algorithm>

#include "standin/areas/areas.h"
#include "standin/areas/stock_logs.h"
#include "standin/call.h"
#include "standin/demo_catalogue.h"
#include "standin/money.h"
#include "standin/paging.h"
#include "standin/pdf.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/wire/date_time.h"

// Transfers of goods between two stores of one organisation, as the backend keeps them: which store
// may move an order on to which status, the lines put together while new, what the sending store
// sends from which warehouse (the goods leave its stock once, when the order goes in transit) and
// what the receiving store books in (only the difference to what it booked before).
namespace tallyra::standin {

namespace internal_orders {

const QString kInternalOrders = QStringLiteral("internalPurchaseOrders");
// The serial-numbered units on their way, by line uid and serial number.
const QString kInternalOrderUnits = QStringLiteral("internalPurchaseOrderUnits");
const QString kIpoWarehouses = QStringLiteral("warehouses");
const QString kIpoStock = QStringLiteral("stock");
const QString kIpoSerialUnits = QStringLiteral("serialUnits");

std::string ipoStd(const QString& s) { return s.toStdString(); }

QString ipoText(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

qint64 ipoInteger(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

QStringList ipoTexts(const Json& j, const char* key)
{
    QStringList out;
    const auto it = j.find(key);
    if (it != j.end() && it->is_array())
        for (const Json& v : *it)
            if (v.is_string())
                out.append(QString::fromStdString(v.get<std::string>()));
    return out;
}

QString ipoUserName(const Call& call) { return call.user ? call.user->displayName() : QStringLiteral("demo"); }
std::string ipoNow(const Call& call) { return ipoStd(call.now().toString(Qt::ISODateWithMs)); }

void ipoTouch(Json& record, const Call& call)
{
    record["lastModifiedAt"] = ipoNow(call);
    record["lastModifiedBy"] = ipoStd(ipoUserName(call));
}

// refusal: the words of the refusal when the store is none of the organisation's.
const StandinShop& requireShopOfOrganization(const Call& call, const QString& storeUid, const RefusalText& refusal)
{
    const StandinShop* shop = call.store.shop(storeUid);
    if (!shop || shop->store.organizationUid != call.path(QStringLiteral("organizationUid")))
        throw Refusal::unprocessable(QStringLiteral("ErrStoreNotFound"), refusal);
    return *shop;
}

// The store the caller works in: the store of the PC the user signed in on.
QString callerStore(const Call& call) { return call.device ? call.device->storeUid : QString(); }

bool hasSentLine(const Json& order)
{
    for (const Json& line : order.value("items", Json::array()))
        if (ipoInteger(line, "quantitySent") > 0)
            return true;
    return false;
}

// What the caller's store may move the order to now: the creating store puts it together, the
// sending store confirms and sends, the receiving store (and the creating one) takes it in; the
// creating or the sending store cancels before the goods leave.
QStringList allowedStatusesFor(const Json& order, const QString& store)
{
    const QString status = ipoText(order, "status");
    const bool creating = !store.isEmpty() && store == ipoText(order, "creatingStoreUid");
    const bool sending = !store.isEmpty() && store == ipoText(order, "sendingStoreUid");
    const bool receiving = !store.isEmpty() && store == ipoText(order, "receivingStoreUid");
    const bool hasLines = !order.value("items", Json::array()).empty();
    QStringList allowed;
    if (creating && status == u"NEW" && hasLines)
        allowed.append(QStringLiteral("READY_FOR_CONFIRMATION"));
    if (sending && status == u"READY_FOR_CONFIRMATION")
        allowed.append(QStringLiteral("PREPARING_FOR_SHIPMENT"));
    if (sending && status == u"PREPARING_FOR_SHIPMENT" && hasSentLine(order))
        allowed.append(QStringLiteral("IN_TRANSIT"));
    if ((creating || receiving) && status == u"IN_TRANSIT")
        allowed.append(QStringLiteral("ARRIVED"));
    if ((creating || receiving) && status == u"ARRIVED")
        allowed.append(QStringLiteral("COMPLETE"));
    if ((creating || sending)
        && (status == u"NEW" || status == u"READY_FOR_CONFIRMATION" || status == u"PREPARING_FOR_SHIPMENT"))
        allowed.append(QStringLiteral("CANCELLED"));
    return allowed;
}

// The order as the caller sees it: its allowed statuses are the caller's store's.
Json ipoAnswerJson(const Json& order, const Call& call)
{
    Json out = order;
    Json allowed = Json::array();
    for (const QString& s : allowedStatusesFor(order, callerStore(call)))
        allowed.push_back(ipoStd(s));
    out["allowedStatuses"] = allowed;
    return out;
}

Json& requireOrder(Call& call)
{
    const QString uid = call.path(QStringLiteral("internalPurchaseOrderUid"));
    Json* order = call.store.table(kInternalOrders).find(uid);
    if (!order || ipoText(*order, "organizationUid") != call.path(QStringLiteral("organizationUid")))
        throw Refusal::notFound(refusalText("No internal purchase order %1", uid));
    if (call.user && !call.user->hasStore(ipoText(*order, "sendingStoreUid"))
        && !call.user->hasStore(ipoText(*order, "receivingStoreUid"))
        && !call.user->hasStore(ipoText(*order, "creatingStoreUid")))
        throw Refusal::forbidden(refusalText("You have no role in the stores of order %1", uid));
    return *order;
}

// what: the change refused, a text of its own ("Deleting the order").
void requireStatus(const Json& order, const char* status, const RefusalText& what)
{
    if (ipoText(order, "status") != QLatin1String(status))
        throw Refusal::conflict(QStringLiteral("ErrInvalidStatus"),
                                refusalText("%1 is not possible in status %2", what, ipoText(order, "status")));
}

Json& requireLine(Json& order, const QString& uid)
{
    for (Json& line : order["items"])
        if (ipoText(line, "internalPurchaseOrderItemUid") == uid)
            return line;
    throw Refusal::notFound(refusalText("No line %1 on the order", uid));
}

// The warehouse, when it belongs to the store.
bool warehouseOfStore(const Call& call, const QString& warehouseUid, const QString& storeUid)
{
    const auto it = call.store.tables.find(kIpoWarehouses);
    if (it == call.store.tables.end())
        return false;
    const Json* row = it->find(warehouseUid);
    return row && ipoText(*row, "storeUid") == storeUid;
}

QString defaultWarehouseOf(const Call& call, const QString& storeUid)
{
    const StandinShop* shop = call.store.shop(storeUid);
    return shop ? shop->store.defaultWarehouseUid : QString();
}

qint64 stockOf(Call& call, const QString& productUid, const QString& warehouseUid)
{
    const Json* row = call.store.table(kIpoStock).find(productUid + u'/' + warehouseUid);
    return row ? ipoInteger(*row, "quantityStock") : 0;
}

Json stockReference(const Json& order, const Json& line, const QString& storeUid)
{
    return Json{{"responseType", "internalPurchaseOrder"},
                {"internalPurchaseOrder",
                 {{"internalPurchaseNumber", order.value("internalPurchaseOrderNumber", "")},
                  {"storeUid", ipoStd(storeUid)},
                  {"internalPurchaseOrderUid", order.value("internalPurchaseOrderUid", "")},
                  {"internalPurchaseOrderItemUid", line.value("internalPurchaseOrderItemUid", "")}}}};
}

// Changes the stock of the line's product in the warehouse and logs it.
void moveStock(Call& call, const Json& order, const Json& line, const QString& warehouseUid, qint64 delta,
               const QString& storeUid, const QString& serial = QString())
{
    if (delta == 0 && serial.isEmpty())
        return;
    const Json& product = line.at("product");
    // Goods keep the sender's cost; what comes in is averaged at the line's cost price.
    stock_logs::Movement m;
    m.warehouseUid = warehouseUid;
    m.productUid = ipoText(product, "productUid");
    m.productName = ipoText(product, "productName");
    m.productSku = ipoText(product, "productSku");
    m.transactionType = QStringLiteral("INTERNAL");
    m.quantityDelta = delta;
    m.user = call.user;
    m.reference = stockReference(order, line, storeUid);
    m.serialnumber = serial;
    m.at = call.now();
    stock_logs::bookStock(call.store, m, ipoInteger(line, "costPrice"));
}

// ---- The orders

std::optional<QDateTime> queryTime(const Call& call, const char* key)
{
    const QString text = call.query().value(QLatin1String(key)).value_or(QString());
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<api::DateTime> at = api::DateTime::parse(text.toStdString());
    if (!at)
        throw Refusal::badRequest(refusalText("%1: not a time", QLatin1String(key)));
    return at->toQDateTime().toUTC();
}

// Newest first, 30 a page; the times are read as UTC.
Answer listInternalPurchaseOrders(Call& call)
{
    const QString organization = call.path(QStringLiteral("organizationUid"));
    QStringList statuses;
    for (const QString& s :
         call.query().value(QStringLiteral("internalPurchasingOrderStatuses")).value_or(QString()).split(u','))
        if (!s.trimmed().isEmpty())
            statuses.append(s.trimmed());
    const std::optional<QDateTime> from = queryTime(call, "internalPurchasingOrderFromDate");
    const std::optional<QDateTime> to = queryTime(call, "internalPurchasingOrderToDate");
    const QString receiving = call.query().value(QStringLiteral("receivingStoreUid")).value_or(QString());
    const QString sending = call.query().value(QStringLiteral("sendingStoreUid")).value_or(QString());
    QList<Json> found;
    for (const auto& [uid, order] : call.store.table(kInternalOrders).rows()) {
        if (ipoText(order, "organizationUid") != organization)
            continue;
        if (!statuses.isEmpty() && !statuses.contains(ipoText(order, "status")))
            continue;
        if (!receiving.isEmpty() && ipoText(order, "receivingStoreUid") != receiving)
            continue;
        if (!sending.isEmpty() && ipoText(order, "sendingStoreUid") != sending)
            continue;
        const std::optional<api::DateTime> created = api::DateTime::parse(ipoText(order, "createdAt").toStdString());
        const QDateTime at = created ? created->toQDateTime().toUTC() : QDateTime();
        if ((from && at < *from) || (to && at > *to))
            continue;
        found.prepend(ipoAnswerJson(order, call));
    }
    PageRequest page;
    page.number = std::max<qint64>(
        1, call.query().value(QStringLiteral("pageNumber")).value_or(QStringLiteral("1")).toLongLong());
    page.size =
        std::max<qint64>(1, call.query().value(QStringLiteral("pageSize")).value_or(QStringLiteral("30")).toLongLong());
    auto [items, paging] = pageOf(found, page, SortKeys<Json>{});
    Json list = Json::array();
    for (const Json& j : items)
        list.push_back(j);
    return jsonAnswer(Json{{"items", list}, {"paging", paging.toJson()}});
}

QString nextOrderNumber(const Call& call)
{
    qint64 highest = 1000;
    for (const auto& [uid, order] : call.store.table(kInternalOrders).rows())
        highest = std::max(highest, ipoText(order, "internalPurchaseOrderNumber").toLongLong());
    return QString::number(highest + 1);
}

// Kept under the client's uid, so a create sent again after a lost answer is refused, not doubled.
Answer createInternalPurchaseOrder(Call& call)
{
    const Json& body = call.body;
    const QString sending = ipoText(body, "sendingStoreUid");
    const QString receiving = ipoText(body, "receivingStoreUid");
    QString creating = ipoText(body, "creatingStoreUid");
    requireShopOfOrganization(call, sending,
                              refusalText("The sending store %1 is no store of the organisation", sending));
    requireShopOfOrganization(call, receiving,
                              refusalText("The receiving store %1 is no store of the organisation", receiving));
    if (creating.isEmpty())
        creating = callerStore(call);
    requireShopOfOrganization(call, creating,
                              refusalText("The creating store %1 is no store of the organisation", creating));
    if (sending == receiving)
        throw Refusal::unprocessable(QStringLiteral("ErrSameStore"),
                                     refusalText("The sending and the receiving store are the same"));
    if (call.user && !call.user->hasStore(creating))
        throw Refusal::forbidden(refusalText("You have no role in the store %1", creating));
    QString uid = ipoText(body, "internalPurchaseOrderUid");
    if (uid.isEmpty())
        uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const std::string at = ipoNow(call);
    Json order{{"createdAt", at},
               {"createdBy", ipoStd(ipoUserName(call))},
               {"lastModifiedAt", at},
               {"lastModifiedBy", ipoStd(ipoUserName(call))},
               {"sendingStoreUid", ipoStd(sending)},
               {"receivingStoreUid", ipoStd(receiving)},
               {"creatingStoreUid", ipoStd(creating)},
               {"organizationUid", ipoStd(call.path(QStringLiteral("organizationUid")))},
               {"note", ipoStd(ipoText(body, "note"))},
               {"status", "NEW"},
               {"trackingNumber", ""},
               {"items", Json::array()},
               {"internalPurchaseOrderUid", ipoStd(uid)},
               {"internalPurchaseOrderNumber", ipoStd(nextOrderNumber(call))}};
    const Json& kept = call.store.table(kInternalOrders).insertNew(uid, std::move(order));
    return jsonAnswer(ipoAnswerJson(kept, call));
}

Answer getInternalPurchaseOrderDetails(Call& call) { return jsonAnswer(ipoAnswerJson(requireOrder(call), call)); }

// The goods of every sent line leave their warehouse, serial-numbered units with them.
void shipLines(Call& call, Json& order)
{
    for (const Json& line : order["items"]) {
        const qint64 sent = ipoInteger(line, "quantitySent");
        const QString warehouse = ipoText(line, "shipFromWarehouseUid");
        const QString productUid = ipoText(line.at("product"), "productUid");
        if (sent > 0 && stockOf(call, productUid, warehouse) < sent)
            throw Refusal::conflict(QStringLiteral("ErrNotEnoughStock"),
                                    refusalText("%1 has not enough of %2 in stock any more", warehouse,
                                                ipoText(line.at("product"), "productName")));
        for (const QString& serial : ipoTexts(line, "serialnumbers"))
            if (!call.store.table(kIpoSerialUnits).contains(warehouse + u'|' + productUid + u'|' + serial))
                throw Refusal::conflict(QStringLiteral("ErrSerialNumberNotInStock"),
                                        refusalText("%1 is not in %2 any more", serial, warehouse));
    }
    const QString sendingStore = ipoText(order, "sendingStoreUid");
    for (const Json& line : order["items"]) {
        const qint64 sent = ipoInteger(line, "quantitySent");
        if (sent <= 0)
            continue;
        const QString warehouse = ipoText(line, "shipFromWarehouseUid");
        const QString productUid = ipoText(line.at("product"), "productUid");
        moveStock(call, order, line, warehouse, -sent, sendingStore);
        for (const QString& serial : ipoTexts(line, "serialnumbers")) {
            const QString key = warehouse + u'|' + productUid + u'|' + serial;
            Json unit = *call.store.table(kIpoSerialUnits).find(key);
            call.store.table(kIpoSerialUnits).remove(key);
            call.store.table(kInternalOrderUnits)
                .put(ipoText(line, "internalPurchaseOrderItemUid") + u'|' + serial, unit);
        }
    }
}

// Only the keys sent change; a status only as the caller's store may move it.
Answer updateInternalPurchaseOrderDetails(Call& call)
{
    Json& order = requireOrder(call);
    const Json& body = call.body;
    if (body.contains("status")) {
        const QString to = ipoText(body, "status");
        if (to != ipoText(order, "status")) {
            if (!allowedStatusesFor(order, callerStore(call)).contains(to))
                throw Refusal::conflict(
                    QStringLiteral("ErrInvalidStatusChange"),
                    refusalText("This store cannot move the order from %1 to %2", ipoText(order, "status"), to));
            if (to == u"IN_TRANSIT") {
                if (body.contains("trackingNumber"))
                    order["trackingNumber"] = ipoStd(ipoText(body, "trackingNumber"));
                shipLines(call, order);
                order["shippedAt"] = ipoNow(call);
                order["shippedBy"] = ipoStd(ipoUserName(call));
            }
            if (to == u"COMPLETE") {
                order["receivedAt"] = ipoNow(call);
                order["receivedBy"] = ipoStd(ipoUserName(call));
            }
            order["status"] = ipoStd(to);
        }
    }
    for (const char* key : {"note", "trackingNumber"})
        if (body.contains(key))
            order[key] = ipoStd(ipoText(body, key));
    ipoTouch(order, call);
    return jsonAnswer(ipoAnswerJson(order, call));
}

Answer deleteInternalPurchaseOrder(Call& call)
{
    const Json& order = requireOrder(call);
    requireStatus(order, "NEW", refusalText("Deleting the order"));
    call.store.table(kInternalOrders).remove(ipoText(order, "internalPurchaseOrderUid"));
    return emptyAnswer();
}

// ---- The lines

qint64 requireWholeQuantity(const Json& body, const char* key, bool zeroAllowed)
{
    const qint64 quantity = ipoInteger(body, key);
    if (quantity < 0 || (!zeroAllowed && quantity == 0))
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidQuantity"),
                                     refusalText("%1 must be greater than 0", QLatin1String(key)));
    return quantity;
}

Answer createInternalPurchaseOrderItem(Call& call)
{
    Json& order = requireOrder(call);
    requireStatus(order, "NEW", refusalText("Adding products"));
    const Json& body = call.body;
    const qint64 quantity = requireWholeQuantity(body, "quantityOrdered", false);
    const QString productUid = ipoText(body, "productUid");
    const Json* product = nullptr;
    for (const auto& [uid, record] : demoCatalogue().products)
        if (uid == productUid)
            product = &record;
    if (!product)
        throw Refusal::notFound(refusalText("No product %1", productUid));
    QString uid = ipoText(body, "internalPurchaseOrderItemUid");
    if (uid.isEmpty())
        uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    for (const Json& line : order["items"])
        if (ipoText(line, "internalPurchaseOrderItemUid") == uid)
            throw Refusal::duplicateUid(uid);
    const std::string at = ipoNow(call);
    Json line{{"createdAt", at},
              {"createdBy", ipoStd(ipoUserName(call))},
              {"lastModifiedAt", at},
              {"lastModifiedBy", ipoStd(ipoUserName(call))},
              {"product",
               {{"productUid", ipoStd(productUid)},
                {"productName", product->value("name", std::string())},
                {"productSku", product->value("sku", std::string())},
                {"coverImage",
                 product->contains("coverImage") && product->at("coverImage").is_object()
                     ? product->at("coverImage")
                     : Json{{"productMediaUid", ""}, {"mainUrl", ""}, {"thumbnailUrl", ""}}},
                {"serialNoRequired", product->value("serialNoRequired", std::string("NO"))}}},
              {"serialnumbers", Json::array()},
              {"quantityOrdered", quantity},
              {"shipFromWarehouseUid", ""},
              {"quantitySent", 0},
              {"quantityReceived", 0},
              {"receiveToWarehouseUid", ""},
              // The backend fills in the product's cost price; what the client sends is not used.
              {"costPrice", product->value("purchasePrice", qint64(0))},
              {"internalPurchaseOrderItemUid", ipoStd(uid)}};
    order["items"].push_back(line);
    ipoTouch(order, call);
    return jsonAnswer(line);
}

Answer updateInternalPurchaseOrderItemDetails(Call& call)
{
    Json& order = requireOrder(call);
    requireStatus(order, "NEW", refusalText("Changing a line"));
    Json& line = requireLine(order, call.path(QStringLiteral("itemUid")));
    line["quantityOrdered"] = requireWholeQuantity(call.body, "quantityOrdered", false);
    ipoTouch(line, call);
    ipoTouch(order, call);
    return jsonAnswer(line);
}

Answer deleteInternalPurchaseOrderItem(Call& call)
{
    Json& order = requireOrder(call);
    requireStatus(order, "NEW", refusalText("Removing a line"));
    const QString uid = call.path(QStringLiteral("itemUid"));
    requireLine(order, uid);
    Json& items = order["items"];
    for (auto it = items.begin(); it != items.end(); ++it)
        if (ipoText(*it, "internalPurchaseOrderItemUid") == uid) {
            items.erase(it);
            break;
        }
    ipoTouch(order, call);
    return emptyAnswer();
}

// What the sending store sends of a line: within the warehouse's stock, serial numbers only of
// units in that warehouse. Nothing leaves the stock yet.
Answer sendInternalPurchaseOrderItem(Call& call)
{
    Json& order = requireOrder(call);
    requireStatus(order, "PREPARING_FOR_SHIPMENT", refusalText("Sending a line"));
    if (callerStore(call) != ipoText(order, "sendingStoreUid"))
        throw Refusal::forbidden(refusalText("Only the sending store sends the goods"));
    Json& line = requireLine(order, call.path(QStringLiteral("itemUid")));
    const Json& body = call.body;
    const qint64 quantity = requireWholeQuantity(body, "quantitySent", true);
    const QString sendingStore = ipoText(order, "sendingStoreUid");
    QString warehouse = ipoText(body, "shipFromWarehouseUid");
    if (warehouse.isEmpty())
        warehouse = defaultWarehouseOf(call, sendingStore);
    if (!warehouseOfStore(call, warehouse, sendingStore))
        throw Refusal::unprocessable(QStringLiteral("ErrWarehouseNotFound"),
                                     refusalText("%1 is no warehouse of the sending store", warehouse));
    const QString productUid = ipoText(line.at("product"), "productUid");
    const qint64 inStock = stockOf(call, productUid, warehouse);
    if (quantity > inStock)
        throw Refusal::unprocessable(QStringLiteral("ErrNotEnoughStock"),
                                     refusalText("Only %1 in stock in the warehouse", inStock / 100));
    const QStringList serials = ipoTexts(body, "serialnumbers");
    Json serialList = Json::array();
    for (const QString& serial : serials) {
        if (!call.store.table(kIpoSerialUnits).contains(warehouse + u'|' + productUid + u'|' + serial))
            throw Refusal::unprocessable(QStringLiteral("ErrSerialNumberNotInStock"),
                                         refusalText("%1 is not in the warehouse", serial));
        serialList.push_back(ipoStd(serial));
    }
    if (ipoText(line.at("product"), "serialNoRequired") == u"ON_RECEIVE" && qint64(serials.size()) * 100 != quantity)
        throw Refusal::unprocessable(QStringLiteral("ErrSerialNumbersRequired"),
                                     refusalText("Every unit sent needs its serial number"));
    line["quantitySent"] = quantity;
    line["serialnumbers"] = serialList;
    line["shipFromWarehouseUid"] = ipoStd(warehouse);
    ipoTouch(line, call);
    ipoTouch(order, call);
    return jsonAnswer(line);
}

// What the receiving store takes in of a line; only the difference to what it booked before is
// booked, so receiving a line again books nothing twice.
Answer receiveInternalPurchaseOrderItem(Call& call)
{
    Json& order = requireOrder(call);
    requireStatus(order, "ARRIVED", refusalText("Receiving a line"));
    const QString receivingStore = ipoText(order, "receivingStoreUid");
    if (callerStore(call) != receivingStore && callerStore(call) != ipoText(order, "creatingStoreUid"))
        throw Refusal::forbidden(refusalText("Only the receiving store takes the goods in"));
    Json& line = requireLine(order, call.path(QStringLiteral("itemUid")));
    const Json& body = call.body;
    const qint64 quantity = requireWholeQuantity(body, "quantityReceived", true);
    if (quantity > ipoInteger(line, "quantitySent"))
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidQuantity"), refusalText("More received than was sent"));
    QString warehouse = ipoText(body, "receiveToWarehouseUid");
    if (warehouse.isEmpty())
        warehouse = defaultWarehouseOf(call, receivingStore);
    if (!warehouseOfStore(call, warehouse, receivingStore))
        throw Refusal::unprocessable(QStringLiteral("ErrWarehouseNotFound"),
                                     refusalText("%1 is no warehouse of the receiving store", warehouse));
    const qint64 before = ipoInteger(line, "quantityReceived");
    const QString was = ipoText(line, "receiveToWarehouseUid");
    const QString productUid = ipoText(line.at("product"), "productUid");
    const QString lineUid = ipoText(line, "internalPurchaseOrderItemUid");
    const QStringList serials = ipoTexts(line, "serialnumbers");
    // What was booked into another warehouse moves out of it first.
    if (before > 0 && !was.isEmpty() && was != warehouse) {
        moveStock(call, order, line, was, -before, receivingStore);
        for (const QString& serial : serials) {
            const QString key = was + u'|' + productUid + u'|' + serial;
            if (const Json* unit = call.store.table(kIpoSerialUnits).find(key)) {
                call.store.table(kInternalOrderUnits).put(lineUid + u'|' + serial, *unit);
                call.store.table(kIpoSerialUnits).remove(key);
            }
        }
        moveStock(call, order, line, warehouse, quantity, receivingStore);
    } else {
        moveStock(call, order, line, warehouse, money::difference(quantity, before), receivingStore);
    }
    // The units come in with the first booking of the line and go out again with a booking of 0.
    for (const QString& serial : serials) {
        const QString travelling = lineUid + u'|' + serial;
        const QString key = warehouse + u'|' + productUid + u'|' + serial;
        if (quantity > 0) {
            if (const Json* unit = call.store.table(kInternalOrderUnits).find(travelling)) {
                Json placed = *unit;
                placed["warehouseUid"] = ipoStd(warehouse);
                call.store.table(kIpoSerialUnits).put(key, placed);
                call.store.table(kInternalOrderUnits).remove(travelling);
            }
        } else if (const Json* unit = call.store.table(kIpoSerialUnits).find(key)) {
            call.store.table(kInternalOrderUnits).put(travelling, *unit);
            call.store.table(kIpoSerialUnits).remove(key);
        }
    }
    line["quantityReceived"] = quantity;
    line["receiveToWarehouseUid"] = ipoStd(warehouse);
    ipoTouch(line, call);
    ipoTouch(order, call);
    return jsonAnswer(line);
}

QString ipoStoreName(const Call& call, const QString& uid)
{
    const StandinShop* shop = call.store.shop(uid);
    return shop ? shop->store.name : uid;
}

Answer downloadInternalPurchaseOrder(Call& call)
{
    const Json& order = requireOrder(call);
    const QString number = ipoText(order, "internalPurchaseOrderNumber");
    QStringList lines{QStringLiteral("Internordre %1").arg(number),
                      QStringLiteral("Fra: %1").arg(ipoStoreName(call, ipoText(order, "sendingStoreUid"))),
                      QStringLiteral("Til: %1").arg(ipoStoreName(call, ipoText(order, "receivingStoreUid"))),
                      QStringLiteral("Status: %1").arg(ipoText(order, "status")), QString()};
    for (const Json& line : order.value("items", Json::array()))
        lines.append(QStringLiteral("%1  %2  bestilt %3  sendt %4  mottatt %5")
                         .arg(ipoText(line.at("product"), "productSku"), ipoText(line.at("product"), "productName"))
                         .arg(ipoInteger(line, "quantityOrdered") / 100)
                         .arg(ipoInteger(line, "quantitySent") / 100)
                         .arg(ipoInteger(line, "quantityReceived") / 100));
    api::Base64EncodedFileContentSchema file;
    file.content = QString::fromLatin1(simplePdf(lines).toBase64());
    file.contentType = QStringLiteral("application/pdf");
    file.filename = QStringLiteral("Internordre %1.pdf").arg(number);
    return recordAnswer(file);
}

} // namespace internal_orders

void registerInternalPurchaseOrdersArea(Operations& operations)
{
    using namespace internal_orders;
    operations.add(QStringLiteral("listInternalPurchaseOrders"), listInternalPurchaseOrders);
    operations.add(QStringLiteral("createInternalPurchaseOrder"), createInternalPurchaseOrder);
    operations.add(QStringLiteral("getInternalPurchaseOrderDetails"), getInternalPurchaseOrderDetails);
    operations.add(QStringLiteral("updateInternalPurchaseOrderDetails"), updateInternalPurchaseOrderDetails);
    operations.add(QStringLiteral("deleteInternalPurchaseOrder"), deleteInternalPurchaseOrder);
    operations.add(QStringLiteral("createInternalPurchaseOrderItem"), createInternalPurchaseOrderItem);
    operations.add(QStringLiteral("updateInternalPurchaseOrderItemDetails"), updateInternalPurchaseOrderItemDetails);
    operations.add(QStringLiteral("deleteInternalPurchaseOrderItem"), deleteInternalPurchaseOrderItem);
    operations.add(QStringLiteral("updateInternalPurchaseOrderItemDetailsWithSendQuantity"),
                   sendInternalPurchaseOrderItem);
    operations.add(QStringLiteral("updateInternalPurchaseOrderItemDetailsWithReceiveQuantity"),
                   receiveInternalPurchaseOrderItem);
    operations.add(QStringLiteral("downloadInternalPurchaseOrderReceipt"), downloadInternalPurchaseOrder);
}

} // namespace tallyra::standin
