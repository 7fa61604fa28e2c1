#include "standin/areas/areas.h"
#include "standin/areas/stock_logs.h"
#include "standin/money.h"

#include <QSet>
#include <tuple>

#include <nlohmann/json.hpp>

#include "standin/body_check.h"
#include "standin/call.h"
#include "standin/demo_catalogue.h"
#include "standin/store.h"
#include "tallyra_api/gen/NullableStockResponseSchema.h"
#include "tallyra_api/gen/StockResponseSchema.h"

// One product's stock in one warehouse: reading it, changing it (a removal, a new level, a new
// average cost) and moving some of it to another warehouse, serial-numbered units included.
namespace tallyra::standin {

namespace {

// Rows: "productUid/warehouseUid" -> {"productUid", "productName", "productSku", "warehouseUid",
// "quantityStock", "quantityReserved", "locationLabel", "averageCost"}.
const QString kWarehouseStock = QStringLiteral("stock");
const QString kStockWarehouses = QStringLiteral("warehouses");
// Rows: "warehouse|product|serial" (see the serial numbers area).
const QString kStockSerialUnits = QStringLiteral("serialUnits");

QString stockJsonText(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

qint64 stockJsonNumber(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

std::optional<qint64> stockBodyNumber(const Json& body, const char* key)
{
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number_integer())
        throw Refusal::badRequest(refusalText("%1: a whole number", QLatin1String(key)));
    return it->get<qint64>();
}

QStringList stockBodySerials(const Json& body)
{
    QStringList out;
    const auto it = body.find("serialnumbers");
    if (it == body.end() || it->is_null())
        return out;
    for (const Json& v : *it)
        if (v.is_string())
            out.append(QString::fromStdString(v.get<std::string>()));
    return out;
}

struct StockPlace {
    QString storeUid;
    QString storeName;
    QString warehouseUid;
    QString warehouseName;
};

// The warehouse of the path; the store must exist.
StockPlace stockPlaceOf(Call& call, const QString& warehouseUid)
{
    const StandinShop* shop = call.store.shop(call.path(QStringLiteral("storeUid")));
    if (!shop)
        throw Refusal::notFound(refusalText("No store %1", call.path(QStringLiteral("storeUid"))));
    const Json* row = call.store.table(kStockWarehouses).find(warehouseUid);
    if (!row)
        throw Refusal::notFound(refusalText("No warehouse %1", warehouseUid));
    const StandinShop* owner = call.store.shop(stockJsonText(*row, "storeUid"));
    StockPlace place{owner ? owner->store.storeUid : shop->store.storeUid, owner ? owner->store.name : shop->store.name,
                     warehouseUid, QString()};
    if (const auto w = row->find("warehouse"); w != row->end())
        place.warehouseName = stockJsonText(*w, "name");
    return place;
}

Json* stockRowOrRefuse(Call& call, const QString& productUid, const QString& warehouseUid)
{
    Json* row = call.store.table(kWarehouseStock).find(productUid + u'/' + warehouseUid);
    if (!row)
        throw Refusal(404, QStringLiteral("ErrWarehouseProductNotFound"),
                      refusalText("The product has no stock registered in this warehouse"));
    return row;
}

qint64 stockPriceOf(const QString& storeUid, const QString& productUid)
{
    const auto& prices = demoCatalogue().storePrices;
    const auto it = prices.constFind(storeUid + u'/' + productUid);
    return it == prices.constEnd() ? 0 : stockJsonNumber(*it, "price");
}

api::StockResponseSchema stockRecord(const Json& row, const StockPlace& place)
{
    api::StockResponseSchema s;
    s.averageCost = stockJsonNumber(row, "averageCost");
    s.locationLabel = stockJsonText(row, "locationLabel");
    s.maxStockLevel = stockJsonNumber(row, "maxStockLevel");
    s.minStockLevel = stockJsonNumber(row, "minStockLevel");
    s.productUid = stockJsonText(row, "productUid");
    s.price = stockPriceOf(place.storeUid, s.productUid);
    s.productName = stockJsonText(row, "productName");
    s.productSku = stockJsonText(row, "productSku");
    s.quantityReserved = stockJsonNumber(row, "quantityReserved");
    s.quantityStock = stockJsonNumber(row, "quantityStock");
    s.warehouseUid = place.warehouseUid;
    s.warehouseName = place.warehouseName;
    s.storeUid = place.storeUid;
    s.storeName = place.storeName;
    return s;
}

QString unitKey(const QString& warehouseUid, const QString& productUid, const QString& serial)
{
    return warehouseUid + u'|' + productUid + u'|' + serial;
}

Answer getStockForProductInWarehouse(Call& call)
{
    const QString productUid = call.path(QStringLiteral("productUid"));
    const StockPlace place = stockPlaceOf(call, call.path(QStringLiteral("warehouseUid")));
    return recordAnswer(stockRecord(*stockRowOrRefuse(call, productUid, place.warehouseUid), place));
}

Answer setProductWarehouseStock(Call& call)
{
    const QString productUid = call.path(QStringLiteral("productUid"));
    const StockPlace place = stockPlaceOf(call, call.path(QStringLiteral("warehouseUid")));
    Json& row = *stockRowOrRefuse(call, productUid, place.warehouseUid);
    const std::optional<qint64> change = stockBodyNumber(call.body, "changeQuantity");
    const std::optional<qint64> quantity = stockBodyNumber(call.body, "quantity");
    const std::optional<qint64> averageCost = stockBodyNumber(call.body, "averageCost");
    if (!change && !quantity && !averageCost)
        throw Refusal::badRequest(refusalText("changeQuantity, quantity or averageCost: one is needed"));
    if (textMember(call.body, "reason").trimmed().isEmpty())
        throw Refusal::badRequest(refusalText("reason: must not be empty"));
    if ((quantity && *quantity < 0) || (averageCost && *averageCost < 0))
        throw Refusal::badRequest(refusalText("quantity and averageCost: not negative"));
    const QStringList serials = stockBodySerials(call.body);
    Table& units = call.store.table(kStockSerialUnits);
    if (change && *change < 0)
        for (const QString& serial : serials)
            if (!units.contains(unitKey(place.warehouseUid, productUid, serial)))
                throw Refusal(404, QStringLiteral("ErrWarehouseProductSerialNotFound"),
                              refusalText("The serial number %1 is not in stock in this warehouse", serial));

    const qint64 quantityBefore = stockJsonNumber(row, "quantityStock");
    if (change) {
        row["quantityStock"] = stockJsonNumber(row, "quantityStock") + *change;
        if (*change < 0)
            for (const QString& serial : serials)
                units.remove(unitKey(place.warehouseUid, productUid, serial));
    }
    if (quantity) {
        row["quantityStock"] = *quantity;
        if (!serials.isEmpty()) {
            // The units in the warehouse become exactly the ones counted.
            QStringList gone;
            for (const auto& [uid, unit] : units.rows())
                if (stockJsonText(unit, "warehouseUid") == place.warehouseUid
                    && stockJsonText(unit, "productUid") == productUid)
                    gone.append(uid);
            for (const QString& uid : gone)
                units.remove(uid);
            for (const QString& serial : serials) {
                const std::string now = call.now().toString(Qt::ISODateWithMs).toStdString();
                units.put(unitKey(place.warehouseUid, productUid, serial),
                          Json{{"productUid", productUid.toStdString()},
                               {"warehouseUid", place.warehouseUid.toStdString()},
                               {"unit",
                                Json{{"serialnumber", serial.toStdString()},
                                     {"costPrice", averageCost.value_or(stockJsonNumber(row, "averageCost"))},
                                     {"origin", "RECEIVE"},
                                     {"createdAt", now},
                                     {"lastModifiedAt", now},
                                     {"receivedAt", now}}}});
            }
        }
    }
    const qint64 costBefore = stock_logs::costOf(call.store, place.warehouseUid, productUid);
    if (averageCost)
        row["averageCost"] = *averageCost;
    {
        // One log entry of the change: a removal, a new level or a new cost alone.
        stock_logs::Movement m;
        m.warehouseUid = place.warehouseUid;
        m.productUid = productUid;
        m.productName = stockJsonText(row, "productName");
        m.productSku = stockJsonText(row, "productSku");
        m.transactionType = quantity ? QStringLiteral("SET_STOCK")
                                     : (change ? QStringLiteral("ADJUST_STOCK") : QStringLiteral("ADJUST_COST"));
        m.quantityNew = stockJsonNumber(row, "quantityStock");
        m.quantityDelta = money::difference(m.quantityNew, quantityBefore);
        m.costNew = stock_logs::costOf(call.store, place.warehouseUid, productUid);
        m.costDelta = money::difference(m.costNew, costBefore);
        m.user = call.user;
        m.serialnumber = serials.join(QStringLiteral(", "));
        m.at = call.now();
        stock_logs::record(call.store, m);
    }

    const api::StockResponseSchema s = stockRecord(row, place);
    api::NullableStockResponseSchema answer;
    answer.averageCost = s.averageCost;
    answer.locationLabel = s.locationLabel;
    answer.maxStockLevel = s.maxStockLevel;
    answer.minStockLevel = s.minStockLevel;
    answer.productUid = s.productUid;
    answer.productSku = s.productSku;
    answer.quantityReserved = s.quantityReserved;
    answer.quantityStock = s.quantityStock;
    answer.warehouseUid = s.warehouseUid;
    answer.warehouseName = s.warehouseName;
    answer.storeUid = s.storeUid;
    answer.storeName = s.storeName;
    return recordAnswer(answer);
}

Answer moveProductWarehouseStock(Call& call)
{
    const QString productUid = call.path(QStringLiteral("productUid"));
    const StockPlace from = stockPlaceOf(call, call.path(QStringLiteral("warehouseUid")));
    const QString targetUid = textMember(call.body, "warehouseUid");
    if (targetUid == from.warehouseUid)
        throw Refusal::badRequest(refusalText("warehouseUid: the target is the source warehouse"));
    const StockPlace to = stockPlaceOf(call, targetUid);
    const qint64 quantity = stockBodyNumber(call.body, "quantity").value_or(0);
    if (quantity <= 0)
        throw Refusal::badRequest(refusalText("quantity: more than 0"));
    Json source = *stockRowOrRefuse(call, productUid, from.warehouseUid);
    if (stockJsonNumber(source, "quantityStock") < quantity)
        throw Refusal::unprocessable(QStringLiteral("ErrNotEnoughStock"),
                                     refusalText("The warehouse has less in stock than is moved"));
    const QStringList serials = stockBodySerials(call.body);
    Table& units = call.store.table(kStockSerialUnits);
    for (const QString& serial : serials)
        if (!units.contains(unitKey(from.warehouseUid, productUid, serial)))
            throw Refusal(404, QStringLiteral("ErrWarehouseProductSerialNotFound"),
                          refusalText("The serial number %1 is not in stock in this warehouse", serial));

    // Out of the one warehouse at its cost and into the other at the same cost, each in its log.
    const qint64 cost = stock_logs::costOf(call.store, from.warehouseUid, productUid);
    Json moved;
    for (const auto& [place, delta] :
         {std::pair<const StockPlace&, qint64>{from, -quantity}, std::pair<const StockPlace&, qint64>{to, quantity}}) {
        stock_logs::Movement m;
        m.warehouseUid = place.warehouseUid;
        m.productUid = productUid;
        m.productName = stockJsonText(source, "productName");
        m.productSku = stockJsonText(source, "productSku");
        m.transactionType = QStringLiteral("MOVE");
        m.quantityDelta = delta;
        m.user = call.user;
        m.serialnumber = serials.join(QStringLiteral(", "));
        m.at = call.now();
        const Json row = stock_logs::bookStock(call.store, m, delta > 0 ? std::optional<qint64>(cost) : std::nullopt);
        if (delta < 0)
            moved = row;
    }
    for (const QString& serial : serials) {
        Json unit = *units.find(unitKey(from.warehouseUid, productUid, serial));
        units.remove(unitKey(from.warehouseUid, productUid, serial));
        unit["warehouseUid"] = targetUid.toStdString();
        units.put(unitKey(targetUid, productUid, serial), unit);
    }
    return recordAnswer(stockRecord(moved, from));
}

} // namespace

void registerWarehouseStockArea(Operations& operations)
{
    operations.add(QStringLiteral("getStockForProductInWarehouse"), getStockForProductInWarehouse);
    operations.add(QStringLiteral("setProductWarehouseStock"), setProductWarehouseStock);
    operations.add(QStringLiteral("moveProductWarehouseStock"), moveProductWarehouseStock);
}

} // namespace tallyra::standin
