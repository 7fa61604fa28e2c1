#include "standin/areas/stock_logs.h"
#include "standin/money.h"

#include <QTimeZone>
#include <algorithm>

#include "standin/areas/areas.h"
#include "standin/call.h"
#include "standin/demo_catalogue.h"
#include "standin/paging.h"
#include "standin/store.h"
#include "tallyra_api/wire/date_time.h"

// The stock log of every warehouse and its two searches: a store's warehouses by period, warehouse
// and kind of movement, and one product in one warehouse by period; newest first, paged.
namespace tallyra::standin {

namespace {

// Rows: "stock-log-N" -> the warehouse-wide log record (WarehouseStockLogResponseSchema).
const QString kStockLogs = QStringLiteral("stockLogs");
const QString kStockLogWarehouses = QStringLiteral("warehouses");
const QString kStockLogStock = QStringLiteral("stock");
const QString kStockLogSerialTimeline = QStringLiteral("serialTimeline");

QString stockLogText(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

std::string stockLogStd(const QString& s) { return s.toStdString(); }

// A date-time of a search body; none when absent. The client writes the day's bounds as the
// tenant's wall-clock reading marked UTC, so a time marked "Z" is read on the tenant's clock.
std::optional<QDateTime> stockLogBodyTime(const Call& call, const char* key)
{
    const QString text = stockLogText(call.body, key);
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<api::DateTime> t = api::DateTime::parse(text.toStdString());
    if (!t)
        throw Refusal::badRequest(refusalText("%1: not a date-time", QLatin1String(key)));
    const QTimeZone zone(call.store.tenant.timezone.toUtf8());
    if (!t->isUtc() || !zone.isValid())
        return t->toQDateTime();
    return wallClockReadingIn(*t, zone);
}

bool stockLogInPeriod(const Json& row, const std::optional<QDateTime>& from, const std::optional<QDateTime>& to)
{
    const std::optional<api::DateTime> at = api::DateTime::parse(stockLogText(row, "createdAt").toStdString());
    if (!at)
        return false;
    const QDateTime t = at->toQDateTime();
    return (!from || t >= *from) && (!to || t <= *to);
}

Answer stockLogPage(const QList<Json>& found, const PageRequest& page, bool warehouseWide)
{
    Json items = Json::array();
    const qint64 first = (page.number - 1) * page.size;
    for (qint64 i = first; i < found.size() && i < first + page.size; ++i) {
        Json item = found[i];
        if (!warehouseWide)
            for (const char* key :
                 {"storeUid", "storeName", "warehouseUid", "warehouseName", "productUId", "productSku", "productName"})
                item.erase(key);
        items.push_back(item);
    }
    return jsonAnswer(
        Json{{"items", items},
             {"paging", {{"pageNumber", page.number}, {"pageSize", page.size}, {"totalCount", found.size()}}}});
}

// Newest first, by period, warehouses and kinds of movement (empty lists do not filter).
Answer listWarehouseStockHistory(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    const std::optional<QDateTime> from = stockLogBodyTime(call, "fromDateTime");
    const std::optional<QDateTime> to = stockLogBodyTime(call, "toDateTime");
    QStringList warehouses;
    for (const Json& w : call.body.value("warehouseUids", Json::array()))
        if (w.is_string())
            warehouses.append(QString::fromStdString(w.get<std::string>()));
    QStringList types;
    for (const Json& t : call.body.value("transactionTypes", Json::array()))
        if (t.is_string())
            types.append(QString::fromStdString(t.get<std::string>()));
    const PageRequest page = PageRequest::read(call.query(), {QStringLiteral("createdAt")}, 50);
    QList<Json> found;
    for (const auto& [uid, row] : call.store.table(kStockLogs).rows()) {
        if (stockLogText(row, "storeUid") != storeUid || !stockLogInPeriod(row, from, to))
            continue;
        if (!warehouses.isEmpty() && !warehouses.contains(stockLogText(row, "warehouseUid")))
            continue;
        if (!types.isEmpty() && !types.contains(stockLogText(row, "transactionType")))
            continue;
        found.append(row);
    }
    // The log is written oldest first.
    std::reverse(found.begin(), found.end());
    if (page.sortBy && !page.descending)
        std::reverse(found.begin(), found.end());
    return stockLogPage(found, page, true);
}

// One product in one warehouse of the store, newest first.
Answer listWarehouseProductStockHistory(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    const QString warehouseUid = call.path(QStringLiteral("warehouseUid"));
    const QString productUid = call.path(QStringLiteral("productUid"));
    const Json* warehouse = call.store.table(kStockLogWarehouses).find(warehouseUid);
    if (!warehouse || stockLogText(*warehouse, "storeUid") != storeUid)
        throw Refusal::notFound(refusalText("No warehouse %1 in the store", warehouseUid));
    const std::optional<QDateTime> from = stockLogBodyTime(call, "fromDateTime");
    const std::optional<QDateTime> to = stockLogBodyTime(call, "toDateTime");
    const PageRequest page = PageRequest::read(call.query(), {}, 50);
    QList<Json> found;
    for (const auto& [uid, row] : call.store.table(kStockLogs).rows())
        if (stockLogText(row, "warehouseUid") == warehouseUid && stockLogText(row, "productUId") == productUid
            && stockLogInPeriod(row, from, to))
            found.prepend(row);
    return stockLogPage(found, page, false);
}

// The cost of a product whose stock row holds none: the store's cost price of the catalogue, else
// the product's purchase price.
qint64 stockLogCatalogueCost(StandinStore& store, const stock_logs::Movement& m)
{
    const Json* w = store.table(kStockLogWarehouses).find(m.warehouseUid);
    const QString storeUid = w ? stockLogText(*w, "storeUid") : QString();
    const auto& prices = demoCatalogue().storePrices;
    if (const auto it = prices.constFind(storeUid + u'/' + m.productUid); it != prices.constEnd())
        return it->value("costPrice", qint64(0));
    for (const auto& [uid, product] : demoCatalogue().products)
        if (uid == m.productUid)
            return product.value("purchasePrice", qint64(0));
    return 0;
}

} // namespace

namespace stock_logs {

void record(StandinStore& store, const Movement& m)
{
    QString storeUid;
    QString warehouseName;
    if (const Json* w = store.table(kStockLogWarehouses).find(m.warehouseUid)) {
        storeUid = stockLogText(*w, "storeUid");
        if (const auto it = w->find("warehouse"); it != w->end())
            warehouseName = stockLogText(*it, "name");
    }
    const StandinShop* shop = store.shop(storeUid);
    Table& logs = store.table(kStockLogs);
    const QString uid = QStringLiteral("stock-log-%1").arg(logs.size() + 1);
    Json reference = m.reference.is_object() ? m.reference : Json{{"responseType", "noReference"}};
    logs.put(uid,
             Json{{"storeUid", stockLogStd(storeUid)},
                  {"storeName", stockLogStd(shop ? shop->store.name : QString())},
                  {"warehouseUid", stockLogStd(m.warehouseUid)},
                  {"warehouseName", stockLogStd(warehouseName)},
                  {"productUId", stockLogStd(m.productUid)},
                  {"productSku", stockLogStd(m.productSku)},
                  {"productName", stockLogStd(m.productName)},
                  {"costDelta", m.costDelta},
                  {"costNew", m.costNew},
                  {"costOrigin", m.costNew - m.costDelta},
                  {"costTransaction", 0},
                  {"description", ""},
                  {"createdAt", api::DateTime::fromQDateTime(m.at.toUTC()).toIsoString()},
                  {"quantityDelta", m.quantityDelta},
                  {"quantityNew", m.quantityNew},
                  {"quantityNotAvailable", m.quantityNotAvailable},
                  {"quantityOrigin", m.quantityNew - m.quantityDelta},
                  {"reference", logs.size() + 1},
                  {"referenceDetails", reference},
                  {"serialnumber", stockLogStd(m.serialnumber)},
                  {"tenantUserUid", stockLogStd(m.user ? m.user->tenantUserUid : QString())},
                  {"tenantUserName", stockLogStd(m.user ? m.user->displayName() : QString())},
                  {"transactionType", stockLogStd(m.transactionType)},
                  {"saleCostPrice", 0},
                  {"stockValueChange", 0}});
}

void recordSerialEvent(StandinStore& store, const SerialEvent& e)
{
    Table& timeline = store.table(kStockLogSerialTimeline);
    Json entry{{"occurredAt", api::DateTime::fromQDateTime(e.at.toUTC()).toIsoString()},
               {"kind", stockLogStd(e.kind)},
               {"title", stockLogStd(e.title)},
               {"store", {{"storeUid", stockLogStd(e.storeUid)}, {"name", stockLogStd(e.storeName)}}},
               {"product",
                {{"productUid", stockLogStd(e.productUid)},
                 {"name", stockLogStd(e.productName)},
                 {"sku", stockLogStd(e.productSku)}}}};
    if (!e.documentKey.isEmpty())
        entry[stockLogStd(e.documentKey)] = e.document;
    QString uid;
    for (qsizetype n = timeline.size() + 1; uid.isEmpty() || timeline.contains(uid); ++n)
        uid = QStringLiteral("timeline-event-%1").arg(n);
    timeline.put(uid,
                 Json{{"serialnumber", stockLogStd(e.serialnumber)},
                      {"productUid", stockLogStd(e.productUid)},
                      {"entry", entry}});
}

qint64 costOf(StandinStore& store, const QString& warehouseUid, const QString& productUid)
{
    if (const Json* row = store.table(kStockLogStock).find(productUid + u'/' + warehouseUid))
        if (const auto it = row->find("averageCost"); it != row->end() && it->is_number_integer())
            return it->get<qint64>();
    Movement m;
    m.warehouseUid = warehouseUid;
    m.productUid = productUid;
    return stockLogCatalogueCost(store, m);
}

Json bookStock(StandinStore& store, Movement m, std::optional<qint64> unitCost)
{
    Table& stock = store.table(kStockLogStock);
    const QString key = m.productUid + u'/' + m.warehouseUid;
    Json row = stock.find(key) ? *stock.find(key)
                               : Json{{"productUid", stockLogStd(m.productUid)},
                                      {"productName", stockLogStd(m.productName)},
                                      {"productSku", stockLogStd(m.productSku)},
                                      {"warehouseUid", stockLogStd(m.warehouseUid)},
                                      {"quantityStock", 0},
                                      {"quantityReserved", 0},
                                      {"locationLabel", ""}};
    const auto number = [](const Json& j, const char* k) {
        const auto it = j.find(k);
        return it != j.end() && it->is_number_integer() ? it->get<qint64>() : qint64(0);
    };
    const qint64 before = number(row, "quantityStock");
    const bool hasCost = row.contains("averageCost") && row.at("averageCost").is_number_integer();
    const qint64 costBefore = hasCost ? number(row, "averageCost") : unitCost.value_or(stockLogCatalogueCost(store, m));
    const qint64 after = money::sum(before, m.quantityDelta);
    qint64 costAfter = costBefore;
    if (unitCost && m.quantityDelta > 0 && after > 0) {
        const qint64 held = std::max<qint64>(before, 0);
        costAfter =
            money::held((__int128(held) * costBefore + __int128(m.quantityDelta) * *unitCost + after / 2) / after);
    }
    row["quantityStock"] = after;
    if (hasCost || unitCost)
        row["averageCost"] = costAfter;
    stock.put(key, row);
    if (m.productName.isEmpty())
        m.productName = stockLogText(row, "productName");
    if (m.productSku.isEmpty())
        m.productSku = stockLogText(row, "productSku");
    m.quantityNew = after;
    m.costNew = costAfter;
    m.costDelta = costAfter - costBefore;
    record(store, m);
    return row;
}

Json salesOrderReference(const QString& orderNumber, const QString& orderUid, const QString& storeUid,
                         const QString& orderItemUid)
{
    return Json{{"responseType", "salesOrder"},
                {"salesOrder",
                 {{"orderNumber", stockLogStd(orderNumber)},
                  {"orderUid", stockLogStd(orderUid)},
                  {"storeUid", stockLogStd(storeUid)},
                  {"orderItemUid", stockLogStd(orderItemUid)}}}};
}

Json receivementReference(const QString& purchaseNumber, const QString& storeUid, const QString& purchaseOrderUid,
                          const QString& receivementUid, const QString& receivementItemUid,
                          const QString& purchaseOrderItemUid)
{
    return Json{{"responseType", "receivement"},
                {"receivement",
                 {{"purchaseNumber", stockLogStd(purchaseNumber)},
                  {"storeUid", stockLogStd(storeUid)},
                  {"purchaseOrderUid", stockLogStd(purchaseOrderUid)},
                  {"purchaseOrderItemUid", stockLogStd(purchaseOrderItemUid)},
                  {"receivementUid", stockLogStd(receivementUid)},
                  {"receivementItemUid", stockLogStd(receivementItemUid)}}}};
}

Json rmaOrderReference(const QString& rmaNumber, const QString& storeUid, const QString& rmaOrderUid,
                       const QString& rmaOrderItemUid)
{
    return Json{{"responseType", "rmaOrder"},
                {"rmaOrder",
                 {{"rmaNumber", stockLogStd(rmaNumber)},
                  {"storeUid", stockLogStd(storeUid)},
                  {"rmaOrderUid", stockLogStd(rmaOrderUid)},
                  {"rmaOrderItemUid", stockLogStd(rmaOrderItemUid)}}}};
}

Json serviceOrderReference(const QString& serviceNumber, const QString& storeUid, const QString& serviceOrderUid,
                           const QString& serviceOrderItemUid)
{
    return Json{{"responseType", "serviceOrder"},
                {"serviceOrder",
                 {{"serviceOrderNumber", stockLogStd(serviceNumber)},
                  {"storeUid", stockLogStd(storeUid)},
                  {"serviceOrderUid", stockLogStd(serviceOrderUid)},
                  {"serviceOrderItemUid", stockLogStd(serviceOrderItemUid)}}}};
}

} // namespace stock_logs

void registerStockLogsArea(Operations& operations)
{
    operations.addReading(QStringLiteral("listWarehouseStockHistory"), listWarehouseStockHistory);
    operations.addReading(QStringLiteral("listWarehouseProductStockHistory"), listWarehouseProductStockHistory);
}

} // namespace tallyra::standin
