/*
 * Answers requests about a single product by joining the demo catalogue, a resource file of extras
 * and the store's tables for stock, warehouses and supplier entries. infoProduct makes a merged
 * copy of the catalogue record, and the handlers build on that copy, so the shared catalogue is
 * not changed. requireInfoProduct is the usual entry and turns an unknown product into a 404.
 * Links and package slots name further products by uid, which are resolved the same way and
 * dropped when the catalogue lacks them. The product_figures functions give other areas the store
 * view and the components of a package.
 */
#include <QFile>
#include <QSet>
#include <algorithm>

#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/areas/orders.h"
#include "standin/areas/product_info.h"
#include "standin/areas/sale_pricing.h"
#include "standin/call.h"
#include "standin/demo_catalogue.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/OrderListResponse.h"
#include "tallyra_api/gen/ProductAddonListResponse.h"
#include "tallyra_api/gen/ProductMediaListResponse.h"
#include "tallyra_api/gen/ProductPackageSlotListResponse.h"
#include "tallyra_api/gen/StockListResponse.h"
#include "tallyra_api/gen/StoreProductResponseSchema.h"
#include "tallyra_api/gen/SupplierProductListResponse.h"

// One product in depth: the store's view of it with its links, properties and texts, its
// add-ons, images, package slots, supplier entries, stock per warehouse, and the orders that
// reserve it.
namespace tallyra::standin {

namespace {

// Gives an empty text for an absent key or a value that is not a text, so it can be used on rows
// whose members are optional. It does not tell a missing member from an empty one.
QString infoText(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

qint64 infoNumber(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

// The demo's extras per product (demo/product_info.json); they change with no request.
const Json& infoExtras()
{
    // Loaded once, at the first call, and kept for the whole run; the language guarantees that
    // threads calling at the same time wait for that one load. If the resource cannot be opened
    // the result is an empty object, and the file is not tried again.
    static const Json extras = [] {
        QFile file(QStringLiteral(":/standin/demo/product_info.json"));
        if (!file.open(QIODevice::ReadOnly))
            return Json::object();
        // With false as the last argument the parser does not throw on bad input but returns a
        // discarded value. That value is not an object, so a malformed file ends up as no extras.
        const Json whole = Json::parse(file.readAll().toStdString(), nullptr, false);
        return whole.is_object() && whole.contains("products") ? whole.at("products") : Json::object();
    }();
    return extras;
}

// The pointer leads into the static extras, so it stays valid for the whole run. Null means the
// product has no extras, which is an ordinary case the callers must handle.
const Json* infoExtrasOf(const QString& productUid)
{
    const Json& extras = infoExtras();
    const auto it = extras.find(productUid.toStdString());
    return it == extras.end() ? nullptr : &*it;
}

// The catalogue record with the demo's extras (texts, properties, links) laid over it.
std::optional<Json> infoProduct(const QString& productUid)
{
    for (const auto& [uid, record] : demoCatalogue().products) {
        if (uid != productUid)
            continue;
        // A copy, since the catalogue is shared by every request and the extras must not be
        // written into it.
        Json product = record;
        if (const Json* extra = infoExtrasOf(productUid)) {
            // An extra replaces the catalogue's value as a whole; texts and property lists are not
            // merged. Keys the extras do not have keep the catalogue's value.
            for (const char* key : {"shortDescription", "description", "textProperties", "optionProperties"})
                if (extra->contains(key))
                    product[key] = extra->at(key);
            // The links of the extras take the place of the record's own. Their uids are built
            // from the product uid and a running number, so the second link of P1 is link-P1-2;
            // they stay the same between requests because the extras do not change.
            if (extra->contains("links")) {
                Json links = Json::array();
                int n = 0;
                for (const Json& link : extra->at("links"))
                    links.push_back(
                        Json{{"productLinkUid", "link-" + productUid.toStdString() + "-" + std::to_string(++n)},
                             {"linkType", link.at("linkType")},
                             {"productUid", link.at("productUid")}});
                product["links"] = links;
            }
        }
        return product;
    }
    return std::nullopt;
}

// Returns the merged copy or throws the 404. Some handlers call it for the refusal alone and drop
// the result.
Json requireInfoProduct(const QString& productUid)
{
    std::optional<Json> product = infoProduct(productUid);
    if (!product)
        throw Refusal::notFound(refusalText("No product %1", productUid));
    return *product;
}

// The scheme, loopback host and port of this server, without a slash at the end, so a path
// starting with a slash can be put straight after it.
std::string infoOrigin(const Call& call) { return "http://127.0.0.1:" + std::to_string(call.server.port()); }

void infoImageAddresses(Json& product, const Call& call)
{
    auto it = product.find("coverImage");
    if (call.server.port() == 0 || it == product.end() || !it->is_object())
        return;
    for (const char* key : {"mainUrl", "thumbnailUrl"}) {
        auto url = it->find(key);
        // rfind with position 0 looks for a match at the very start only, so this is a test for
        // the prefix and not for the text somewhere inside.
        if (url != it->end() && url->is_string() && url->get<std::string>().rfind("/_standin/", 0) == 0)
            *url = infoOrigin(call) + url->get<std::string>();
    }
}

// A warehouse joined with the store that owns it, so that stock rows can be answered with both
// names.
struct InfoWarehouse {
    QString uid;
    QString name;
    QString storeUid;
    QString storeName;
};

// Lists the warehouses of all stores in table order; callers filter by storeUid if they want one
// store. A warehouse whose storeUid matches no shop is left out, because its store name could not
// be filled in.
QList<InfoWarehouse> infoWarehouses(const Call& call)
{
    QList<InfoWarehouse> out;
    for (const auto& [uid, row] : call.store.table(QStringLiteral("warehouses")).rows()) {
        const StandinShop* owner = call.store.shop(infoText(row, "storeUid"));
        if (!owner)
            continue;
        out.append({uid, infoText(row.at("warehouse"), "name"), owner->store.storeUid, owner->store.name});
    }
    return out;
}

// Product types that have stock of their own. For the other types the store view keeps its
// quantities at 0 and its warehouse list empty, even if stock rows exist.
bool infoStockKept(const QString& type) { return type == u"STOCK" || type == u"PACKAGE_FIXED"; }

// Builds the store's view in steps: the merged product, the store's price or the fallback, the
// campaign of today, and the stock summed over the store's warehouses. It does not check that the
// store exists; getProductForStore does that before calling. The product is refused with 404 when
// the catalogue lacks it.
Json storeProductOfShop(Call& call, const QString& storeUid, const QString& productUid)
{
    Json product = requireInfoProduct(productUid);
    const auto priceIt = demoCatalogue().storePrices.constFind(storeUid + u'/' + productUid);
    const Json* price = priceIt == demoCatalogue().storePrices.constEnd() ? nullptr : &*priceIt;
    // Prices are kept under "storeUid/productUid". A store price entry is used for both figures:
    // if it lacks costPrice the cost is 0, not the product's purchase price. The fallback applies
    // only when there is no entry at all.
    const qint64 sellPrice = price ? infoNumber(*price, "price") : infoNumber(product, "recommendedRetailPrice");
    const qint64 cost = price ? infoNumber(*price, "costPrice") : infoNumber(product, "purchasePrice");
    // Takes 25 % VAT out of the price in whole minor units, cutting off the rest: 12500 gives
    // 10000, and 9999 gives 7999. Multiplying before dividing keeps the precision.
    const qint64 net = sellPrice * 100 / 125;
    // The amounts of the store price come first and those of the extras are added after them;
    // duplicates are not removed.
    Json soa = price ? price->value("soaAmounts", Json::array()) : Json::array();
    if (const Json* extra = infoExtrasOf(productUid); extra && extra->contains("soaAmounts"))
        for (const Json& a : extra->at("soaAmounts"))
            soa.push_back(a);
    const auto campaign = sale_pricing::campaignPriceToday(call.store, storeUid, productUid, sellPrice, call.now());
    Json details{{"grossProfitAmount", net - cost},
                 {"grossProfitPercentage", net > 0 ? (net - cost) * 10000 / net : 0},
                 {"costPrice", cost},
                 {"price", sellPrice},
                 {"campaignPrice", campaign ? campaign->first : 0},
                 {"campaignName", campaign ? campaign->second.toStdString() : std::string()},
                 {"quantityReserved", 0},
                 {"quantityStock", 0},
                 {"quantityOrdered", 0},
                 {"warehouseStockDetails", Json::array()},
                 {"soaAmounts", soa}};
    if (infoStockKept(infoText(product, "productType"))) {
        const Table& stock = call.store.table(QStringLiteral("stock"));
        for (const InfoWarehouse& w : infoWarehouses(call)) {
            if (w.storeUid != storeUid)
                continue;
            const Json* s = stock.find(productUid + u'/' + w.uid);
            // A warehouse without a stock row for the product still gets its entry below, with
            // zero quantities.
            const qint64 inStock = s ? infoNumber(*s, "quantityStock") : 0;
            const qint64 reserved = s ? infoNumber(*s, "quantityReserved") : 0;
            // The totals grow with each warehouse of the store, so quantityStock and
            // quantityReserved equal the sums over warehouseStockDetails.
            details["quantityStock"] = details["quantityStock"].get<qint64>() + inStock;
            details["quantityReserved"] = details["quantityReserved"].get<qint64>() + reserved;
            details["warehouseStockDetails"].push_back(
                Json{{"grossProfitAmount", net - cost},
                     {"grossProfitPercentage", net > 0 ? (net - cost) * 10000 / net : 0},
                     {"costPrice", cost},
                     {"quantityReserved", reserved},
                     {"quantityStock", inStock},
                     {"locationLabel", s ? s->value("locationLabel", std::string()) : std::string()},
                     {"storeUid", w.storeUid.toStdString()},
                     {"storeName", w.storeName.toStdString()},
                     {"warehouseUid", w.uid.toStdString()},
                     {"warehouseName", w.name.toStdString()}});
        }
    }
    // details is moved from here and must not be read after this line.
    product["storeProductDetails"] = std::move(details);
    infoImageAddresses(product, call);
    return product;
}

Answer getProductForStore(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    // The store is checked before the product, so a request with both unknown is answered with the
    // missing store.
    if (!call.store.shop(storeUid))
        throw Refusal::notFound(refusalText("No store %1", storeUid));
    return recordAnswer(api::StoreProductResponseSchema::fromJson(
        storeProductOfShop(call, storeUid, call.path(QStringLiteral("productUid")))));
}

// A link type the backend does not know (or none) lists every add-on.
Answer listProductAddons(Call& call)
{
    const Json product = requireInfoProduct(call.path(QStringLiteral("productUid")));
    const QString asked = call.query().value(QStringLiteral("productLinkType")).value_or(QString());
    api::ProductAddonListResponse answer;
    for (const Json& link : product.value("links", Json::array())) {
        const QString type = infoText(link, "linkType");
        // Compared with case. An empty or absent productLinkType switches the filter off.
        if (!asked.isEmpty() && type != asked)
            continue;
        // The link names the add-on by uid alone; the whole product is looked up here, with its
        // own extras. A link to a product the catalogue lacks is skipped and does not fail the
        // list.
        std::optional<Json> addon = infoProduct(infoText(link, "productUid"));
        if (!addon)
            continue;
        (*addon)["productLinkType"] = link.at("linkType");
        infoImageAddresses(*addon, call);
        answer.items.append(api::ProductAddonResponseSchema::fromJson(*addon));
    }
    answer.paging.pageNumber = 1;
    // The whole list is one page. The page size is its length but at least 1, so an empty list
    // reports a page size of 1 with a total of 0.
    answer.paging.pageSize = std::max<qint64>(answer.items.size(), 1);
    answer.paging.totalCount = answer.items.size();
    return recordAnswer(answer);
}

Answer listProductMedia(Call& call)
{
    const QString productUid = call.path(QStringLiteral("productUid"));
    requireInfoProduct(productUid);
    api::ProductMediaListResponse answer;
    const Json* extra = infoExtrasOf(productUid);
    int n = 0;
    for (const Json& name : extra ? extra->value("media", Json::array()) : Json::array()) {
        const std::string base = infoOrigin(call) + "/_standin/media/" + name.get<std::string>();
        // The members in the braces are evaluated from left to right, so ++n in the uid takes
        // effect before position and isCoverImage read n. The first image gets position 1 and is
        // the cover; moving the uid below them would shift both.
        answer.items.append(api::ProductMediaSchema::fromJson(
            Json{{"productMediaUid", "media-" + productUid.toStdString() + "-" + std::to_string(++n)},
                 {"mainUrl", base + ".png"},
                 {"thumbnailUrl", base + "-thumb.png"},
                 {"position", n},
                 {"width", 64},
                 {"height", 64},
                 {"isCoverImage", n == 1},
                 {"source", "UPLOAD"},
                 {"createdAt", "2025-06-01T08:00:00.000Z"},
                 {"createdBy", "demo"},
                 {"lastModifiedAt", "2026-01-01T00:00:00.000Z"},
                 {"lastModifiedBy", "demo"}}));
    }
    answer.paging.pageNumber = 1;
    answer.paging.pageSize = std::max<qint64>(answer.items.size(), 1);
    answer.paging.totalCount = answer.items.size();
    return recordAnswer(answer);
}

// Slots by position, which is the order of the demo file.
Answer listProductPackageSlots(Call& call)
{
    const QString productUid = call.path(QStringLiteral("productUid"));
    requireInfoProduct(productUid);
    api::ProductPackageSlotListResponse answer;
    const Json* extra = infoExtrasOf(productUid);
    int position = 0;
    for (const Json& slot : extra ? extra->value("packageSlots", Json::array()) : Json::array()) {
        Json components = Json::array();
        int c = 0;
        for (const Json& component : slot.at("components")) {
            // Components are resolved against the catalogue, and unknown ones are skipped before
            // the counter moves. If the second of three is unknown, the others get positions 1 and
            // 2 without a gap.
            const std::optional<Json> p = infoProduct(infoText(component, "productUid"));
            if (!p)
                continue;
            // As with the media, the uid has to stand before position, since ++c in it counts the
            // component. The uid is the slot's own with the number added, such as S1-2 for the
            // second one in S1.
            components.push_back(Json{{"productPackageComponentUid",
                                       slot.at("productPackageSlotUid").get<std::string>() + "-" + std::to_string(++c)},
                                      {"product",
                                       Json{{"productUid", p->at("productUid")},
                                            {"name", p->at("name")},
                                            {"sku", p->at("sku")},
                                            {"brand", p->value("brandName", std::string())},
                                            {"description", p->value("shortDescription", std::string())}}},
                                      {"position", c},
                                      {"quantity", infoNumber(component, "quantity")},
                                      {"specialPrice", nullptr},
                                      {"availableStock", nullptr},
                                      {"required", true},
                                      {"createdBy", "demo"},
                                      {"createdAt", "2025-06-01T08:00:00.000Z"},
                                      {"lastModifiedBy", "demo"},
                                      {"lastModifiedAt", "2026-01-01T00:00:00.000Z"}});
        }
        // A slot is answered even when none of its components was found, so positions follow the
        // order of the slots in the extras. Minimum and maximum are both 1: exactly one component
        // is picked per slot.
        answer.items.append(api::ProductPackageSlotResponseSchema::fromJson(
            Json{{"productPackageSlotUid", slot.at("productPackageSlotUid")},
                 {"name", slot.at("name")},
                 {"position", ++position},
                 {"minComponentsAllowed", 1},
                 {"maxComponentsAllowed", 1},
                 {"normPrice", 0},
                 {"components", components},
                 {"createdBy", "demo"},
                 {"createdAt", "2025-06-01T08:00:00.000Z"},
                 {"lastModifiedBy", "demo"},
                 {"lastModifiedAt", "2026-01-01T00:00:00.000Z"}}));
    }
    answer.paging.pageNumber = 1;
    answer.paging.pageSize = std::max<qint64>(answer.items.size(), 1);
    answer.paging.totalCount = answer.items.size();
    return recordAnswer(answer);
}

// The suppliers' entries of the product, as the purchase prices written since left them.
Answer listSupplierProductsForProduct(Call& call)
{
    const QString productUid = call.path(QStringLiteral("productUid"));
    requireInfoProduct(productUid);
    api::SupplierProductListResponse answer;
    // Reads the table on every request instead of the catalogue, so entries changed by other
    // requests show up here. Rows without a productUid count as having an empty one and do not
    // match.
    for (const auto& [uid, row] : call.store.table(QStringLiteral("supplierProducts")).rows())
        if (row.value("productUid", std::string()) == productUid.toStdString())
            answer.items.append(api::SupplierProductResponseSchema::fromJson(row));
    answer.paging.pageNumber = 1;
    answer.paging.pageSize = std::max<qint64>(answer.items.size(), 1);
    answer.paging.totalCount = answer.items.size();
    return recordAnswer(answer);
}

// The product's stock in every warehouse that holds it, of any store, in warehouse order.
Answer listStockForStore(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    // The store in the path has to exist but does not narrow the list.
    if (!call.store.shop(storeUid))
        throw Refusal::notFound(refusalText("No store %1", storeUid));
    const QString productUid = call.path(QStringLiteral("productUid"));
    const Json product = requireInfoProduct(productUid);
    const Table& stock = call.store.table(QStringLiteral("stock"));
    api::StockListResponse answer;
    for (const InfoWarehouse& w : infoWarehouses(call)) {
        // Stock rows are kept under "productUid/warehouseUid". Unlike in the store view, a
        // warehouse without a row is left out here and not shown with zeros.
        const Json* s = stock.find(productUid + u'/' + w.uid);
        if (!s)
            continue;
        // The cost is looked up for the store that owns the warehouse, not the one in the path, so
        // the same product can have different costs in one answer. Without a price entry there the
        // purchase price is used.
        const auto priceIt = demoCatalogue().storePrices.constFind(w.storeUid + u'/' + productUid);
        const qint64 cost = priceIt != demoCatalogue().storePrices.constEnd() ? infoNumber(*priceIt, "costPrice")
                                                                              : infoNumber(product, "purchasePrice");
        answer.items.append(
            api::StockResponseSchema::fromJson(Json{{"productUid", productUid.toStdString()},
                                                    {"productName", product.at("name")},
                                                    {"productSku", product.at("sku")},
                                                    {"warehouseUid", w.uid.toStdString()},
                                                    {"warehouseName", w.name.toStdString()},
                                                    {"storeUid", w.storeUid.toStdString()},
                                                    {"storeName", w.storeName.toStdString()},
                                                    {"quantityStock", infoNumber(*s, "quantityStock")},
                                                    {"quantityReserved", infoNumber(*s, "quantityReserved")},
                                                    {"averageCost", cost},
                                                    {"maxStockLevel", 0},
                                                    {"minStockLevel", 0},
                                                    {"price", infoNumber(product, "recommendedRetailPrice")},
                                                    {"locationLabel", infoText(*s, "locationLabel").toStdString()}}));
    }
    answer.paging.pageNumber = 1;
    answer.paging.pageSize = std::max<qint64>(answer.items.size(), 1);
    answer.paging.totalCount = answer.items.size();
    return recordAnswer(answer);
}

} // namespace

// Reads the extras directly and does not check the component products against the catalogue, so a
// uid returned here may be one that listProductPackageSlots would skip.
QList<std::pair<QString, qint64>> product_figures::packageComponents(const QString& productUid)
{
    QList<std::pair<QString, qint64>> out;
    const Json* extra = infoExtrasOf(productUid);
    for (const Json& slot : extra ? extra->value("packageSlots", Json::array()) : Json::array()) {
        const Json components = slot.value("components", Json::array());
        // An empty slot adds nothing, so the result can be shorter than the slot list and its
        // index is not the slot's position.
        if (components.empty())
            continue;
        out.append({infoText(components.at(0), "productUid"), infoNumber(components.at(0), "quantity")});
    }
    return out;
}

// Opens the builder behind getProductForStore to other areas, without that handler's check of the
// store; a caller with an unverified storeUid has to check it first.
api::Json product_figures::storeProduct(Call& call, const QString& storeUid, const QString& productUid)
{
    return storeProductOfShop(call, storeUid, productUid);
}

void registerProductInfoArea(Operations& operations)
{
    operations.add(QStringLiteral("getProductForStore"), getProductForStore);
    operations.add(QStringLiteral("listProductAddons"), listProductAddons);
    operations.add(QStringLiteral("listProductMedia"), listProductMedia);
    operations.add(QStringLiteral("listProductPackageSlots"), listProductPackageSlots);
    operations.add(QStringLiteral("listSupplierProductsForProduct"), listSupplierProductsForProduct);
    operations.add(QStringLiteral("listStockForStore"), listStockForStore);
}

} // namespace tallyra::standin
