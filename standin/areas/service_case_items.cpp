#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/areas/service_case_billed_lines.h"
#include "standin/areas/service_cases.h"
#include "standin/areas/stock_logs.h"
#include "standin/call.h"
#include "standin/demo_catalogue.h"
#include "standin/money.h"
#include "standin/store.h"
#include "tallyra_api/wire/date_time.h"

// The part and work lines of a case. A new line is priced from the price of its product in the
// store it is added in (the one whose product search the user picked it from) unless a price is
// given; a line from the supplier costs the customer nothing; without
// any price the line is refused so that the client asks for one. The case's totals follow. A part
// from a warehouse is withdrawn from its stock at once, its serial-numbered unit with it; the
// case's sales order then only takes the payment. A line taken off the case, or given a smaller
// quantity, puts its stock back into the warehouse it came from.
namespace tallyra::standin {

namespace {

using service_case_figures::casePaymentFollowsOrders;
using service_case_figures::caseToWrite;
using service_case_figures::kCases;
using service_case_figures::touchCase;

const QString kItemWarehouses = QStringLiteral("warehouses");
// Rows: "warehouse|product|serial" -> {"productUid", "warehouseUid", "unit"}.
const QString kItemSerialUnits = QStringLiteral("serialUnits");
// Rows: access uid -> {"storeUid", "warehouseUid", "role"}.
const QString kItemWarehouseAccess = QStringLiteral("warehouseAccess");
// Rows: line uid -> the serialUnits row of the unit the line took, so that it goes back as it was.
const QString kItemTakenUnits = QStringLiteral("serviceItemUnits");

QString itemText(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

std::optional<qint64> itemNumber(const Json& row, const char* key)
{
    const auto it = row.find(key);
    if (it == row.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<qint64>();
}

const Json* itemProduct(const QString& productUid) { return demoCatalogueProduct(productUid); }

const Json* itemStorePrice(const QString& storeUid, const QString& productUid)
{
    const auto& prices = demoCatalogue().storePrices;
    const auto it = prices.constFind(storeUid + u'/' + productUid);
    return it == prices.constEnd() ? nullptr : &*it;
}

QString itemUnitKey(const QString& warehouseUid, const QString& productUid, const QString& serial)
{
    return warehouseUid + u'|' + productUid + u'|' + serial;
}

// A product whose units are counted by serial from receiving on must name a unit that is in
// stock in the warehouse, one unit per line. Serials compare exactly, as the backend keeps them.
void refuseMissingSerialUnit(Call& call, const Json& product, const QString& warehouseUid, const QString& serial,
                             qint64 quantity)
{
    if (itemText(product, "serialNoRequired") != u"ON_RECEIVE")
        return;
    if (serial.isEmpty())
        throw Refusal::badRequest(refusalText("serialNumber is required for this product"));
    if (quantity != 100)
        throw Refusal::badRequest(refusalText("quantity must be 100 for a line with a serial number"));
    if (!call.store.table(kItemSerialUnits)
             .contains(itemUnitKey(warehouseUid, itemText(product, "productUid"), serial)))
        throw Refusal(404, QStringLiteral("ErrWarehouseProductSerialNotFound"),
                      refusalText("The serial number %1 is not in stock in this warehouse", serial));
}

const Json* storedRow(const Call& call, const QString& table, const QString& uid)
{
    const auto it = call.store.tables.constFind(table);
    return it == call.store.tables.constEnd() ? nullptr : it->find(uid);
}

// Parts are delivered to the customer, so the store must hold the deliver role in the warehouse.
void refuseWarehouseWithoutDelivery(Call& call, const QString& warehouseUid)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    for (const auto& [uid, access] : call.store.table(kItemWarehouseAccess).rows())
        if (itemText(access, "storeUid") == storeUid && itemText(access, "warehouseUid") == warehouseUid
            && itemText(access, "role") == u"DELIVER")
            return;
    throw Refusal::forbidden(refusalText("The store may not deliver from the warehouse %1", warehouseUid));
}

// The stock of a line's product in a warehouse changes by the quantity (hundredths; below nought
// when more is taken than is counted), logged with the case and the warehouse's cost.
void changeStock(Call& call, const QString& lineUid, const QString& productUid, const QString& name, const QString& sku,
                 const QString& warehouseUid, qint64 change)
{
    // The case the part went to or came back from, in the log.
    const QString serviceOrderUid = call.path(QStringLiteral("serviceOrderUid"));
    const Json* serviceOrder = call.store.table(QStringLiteral("serviceOrders")).find(serviceOrderUid);
    stock_logs::Movement m;
    m.warehouseUid = warehouseUid;
    m.productUid = productUid;
    m.productName = name;
    m.productSku = sku;
    m.transactionType = change < 0 ? QStringLiteral("DELIVERY") : QStringLiteral("RETURN");
    m.quantityDelta = change;
    m.user = call.user;
    m.reference = stock_logs::serviceOrderReference(serviceOrder ? itemText(*serviceOrder, "serviceNumber") : QString(),
                                                    call.path(QStringLiteral("storeUid")), serviceOrderUid, lineUid);
    m.at = call.now();
    stock_logs::bookStock(call.store, m);
}

// The part leaves the warehouse: its stock goes down and a serial-numbered unit is no longer in
// stock there; the line keeps the unit to give it back.
void withdrawPart(Call& call, const Json& product, const QString& lineUid, const QString& warehouseUid,
                  const QString& serial, qint64 quantity)
{
    const QString productUid = itemText(product, "productUid");
    changeStock(call, lineUid, productUid, itemText(product, "name"), itemText(product, "sku"), warehouseUid,
                -quantity);
    if (serial.isEmpty())
        return;
    const QString key = itemUnitKey(warehouseUid, productUid, serial);
    const Json* found = storedRow(call, kItemSerialUnits, key);
    const std::optional<Json> unit = found ? std::optional<Json>(*found) : std::nullopt;
    call.store.table(kItemSerialUnits).remove(key);
    if (unit)
        call.store.table(kItemTakenUnits).put(lineUid, *unit);
}

// The line's part goes back into the warehouse it was taken from, its unit with it.
void returnPart(Call& call, const Json& line, qint64 quantity)
{
    const QString warehouseUid = itemText(line, "warehouseUid");
    if (warehouseUid.isEmpty() || quantity <= 0)
        return;
    const QString productUid = itemText(line, "productUid");
    const QString lineUid = itemText(line, "serviceOrderItemUid");
    changeStock(call, lineUid, productUid, itemText(line, "name"), itemText(line, "sku"), warehouseUid, quantity);
    const Json* found = storedRow(call, kItemTakenUnits, lineUid);
    if (!found)
        return;
    const Json unit = *found;
    call.store.table(kItemTakenUnits).remove(lineUid);
    call.store.table(kItemSerialUnits).put(itemUnitKey(warehouseUid, productUid, itemText(line, "serialNumber")), unit);
}

// The line of the case with the path's line uid.
Json& caseLine(Call& call, Json& serviceOrder)
{
    const QString uid = call.path(QStringLiteral("serviceOrderItemUid"));
    Json& items = serviceOrder["items"];
    if (items.is_array())
        for (Json& item : items)
            if (itemText(item, "serviceOrderItemUid") == uid)
                return item;
    throw Refusal::notFound(refusalText("No line %1 on the service order", uid));
}

// Parts are stock products; work is everything else that can be a line.
void caseTotalsFollowLines(Json& serviceOrder)
{
    qint64 parts = 0;
    qint64 work = 0;
    for (const Json& item : serviceOrder.value("items", Json::array())) {
        const qint64 total = itemNumber(item, "totalPrice").value_or(0);
        const Json* product = itemProduct(itemText(item, "productUid"));
        if (product && itemText(*product, "productType") == u"STOCK")
            parts = money::sum(parts, total);
        else
            work = money::sum(work, total);
    }
    serviceOrder["totals"] = Json{{"goodsTotal", parts},
                                  {"grandTotal", money::sum(parts, work)},
                                  {"otherTotal", 0},
                                  {"partsTotal", parts},
                                  {"workTotal", work}};
}

Answer addServiceOrderItem(Call& call)
{
    Json& serviceOrder = caseToWrite(call);
    const QString uid = itemText(call.body, "serviceOrderItemUid").trimmed();
    if (uid.isEmpty())
        throw Refusal::badRequest(refusalText("serviceOrderItemUid is required"));
    for (const auto& [caseUid, other] : call.store.table(kCases).rows())
        for (const Json& item : other.value("items", Json::array()))
            if (itemText(item, "serviceOrderItemUid") == uid)
                throw Refusal::duplicateUid(uid);
    const QString productUid = itemText(call.body, "productUid");
    const Json* product = itemProduct(productUid);
    if (!product)
        throw Refusal::notFound(refusalText("No product %1", productUid));
    const QString type = itemText(*product, "productType");
    if (type == u"TALLYRAGIFTCARD" || type == u"PAYEX_GIFTCARD" || type == u"PACKAGE_FIXED"
        || type == u"PACKAGE_DYNAMIC" || type == u"CONFIGURABLE")
        throw Refusal::unprocessable(QStringLiteral("ErrServiceOrderItemProductType"),
                                     refusalText("This kind of product cannot be put on a service order"));
    const qint64 quantity = itemNumber(call.body, "quantity").value_or(100);
    if (quantity <= 0)
        throw Refusal::badRequest(refusalText("quantity must be above 0"));
    const bool fromSupplier = call.body.value("fromSupplier", false);
    const Json* storePrice = itemStorePrice(call.path(QStringLiteral("storeUid")), productUid);
    const std::optional<qint64> given = itemNumber(call.body, "price");
    if (given && *given < 0)
        throw Refusal::badRequest(refusalText("price cannot be negative"));
    const std::optional<qint64> storeAmount = storePrice ? itemNumber(*storePrice, "price") : std::nullopt;
    if (!fromSupplier && !given && !storeAmount)
        throw Refusal(400, QStringLiteral("ErrServiceOrderItemPriceRequired"),
                      refusalText("Produktet har ingen pris i butikken. Oppgi en pris for linjen."));

    QString warehouseUid;
    QString warehouseName;
    QString stockStoreUid;
    if (!fromSupplier && type == u"STOCK") {
        warehouseUid = itemText(call.body, "warehouseUid");
        if (warehouseUid.isEmpty())
            throw Refusal::unprocessable(QStringLiteral("ErrWarehouseRequired"),
                                         refusalText("A stock line needs a warehouse"));
        const Json* warehouse = call.store.table(kItemWarehouses).find(warehouseUid);
        if (!warehouse)
            throw Refusal::notFound(refusalText("No warehouse %1", warehouseUid));
        refuseWarehouseWithoutDelivery(call, warehouseUid);
        warehouseName = itemText(warehouse->value("warehouse", Json::object()), "name");
        stockStoreUid = itemText(*warehouse, "storeUid");
        refuseMissingSerialUnit(call, *product, warehouseUid, itemText(call.body, "serialNumber").trimmed(), quantity);
    }
    const qint64 original = storeAmount.value_or(0);
    const qint64 price = fromSupplier ? 0 : given.value_or(original);
    const qint64 cost = storePrice ? itemNumber(*storePrice, "costPrice").value_or(0) : 0;
    const std::string now = api::DateTime::fromQDateTime(call.now()).toIsoString();
    const std::string who = call.user ? call.user->displayName().toStdString() : std::string();
    const auto text = [&](const char* key) { return itemText(call.body, key).trimmed().toStdString(); };
    Json item{{"serviceOrderItemUid", uid.toStdString()},
              {"serviceOrderUid", itemText(serviceOrder, "serviceOrderUid").toStdString()},
              {"warehouseUid", warehouseUid.toStdString()},
              {"warehouseName", warehouseName.toStdString()},
              {"stockStoreUid", stockStoreUid.toStdString()},
              {"fromSupplier", fromSupplier},
              {"tenantUserUid", call.user ? call.user->tenantUserUid.toStdString() : std::string()},
              {"productUid", productUid.toStdString()},
              {"salesOrderUid", ""},
              {"quantity", quantity},
              {"name", itemText(*product, "name").toStdString()},
              {"sku", itemText(*product, "sku").toStdString()},
              {"coverImage", {{"productMediaUid", ""}, {"mainUrl", ""}, {"thumbnailUrl", ""}}},
              {"priceOverride", !fromSupplier && given.has_value()},
              {"price", price},
              {"costPrice", cost},
              {"originalPrice", original},
              {"discountReasonCode", text("discountReasonCode")},
              {"discountReference", text("discountReference")},
              {"totalPrice", money::timesOver(price, quantity, 100)},
              {"totalCostPrice", money::timesOver(cost, quantity, 100)},
              {"serialNumber", text("serialNumber")},
              {"removedSerialNumber", text("removedSerialNumber")},
              {"note", text("note")},
              {"orderItemReferenceValue", text("orderItemReferenceValue")},
              {"tenantUserDisplayName", who},
              {"createdAt", now},
              {"createdBy", who},
              {"lastModifiedAt", now},
              {"lastModifiedBy", who}};
    Json& items = serviceOrder["items"];
    if (!items.is_array())
        items = Json::array();
    items.push_back(item);
    if (!warehouseUid.isEmpty())
        withdrawPart(call, *product, uid, warehouseUid, itemText(call.body, "serialNumber").trimmed(), quantity);
    caseTotalsFollowLines(serviceOrder);
    casePaymentFollowsOrders(call, serviceOrder);
    touchCase(call, serviceOrder);
    return jsonAnswer(serviceOrder);
}

// Changes the keys sent. A new quantity moves the difference between the line and the warehouse it
// came from; a unit with a serial number stays one unit. A price sent is the line's own price.
Answer updateServiceOrderItem(Call& call)
{
    Json& serviceOrder = caseToWrite(call);
    Json& line = caseLine(call, serviceOrder);
    service_case_figures::refuseBilledCaseLine(call, line);
    const Json& body = call.body;
    const qint64 before = itemNumber(line, "quantity").value_or(0);
    const qint64 quantity = body.contains("quantity") ? itemNumber(body, "quantity").value_or(0) : before;
    if (quantity <= 0)
        throw Refusal::badRequest(refusalText("quantity must be above 0"));
    if (quantity != before && !itemText(line, "serialNumber").isEmpty())
        throw Refusal::badRequest(refusalText("quantity must be 100 for a line with a serial number"));
    std::optional<qint64> price;
    if (body.contains("price")) {
        price = itemNumber(body, "price");
        if (!price || *price < 0)
            throw Refusal::badRequest(refusalText("price cannot be negative"));
    }
    const QString warehouseUid = itemText(line, "warehouseUid");
    if (quantity > before && !warehouseUid.isEmpty())
        refuseWarehouseWithoutDelivery(call, warehouseUid);

    if (quantity != before && !warehouseUid.isEmpty())
        changeStock(call, itemText(line, "serviceOrderItemUid"), itemText(line, "productUid"), itemText(line, "name"),
                    itemText(line, "sku"), warehouseUid, before - quantity);
    line["quantity"] = quantity;
    if (price && !line.value("fromSupplier", false)) {
        line["price"] = *price;
        line["priceOverride"] = true;
    }
    for (const char* key : {"discountReasonCode", "discountReference", "removedSerialNumber"})
        if (body.contains(key) && body.at(key).is_string())
            line[key] = itemText(body, key).trimmed().toStdString();
    line["totalPrice"] = money::timesOver(itemNumber(line, "price").value_or(0), quantity, 100);
    line["totalCostPrice"] = money::timesOver(itemNumber(line, "costPrice").value_or(0), quantity, 100);
    const std::string who = call.user ? call.user->displayName().toStdString() : std::string();
    line["lastModifiedAt"] = api::DateTime::fromQDateTime(call.now()).toIsoString();
    line["lastModifiedBy"] = who;
    caseTotalsFollowLines(serviceOrder);
    casePaymentFollowsOrders(call, serviceOrder);
    touchCase(call, serviceOrder);
    return jsonAnswer(serviceOrder);
}

// Takes the line off the case; its part goes back into the warehouse it was taken from.
Answer deleteServiceOrderItem(Call& call)
{
    Json& serviceOrder = caseToWrite(call);
    const Json line = caseLine(call, serviceOrder);
    service_case_figures::refuseBilledCaseLine(call, line);
    Json& items = serviceOrder["items"];
    Json kept = Json::array();
    for (Json& item : items)
        if (itemText(item, "serviceOrderItemUid") != itemText(line, "serviceOrderItemUid"))
            kept.push_back(std::move(item));
    items = std::move(kept);
    returnPart(call, line, itemNumber(line, "quantity").value_or(0));
    caseTotalsFollowLines(serviceOrder);
    casePaymentFollowsOrders(call, serviceOrder);
    touchCase(call, serviceOrder);
    return emptyAnswer(200);
}

} // namespace

void registerServiceCaseItemsArea(Operations& operations)
{
    operations.add(QStringLiteral("addServiceOrderItem"), addServiceOrderItem);
    operations.add(QStringLiteral("updateServiceOrderItem"), updateServiceOrderItem);
    operations.add(QStringLiteral("deleteServiceOrderItem"), deleteServiceOrderItem);
}

} // namespace tallyra::standin
