/*
 * Answers the read requests about serial-numbered units, supply forecasts and tenant extensions
 * out of the store's tables. The two serial handlers first run refuseForeignWarehouse on the path
 * and then share unitsOf, which picks the units of one product in one warehouse. The forecast and
 * extension handlers look rows up by uid instead. A handler either returns an Answer or throws a
 * Refusal, and none of them changes a table. registerSerialsArea ties the handlers to their
 * operation names.
 */
#include "standin/areas/areas.h"

#include <QSet>
#include <algorithm>

#include <nlohmann/json.hpp>

#include "standin/call.h"
#include "standin/paging.h"
#include "standin/store.h"
#include "tallyra_api/gen/StockDetailListResponse.h"
#include "tallyra_api/gen/SupplyForecastItemSchema.h"
#include "tallyra_api/gen/SupplyForecastListResponse.h"
#include "tallyra_api/gen/TenantExtensionResponseSchema.h"

// Serial-numbered units in the warehouses: the units of a product in one warehouse, whether a
// serial number may be delivered from or received into a warehouse, the confirmed supply of
// products, and the details of the tenant's extensions (the central warehouse's uid).
namespace tallyra::standin {

namespace {

// Rows: "warehouse|product|serial" -> {"productUid", "warehouseUid", "unit": StockDetailResponseSchema}.
const QString kSerialUnits = QStringLiteral("serialUnits");
// Rows: product uid -> SupplyForecastItemSchema.
const QString kSupplyForecasts = QStringLiteral("supplyForecasts");
// Rows: tenant extension uid -> {"tenantParameters": [GeneralParameterResponseSchema]}.
const QString kExtensionParameters = QStringLiteral("tenantExtensionParameters");

// A key that is missing, null or of another type gives an empty string, so callers test for
// emptiness and need no type checks of their own.
QString serialJsonText(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// The store of the path must hold the warehouse: its own default warehouses, or any warehouse
// that holds units and is not another store's default.
void refuseForeignWarehouse(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    const QString warehouseUid = call.path(QStringLiteral("warehouseUid"));
    // The store is checked before the warehouse, so an unknown store is reported as such even when
    // the warehouse is wrong too.
    if (!call.store.shop(storeUid))
        throw Refusal::notFound(refusalText("No store %1", storeUid));
    // Only the default warehouses of the other stores are refused. With W1 the default of store A
    // and W2 of store B, a path with A and W2 gives not found, while A with W1, or with a W3 that
    // is nobody's default, passes.
    for (const StandinShop& s : call.store.stores) {
        if (s.store.storeUid == storeUid)
            continue;
        if (s.store.defaultWarehouseUid == warehouseUid)
            throw Refusal::notFound(refusalText("The warehouse %1 belongs to another store", warehouseUid));
    }
}

QList<api::StockDetailResponseSchema> unitsOf(StandinStore& store, const QString& warehouseUid,
                                              const QString& productUid)
{
    QList<api::StockDetailResponseSchema> out;
    // The match is made on the fields inside the row and not on the composed row key, so the key's
    // format can change without touching this scan. It walks the whole table on each call, and no
    // match gives an empty list, not a refusal.
    for (const auto& [uid, row] : store.table(kSerialUnits).rows()) {
        if (serialJsonText(row, "warehouseUid") == warehouseUid && serialJsonText(row, "productUid") == productUid)
            out.append(api::StockDetailResponseSchema::fromJson(row.at("unit")));
    }
    return out;
}

Answer listSerialNumbersForProductInWarehouse(Call& call)
{
    refuseForeignWarehouse(call);
    // The same list names the sort keys a request may use and supplies their comparisons, so a key
    // added here is accepted and sorted by at once.
    const SortKeys<api::StockDetailResponseSchema> sortKeys = {
        {QStringLiteral("serialnumber"), [](const auto& a, const auto& b) { return a.serialnumber < b.serialnumber; }},
        {QStringLiteral("receivedAt"), [](const auto& a, const auto& b) { return a.receivedAt < b.receivedAt; }},
    };
    const PageRequest request = PageRequest::read(call.query(), sortKeyNames(sortKeys));
    // An unknown product is not refused: it has no units, so the page comes back empty.
    auto [items, paging] =
        pageOf(unitsOf(call.store, call.path(QStringLiteral("warehouseUid")), call.path(QStringLiteral("productUid"))),
               request, sortKeys);
    api::StockDetailListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

// Deliver: the unit must be in stock in the warehouse. Receive: it must not be in stock there yet.
// Serial numbers compare exactly, as the backend keeps them.
Answer checkAvailableSerial(Call& call)
{
    refuseForeignWarehouse(call);
    // An absent availabilityType becomes an empty string here and is then refused like any other
    // unexpected value.
    const QString direction = call.query().value(QStringLiteral("availabilityType")).value_or(QString());
    if (direction != u"DELIVER" && direction != u"RECEIVE")
        throw Refusal::badRequest(refusalText("availabilityType: expected DELIVER or RECEIVE"));
    const QString serial = call.path(QStringLiteral("serialNumber"));
    const auto units =
        unitsOf(call.store, call.path(QStringLiteral("warehouseUid")), call.path(QStringLiteral("productUid")));
    // Stock means a unit of this product in this warehouse. The same serial number on another
    // product or in another warehouse does not count.
    const bool inStock =
        std::any_of(units.begin(), units.end(), [&](const auto& u) { return u.serialnumber == serial; });
    // The two directions are mirror images: a serial in stock passes DELIVER and is a conflict for
    // RECEIVE, one not in stock passes RECEIVE and is not found for DELIVER. Each refusal has its
    // own error code, which lets a client tell it from the plain not found of a wrong store or
    // warehouse.
    if (direction == u"DELIVER" && !inStock)
        throw Refusal(404, QStringLiteral("ErrWarehouseProductSerialNotFound"),
                      refusalText("The serial number is not in stock in this warehouse"));
    if (direction == u"RECEIVE" && inStock)
        throw Refusal::conflict(QStringLiteral("ErrWarehouseProductSerialExists"),
                                refusalText("The serial number is in stock in this warehouse already"));
    return emptyAnswer(200);
}

Answer getSupplyForecastForProducts(Call& call)
{
    // The store only has to exist. The forecasts are kept per product, so the same products give
    // the same answer in every store.
    if (!call.store.shop(call.path(QStringLiteral("storeUid"))))
        throw Refusal::notFound(refusalText("No such store"));
    api::SupplyForecastListResponse answer;
    // Remembers the uids already handled, so a product named twice is answered once. Asking for A,
    // A, B and an empty uid with a forecast only for A gives a single item.
    QSet<QString> asked;
    const auto products = call.body.find("products");
    // A body without a products array is answered with an empty list and not refused.
    if (products != call.body.end() && products->is_array()) {
        for (const Json& p : *products) {
            const QString productUid = serialJsonText(p, "productUid");
            if (productUid.isEmpty() || asked.contains(productUid))
                continue;
            asked.insert(productUid);
            // A product without a forecast is left out, so the answer can be shorter than the
            // request, and a client has to match items by product uid and not by position.
            if (const auto item = call.store.table(kSupplyForecasts).get<api::SupplyForecastItemSchema>(productUid))
                answer.items.append(*item);
        }
    }
    return recordAnswer(answer);
}

Answer getTenantExtensionDetails(Call& call)
{
    const QString uid = call.path(QStringLiteral("extensionUid"));
    for (const api::TenantExtensionSchema& e : call.store.tenant.extensions) {
        if (e.tenantExtensionUid != uid)
            continue;
        // The answer is put together from two places: the names and the active flag come from the
        // tenant's own extension list, the parameters from a table keyed by the same uid.
        api::TenantExtensionResponseSchema answer;
        answer.tenantExtensionUid = e.tenantExtensionUid;
        answer.name = e.name;
        answer.active = e.active;
        answer.extensionCode = e.extensionCode;
        answer.hasStoreExtensionSettings = false;
        // An extension without a parameter row is still answered, with an empty parameter list.
        // The not found below is kept for a uid the tenant does not have.
        if (const Json* row = call.store.table(kExtensionParameters).find(uid)) {
            const auto params = row->find("tenantParameters");
            if (params != row->end() && params->is_array())
                for (const Json& p : *params)
                    answer.tenantParameters.append(api::GeneralParameterResponseSchema::fromJson(p));
        }
        return recordAnswer(answer);
    }
    throw Refusal::notFound(refusalText("No extension %1", uid));
}

} // namespace

void registerSerialsArea(Operations& operations)
{
    // The strings are the keys the handlers are registered under, and the compiler cannot check
    // them. Their spelling counts, including the capital that one of them starts with.
    operations.add(QStringLiteral("listSerialNumbersForProductInWarehouse"), listSerialNumbersForProductInWarehouse);
    operations.add(QStringLiteral("checkAvailableSerial"), checkAvailableSerial);
    operations.add(QStringLiteral("GetSupplyForecastForProducts"), getSupplyForecastForProducts);
    operations.add(QStringLiteral("getTenantExtensionDetails"), getTenantExtensionDetails);
}

} // namespace tallyra::standin
