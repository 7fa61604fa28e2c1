/*
 * Answers requests about a store's warehouses, its warehouse access and product stock from the
 * JSON rows of the store's tables. Each handler checks its path or body first, turns matching rows
 * into typed records and returns them as an Answer; a request it cannot serve leaves as a thrown
 * Refusal. The list handlers filter first and page last, so pageOf sees only the rows that belong
 * in the answer. A warehouse row names its owning store, and the access and stock handlers follow
 * that link to fill in the owner. None of the handlers writes a row.
 */
#include "standin/areas/areas.h"

#include <QSet>

#include <nlohmann/json.hpp>

#include "standin/call.h"
#include "standin/demo_catalogue.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "tallyra_api/gen/MyWarehouseAccessListResponse.h"
#include "tallyra_api/gen/ProductSearchStockResponse.h"
#include "tallyra_api/gen/WarehouseAccessRoleENUM.h"
#include "tallyra_api/gen/WarehouseListResponse.h"

// Products, their stock and serial numbers: a store's warehouses, the warehouses it may use for a
// kind of work, and the stock of products in warehouses.
namespace tallyra::standin {

namespace {

// Rows: warehouse uid -> {"storeUid", "warehouse"}: the owning store beside the warehouse's wire
// record.
const QString kWarehouses = QStringLiteral("warehouses");
// Rows: access uid -> {"storeUid", "warehouseUid", "role"}. Here storeUid is the store that was
// granted the access, which can differ from the store that owns the warehouse.
const QString kWarehouseAccess = QStringLiteral("warehouseAccess");
// Rows: "<product uid>/<warehouse uid>" -> names, quantities and location label of that product in
// that warehouse.
const QString kStock = QStringLiteral("stock");

// Reads a text leniently: a missing key and a value of another type both give an empty string, so
// a caller cannot tell them apart.
QString catalogueText(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Only JSON integers count: 12 gives 12, while 12.5, "12" and a missing key all give 0.
qint64 catalogueNumber(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

// Turns an unknown storeUid into a 404, so handlers that start with this call can use the shop
// without a null check.
const StandinShop& pathShop(Call& call)
{
    const StandinShop* shop = call.store.shop(call.path(QStringLiteral("storeUid")));
    if (!shop)
        throw Refusal::notFound(refusalText("No store %1", call.path(QStringLiteral("storeUid"))));
    return *shop;
}

struct KnownWarehouse {
    QString storeUid;
    api::WarehouseResponseSchema warehouse;
};

// Looks a warehouse up together with its owner. The store is const here, so the table itself is
// searched for, and a missing table counts as an unknown warehouse. A row without "warehouse"
// makes at() throw.
std::optional<KnownWarehouse> warehouseOf(const StandinStore& store, const QString& uid)
{
    const auto it = store.tables.find(kWarehouses);
    if (it == store.tables.end())
        return std::nullopt;
    const Json* row = it->find(uid);
    if (!row)
        return std::nullopt;
    return KnownWarehouse{catalogueText(*row, "storeUid"),
                          api::WarehouseResponseSchema::fromJson(row->at("warehouse"))};
}

Answer listWarehouses(Call& call)
{
    const StandinShop& shop = pathShop(call);
    QList<api::WarehouseResponseSchema> warehouses;
    for (const auto& [uid, row] : call.store.table(kWarehouses).rows())
        if (catalogueText(row, "storeUid") == shop.store.storeUid)
            warehouses.append(api::WarehouseResponseSchema::fromJson(row.at("warehouse")));
    // The one sort key offered. Its name is also passed to PageRequest::read, so a further key
    // needs adding only here.
    const SortKeys<api::WarehouseResponseSchema> keys = {
        {QStringLiteral("name"), [](const auto& a, const auto& b) { return a.name < b.name; }}};
    auto [items, paging] = pageOf(warehouses, PageRequest::read(call.query(), sortKeyNames(keys)), keys);
    api::WarehouseListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

// One warehouse of the store; another store's warehouse is not found there.
Answer getWarehouse(Call& call)
{
    const StandinShop& shop = pathShop(call);
    const QString uid = call.path(QStringLiteral("warehouseUid"));
    const auto warehouse = warehouseOf(call.store, uid);
    if (!warehouse || warehouse->storeUid != shop.store.storeUid)
        throw Refusal::notFound(refusalText("No warehouse %1", uid));
    return recordAnswer(warehouse->warehouse);
}

// The store's access entries, for one role or (none, or one the backend does not know) every
// role, in the order they were granted.
Answer listWarehouseAccess(Call& call)
{
    const StandinShop& shop = pathShop(call);
    std::optional<api::WarehouseAccessRoleENUM> role;
    if (const auto asked = call.query().value(QStringLiteral("warehouseRole")); asked && !asked->isEmpty()) {
        // A role that does not parse leaves the filter unset, which lists all roles instead of
        // refusing the request.
        const auto known = api::warehouseAccessRoleENUMFromJson(Json(asked->toStdString()));
        if (known != api::WarehouseAccessRoleENUM::swaggerGeneratedUnknown)
            role = known;
    }
    QList<api::MyWarehouseAccessResponseSchema> entries;
    for (const auto& [uid, row] : call.store.table(kWarehouseAccess).rows()) {
        if (catalogueText(row, "storeUid") != shop.store.storeUid)
            continue;
        const auto entryRole = api::warehouseAccessRoleENUMFromJson(row.value("role", Json("")));
        if (role && entryRole != *role)
            continue;
        // The warehouse and its owner are looked up at each request, so the names are the current
        // ones. An entry whose warehouse or owner is gone is left out of the list.
        const auto warehouse = warehouseOf(call.store, catalogueText(row, "warehouseUid"));
        const StandinShop* owner = warehouse ? call.store.shop(warehouse->storeUid) : nullptr;
        if (!warehouse || !owner)
            continue;
        api::MyWarehouseAccessResponseSchema e;
        e.role = entryRole;
        // The owner's uid, not that of the asking store: if store A was granted a warehouse of
        // store B, the request for A matches the row and the entry shows B.
        e.storeUid = owner->store.storeUid;
        e.storeName = owner->store.name;
        e.warehouseUid = warehouse->warehouse.warehouseUid;
        e.warehouseName = warehouse->warehouse.name;
        e.warehouseAccessUid = uid;
        entries.append(e);
    }
    const SortKeys<api::MyWarehouseAccessResponseSchema> keys = {
        {QStringLiteral("warehouseName"),
         [](const auto& a, const auto& b) { return a.warehouseName < b.warehouseName; }}};
    auto [items, paging] = pageOf(entries, PageRequest::read(call.query(), sortKeyNames(keys)), keys);
    api::MyWarehouseAccessListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

// A missing key, null and [] all give an empty list, so callers need only one test for "nothing
// asked". Any other value, or a single element that is not a text, refuses the request with 400.
QStringList bodyTexts(const Json& body, const char* key)
{
    QStringList out;
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return out;
    if (!it->is_array())
        throw Refusal::badRequest(refusalText("%1: a list of texts", QLatin1String(key)));
    for (const Json& v : *it) {
        if (!v.is_string())
            throw Refusal::badRequest(refusalText("%1: a list of texts", QLatin1String(key)));
        out.append(QString::fromStdString(v.get<std::string>()));
    }
    return out;
}

// The stock of each asked product that the catalogue knows, one row per asked warehouse (or per
// warehouse of the asked stores, or every warehouse), a warehouse without stock with 0.
Answer stockForProductsAndLocations(Call& call)
{
    const QStringList productUids = bodyTexts(call.body, "productUids");
    if (productUids.isEmpty())
        throw Refusal::badRequest(refusalText("productUids: at least one product"));
    QStringList warehouseUids = bodyTexts(call.body, "warehouseUids");
    const QStringList storeUids = bodyTexts(call.body, "storeUids");
    // Named warehouses win: storeUids is read only when warehouseUids is empty. With both lists
    // empty, every warehouse is taken.
    if (warehouseUids.isEmpty()) {
        for (const auto& [uid, row] : call.store.table(kWarehouses).rows())
            if (storeUids.isEmpty() || storeUids.contains(catalogueText(row, "storeUid")))
                warehouseUids.append(uid);
    }
    QList<api::ProductSearchStockDetailsSchema> products;
    const Table& stock = call.store.table(kStock);
    for (const QString& productUid : productUids) {
        api::ProductSearchStockDetailsSchema p;
        p.productUid = productUid;
        // A product of the catalogue never stocked anywhere has 0 in every warehouse.
        bool known = false;
        // The catalogue supplies the name and SKU for products without a stock row; a stock row
        // found below overwrites both.
        for (const auto& [uid, record] : demoCatalogue().products)
            if (uid == productUid) {
                known = true;
                p.productName = catalogueText(record, "name");
                p.productSku = catalogueText(record, "sku");
            }
        // A warehouse asked twice must count once: with 5 pieces there, a second pass would add a
        // second row and raise the total to 10.
        QSet<QString> seen;
        for (const QString& warehouseUid : warehouseUids) {
            if (seen.contains(warehouseUid))
                continue;
            seen.insert(warehouseUid);
            const auto warehouse = warehouseOf(call.store, warehouseUid);
            const StandinShop* owner = warehouse ? call.store.shop(warehouse->storeUid) : nullptr;
            if (!warehouse || !owner)
                continue;
            api::WarehouseStockDetailsResponseSchema row;
            row.storeUid = owner->store.storeUid;
            row.storeName = owner->store.name;
            row.warehouseUid = warehouseUid;
            row.warehouseName = warehouse->warehouse.name;
            if (const Json* s = stock.find(productUid + u'/' + warehouseUid)) {
                known = true;
                p.productName = catalogueText(*s, "productName");
                p.productSku = catalogueText(*s, "productSku");
                row.quantityStock = catalogueNumber(*s, "quantityStock");
                row.quantityReserved = catalogueNumber(*s, "quantityReserved");
                row.locationLabel = catalogueText(*s, "locationLabel");
            }
            // Totals cover only the warehouses listed in this answer: 7 in one and 3 in another
            // give 10, whatever other warehouses hold.
            p.totalQuantityStock += row.quantityStock;
            p.totalQuantityReserved += row.quantityReserved;
            p.warehouseStockDetails.append(row);
        }
        // A product found neither in the catalogue nor in a stock row is dropped silently, so the
        // answer can hold fewer products than were asked for.
        if (known)
            products.append(p);
    }
    // Only the page size is taken over from the query. The number of products found is passed
    // along with it, raised to 1 when none was found so that it is never zero.
    const qint64 pageSize = PageRequest::read(call.query(), {}, std::max<qint64>(products.size(), 1)).size;
    PageRequest request;
    request.size = pageSize;
    auto [items, paging] = pageOf(products, request, SortKeys<api::ProductSearchStockDetailsSchema>{});
    api::ProductSearchStockResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

} // namespace

// The handlers are local to this source, so they are reached only through the names given here. A
// name can differ from its function, as with the stock list.
void registerCatalogueArea(Operations& operations)
{
    operations.add(QStringLiteral("listWarehouses"), listWarehouses);
    operations.addReading(QStringLiteral("getWarehouse"), getWarehouse);
    operations.add(QStringLiteral("listWarehouseAccess"), listWarehouseAccess);
    operations.add(QStringLiteral("getStockListForProductsAndLocations"), stockForProductsAndLocations);
}

} // namespace tallyra::standin
