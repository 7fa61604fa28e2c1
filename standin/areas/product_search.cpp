/*
 * Searches the demo catalogue for one store or for the whole tenant, and lists brands, product
 * groups and quick-sale categories. Both searches read the body into CatalogueCriteria and test
 * each product with matchesCatalogue, with SearchGroupTree resolving parent groups. The store
 * search and getCategory then use a StoreCatalogueView, which gathers the store's warehouses and
 * stock rows once and builds the records with prices, campaign and stock. The handlers only read:
 * the catalogue is shared, and addresses and store details go into copies. The view and the hit
 * lists hold pointers into the catalogue and the tables, so these must not change while a request
 * is being answered.
 */
#include "standin/areas/areas.h"
#include "standin/areas/sale_pricing.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include <nlohmann/json.hpp>

#include "standin/call.h"
#include "standin/demo_catalogue.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "tallyra_api/gen/BrandListResponse.h"
#include "tallyra_api/gen/CategoryResponseSchema.h"
#include "tallyra_api/gen/ProductGroupListResponse.h"
#include "tallyra_api/gen/ProductListResponse.h"
#include "tallyra_api/gen/StoreProductSearchListResponse.h"

// The catalogue's searches: the products of one store with their prices and stock, the tenant's
// products, brands and product groups.
namespace tallyra::standin {

namespace {

const QString kSearchStock = QStringLiteral("stock");

// Reads a member of a stored row and gives an empty text when it is absent or of another type. The
// body readers below are stricter: they refuse a wrong type.
QString searchText(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Absent or not a whole number counts as 0, so a stock row that lacks a quantity adds nothing to
// the sums.
qint64 searchNumber(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

// A list of texts in the body; none when the key is absent or null.
std::optional<QStringList> searchBodyList(const Json& body, const char* key)
{
    // A body that is not an object, such as null for a request without one, means no criteria and
    // is not an error.
    if (!body.is_object())
        return std::nullopt;
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    // A value of the wrong type is refused with the name of the key, not ignored: a dropped filter
    // would answer more products than were asked for. One entry that is not a text refuses the
    // whole list. An empty list is accepted and returned as such.
    if (!it->is_array())
        throw Refusal::badRequest(refusalText("%1: a list of texts", QLatin1String(key)));
    QStringList out;
    for (const Json& v : *it) {
        if (!v.is_string())
            throw Refusal::badRequest(refusalText("%1: a list of texts", QLatin1String(key)));
        out.append(QString::fromStdString(v.get<std::string>()));
    }
    return out;
}

// Reads an optional switch: absent or null is false, and anything but true or false, such as 1 or
// "true", is refused.
bool searchBodyFlag(const Json& body, const char* key)
{
    if (!body.is_object())
        return false;
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return false;
    if (!it->is_boolean())
        throw Refusal::badRequest(refusalText("%1: true or false", QLatin1String(key)));
    return it->get<bool>();
}

// Absent or null gives an empty text, which the criteria take as not asked. Spaces at both ends
// are cut, so a query of blanks alone also counts as empty and matches everything.
QString searchBodyText(const Json& body, const char* key)
{
    if (!body.is_object())
        return {};
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw Refusal::badRequest(refusalText("%1: a text", QLatin1String(key)));
    return QString::fromStdString(it->get<std::string>()).trimmed();
}

// What both searches ask of a product's own record.
struct CatalogueCriteria {
    QString query;
    bool exactMatch = false;
    QString productName;
    QString gtin;
    // For these lists, no value and an empty list mean the same when matching: the criterion is
    // not applied. A filled list asks that the product's value is one of its entries.
    std::optional<QStringList> productUids;
    std::optional<QStringList> productGroupUids;
    std::optional<QStringList> productGroupScopes;
    std::optional<QStringList> brandUids;
    std::optional<QStringList> productTypes;
    std::optional<QStringList> visibility;
    QString supplierUid;
    bool hideVariants = false;
    bool hideNotAllowPurchase = false;
    // Off unless asked, so products already discontinued are left out by default.
    bool includeDiscontinued = false;

    // Reads all criteria before a product is looked at, so a member of the wrong type refuses the
    // request whatever the catalogue holds.
    static CatalogueCriteria read(const Json& body)
    {
        CatalogueCriteria c;
        c.query = searchBodyText(body, "query");
        c.exactMatch = searchBodyFlag(body, "exactMatch");
        c.productName = searchBodyText(body, "productName");
        c.gtin = searchBodyText(body, "gtin");
        c.productUids = searchBodyList(body, "productUids");
        c.productGroupUids = searchBodyList(body, "productGroupUids");
        c.productGroupScopes = searchBodyList(body, "productGroupScopes");
        c.brandUids = searchBodyList(body, "brandUids");
        c.productTypes = searchBodyList(body, "productTypes");
        c.visibility = searchBodyList(body, "visibility");
        c.supplierUid = searchBodyText(body, "supplierUid");
        c.hideVariants = searchBodyFlag(body, "hideVariants");
        c.hideNotAllowPurchase = searchBodyFlag(body, "hideNotAllowPurchase");
        c.includeDiscontinued = searchBodyFlag(body, "includeDiscontinued");
        return c;
    }
};

// Collects the GTIN texts of a product. An entry without a readable gtin adds an empty text to the
// list; a product without the list gives an empty one.
QStringList productGtins(const Json& product)
{
    QStringList out;
    const auto it = product.find("gtins");
    if (it != product.end() && it->is_array())
        for (const Json& g : *it)
            out.append(searchText(g, "gtin"));
    return out;
}

// The query as typed: with exact match the code, a GTIN or the whole name; otherwise every word
// somewhere in the name, the codes, the brand or at the start of a GTIN.
bool matchesQuery(const Json& product, const CatalogueCriteria& c)
{
    if (c.query.isEmpty())
        return true;
    const QString name = searchText(product, "name");
    const QString sku = searchText(product, "sku");
    const QString manufacturerSku = searchText(product, "manufacturerSku");
    const QStringList gtins = productGtins(product);
    // GTINs are compared whole and as typed, while the codes and the name ignore case. The brand
    // does not count here, unlike in the search by words.
    if (c.exactMatch) {
        return sku.compare(c.query, Qt::CaseInsensitive) == 0
            || manufacturerSku.compare(c.query, Qt::CaseInsensitive) == 0 || gtins.contains(c.query)
            || name.compare(c.query, Qt::CaseInsensitive) == 0;
    }
    const QString brand = searchText(product, "brandName");
    // The words may be found in different fields: for "red acme", red may stand in the name and
    // acme in the brand. One word found nowhere drops the product. Repeated spaces give no empty
    // words.
    const QStringList words = c.query.split(u' ', Qt::SkipEmptyParts);
    for (const QString& word : words) {
        // A GTIN has to start with the word, so typing the first digits finds the product but
        // digits from its middle do not.
        const bool found = name.contains(word, Qt::CaseInsensitive) || sku.contains(word, Qt::CaseInsensitive)
            || manufacturerSku.contains(word, Qt::CaseInsensitive) || brand.contains(word, Qt::CaseInsensitive)
            || std::any_of(gtins.begin(), gtins.end(), [&](const QString& g) { return g.startsWith(word); });
        if (!found)
            return false;
    }
    return true;
}

// The tenant's product groups: each one's parent and scope.
struct SearchGroupTree {
    // Maps a group uid to its parent's uid. A top group has an empty text here, which ends the
    // climb; so does a uid that is not in the map.
    QHash<QString, QString> parentOf;
    QHash<QString, QString> scopeOf;

    explicit SearchGroupTree(const DemoCatalogue::Rows& groups)
    {
        for (const auto& [uid, row] : groups) {
            parentOf.insert(uid, searchText(row, "parentUid"));
            scopeOf.insert(uid, searchText(row, "scope"));
        }
    }
    // The group or one of its ancestors is among the uids.
    bool within(QString group, const QSet<QString>& uids) const
    {
        // Climbs from the group to the top. With C under B under A and A asked, it tests C, then
        // B, then A and returns true. The limit of 64 steps ends the loop should the parents form
        // a ring. A product without a group is within none.
        for (int depth = 0; !group.isEmpty() && depth < 64; ++depth) {
            if (uids.contains(group))
                return true;
            group = parentOf.value(group);
        }
        return false;
    }
};

bool matchesCatalogue(const Json& product, const CatalogueCriteria& c, const SearchGroupTree& tree,
                      const QSet<QString>& groupUids, const QDateTime& now)
{
    const QString uid = searchText(product, "productUid");
    if (c.productUids && !c.productUids->isEmpty() && !c.productUids->contains(uid))
        return false;
    // A variant is recognised by having a parent product, so the parent itself stays in the
    // result.
    if (c.hideVariants && !searchText(product, "variantParentProductUid").isEmpty())
        return false;
    // A product that does not state allowPurchase counts as not allowed.
    if (c.hideNotAllowPurchase && !product.value("allowPurchase", false))
        return false;
    if (c.brandUids && !c.brandUids->isEmpty() && !c.brandUids->contains(searchText(product, "brandUid")))
        return false;
    if (c.productTypes && !c.productTypes->isEmpty() && !c.productTypes->contains(searchText(product, "productType")))
        return false;
    if (c.visibility && !c.visibility->isEmpty() && !c.visibility->contains(searchText(product, "visibility")))
        return false;
    const QString group = searchText(product, "productGroupUid");
    // An asked group includes its subgroups, by way of the climb in within. An empty set means no
    // group filter.
    if (!groupUids.isEmpty() && !tree.within(group, groupUids))
        return false;
    // The scope is that of the product's own group; the scopes of its ancestors are not
    // considered.
    if (c.productGroupScopes && !c.productGroupScopes->isEmpty()
        && !c.productGroupScopes->contains(tree.scopeOf.value(group)))
        return false;
    // One matching entry in the product's supplier list is enough. A product without that list is
    // dropped once a supplier is asked.
    if (!c.supplierUid.isEmpty()) {
        bool supplied = false;
        if (const auto it = product.find("suppliers"); it != product.end() && it->is_array())
            for (const Json& s : *it)
                supplied = supplied || searchText(s, "supplierUid") == c.supplierUid;
        if (!supplied)
            return false;
    }
    if (!c.includeDiscontinued) {
        const QString from = searchText(product, "discontinuedFrom");
        // An empty date, or one that cannot be read, leaves the product in. A product is out from
        // the very moment given: with discontinuedFrom equal to now it is already dropped.
        const auto when = from.isEmpty() ? std::nullopt : api::DateTime::parse(from.toStdString());
        if (when && when->toQDateTime() <= now)
            return false;
    }
    if (!c.productName.isEmpty() && !searchText(product, "name").contains(c.productName, Qt::CaseInsensitive))
        return false;
    // The GTIN criterion needs a whole match, whereas the free query accepts its beginning.
    if (!c.gtin.isEmpty() && !productGtins(product).contains(c.gtin))
        return false;
    return matchesQuery(product, c);
}

// Image paths of the stand-in's own media as addresses of this server.
void searchImageAddresses(Json& product, quint16 port)
{
    // Without a port there is no address to build, and the paths stay relative. The caller must
    // pass a copy, as the product is changed in place.
    if (port == 0)
        return;
    const std::string origin = "http://127.0.0.1:" + std::to_string(port);
    auto it = product.find("coverImage");
    if (it == product.end() || !it->is_object())
        return;
    for (const char* key : {"mainUrl", "thumbnailUrl"}) {
        auto url = it->find(key);
        if (url != it->end() && url->is_string() && url->get<std::string>().rfind("/_standin/", 0) == 0)
            *url = origin + url->get<std::string>();
    }
}

struct SearchWarehouse {
    QString uid;
    QString name;
    QString storeUid;
    QString storeName;
};

// The types whose stock is counted. For the others stockAndReserved gives 0 and 0, so onlyInStock
// drops them.
bool stockKept(const QString& productType) { return productType == u"STOCK" || productType == u"PACKAGE_FIXED"; }

// One store's view of the catalogue: its prices and the stock of the warehouses that count.
struct StoreCatalogueView {
    QString storeUid;
    QList<SearchWarehouse> warehouses;
    // Stock rows by "productUid/warehouseUid". The pointers lead into the store's stock table, so
    // the view must be gone before that table is changed.
    QHash<QString, const Json*> stockRows;
    const DemoCatalogue& catalogue = demoCatalogue();
    quint16 port = 0;
    // Today's campaigns come from the store's books at the stand-in's clock.
    StandinStore* books = nullptr;
    QDateTime now;

    // The warehouses asked, else the store's own.
    StoreCatalogueView(Call& call, QString store, const std::optional<QStringList>& askedWarehouses)
        : storeUid(std::move(store)), port(call.server.port()), books(&call.store), now(call.now())
    {
        for (const auto& [uid, row] : call.store.table(QStringLiteral("warehouses")).rows()) {
            const QString owner = searchText(row, "storeUid");
            // The asked warehouses may belong to other stores; they count for stock, while prices
            // stay those of storeUid. An empty list is treated like none. The comparison has to
            // use the member storeUid, because the parameter store has been moved from.
            const bool counted =
                askedWarehouses && !askedWarehouses->isEmpty() ? askedWarehouses->contains(uid) : owner == storeUid;
            const StandinShop* shop = call.store.shop(owner);
            // A warehouse needs a known owner even when it was asked by uid, and a uid that
            // matches no warehouse is passed over without a refusal.
            if (counted && shop)
                warehouses.append({uid, searchText(row.at("warehouse"), "name"), owner, shop->store.name});
        }
        for (const auto& [uid, row] : call.store.table(kSearchStock).rows())
            stockRows.insert(uid, &row);
    }
    // Null when the store has no price entry for the product, in which case record falls back to
    // the catalogue's own prices.
    const Json* priceOf(const QString& productUid) const
    {
        const auto it = catalogue.storePrices.constFind(storeUid + u'/' + productUid);
        return it == catalogue.storePrices.constEnd() ? nullptr : &*it;
    }
    // Sums over the counted warehouses, stock first and reserved second. With 3 in one warehouse,
    // 5 in another and no row in a third the stock is 8. Reserved pieces are not taken off the
    // stock.
    std::pair<qint64, qint64> stockAndReserved(const Json& product) const
    {
        qint64 stock = 0;
        qint64 reserved = 0;
        if (stockKept(searchText(product, "productType"))) {
            const QString uid = searchText(product, "productUid");
            for (const SearchWarehouse& w : warehouses) {
                if (const Json* s = stockRows.value(uid + u'/' + w.uid)) {
                    stock += searchNumber(*s, "quantityStock");
                    reserved += searchNumber(*s, "quantityReserved");
                }
            }
        }
        return {stock, reserved};
    }
    // The product with its store details.
    api::StoreProductResponseSchema record(const Json& catalogueProduct) const
    {
        // A copy, because the store details and image addresses are written into it while the
        // catalogue serves other requests.
        Json product = catalogueProduct;
        const QString uid = searchText(product, "productUid");
        const Json* price = priceOf(uid);
        const auto [stock, reserved] = stockAndReserved(product);
        const qint64 sellPrice =
            price ? searchNumber(*price, "price") : searchNumber(product, "recommendedRetailPrice");
        // An existing price entry decides the cost as well: if it has no costPrice the cost is 0,
        // not the purchase price.
        const qint64 cost = price ? searchNumber(*price, "costPrice") : searchNumber(product, "purchasePrice");
        // Prices carry 25 % VAT; the profit is of the price without it, the percentage in hundredths.
        const qint64 net = sellPrice * 100 / 125;
        const qint64 profit = net - cost;
        const qint64 percentage = net > 0 ? profit * 10000 / net : 0;
        const auto campaign = sale_pricing::campaignPriceToday(*books, storeUid, uid, sellPrice, now);
        Json details{{"grossProfitAmount", profit},
                     {"grossProfitPercentage", percentage},
                     {"costPrice", cost},
                     {"price", sellPrice},
                     {"campaignPrice", campaign ? campaign->first : 0},
                     {"campaignName", campaign ? campaign->second.toStdString() : std::string()},
                     {"quantityReserved", reserved},
                     {"quantityStock", stock},
                     {"quantityOrdered", 0},
                     {"warehouseStockDetails", Json::array()},
                     {"soaAmounts", price ? price->value("soaAmounts", Json::array()) : Json::array()}};
        if (stockKept(searchText(product, "productType"))) {
            for (const SearchWarehouse& w : warehouses) {
                // A warehouse without a stock row is still listed, with zero quantities and an
                // empty label. The entries cover the same warehouses as the totals above, so the
                // sums agree.
                const Json* s = stockRows.value(uid + u'/' + w.uid);
                details["warehouseStockDetails"].push_back(
                    Json{{"grossProfitAmount", profit},
                         {"grossProfitPercentage", percentage},
                         {"costPrice", cost},
                         {"quantityReserved", s ? searchNumber(*s, "quantityReserved") : 0},
                         {"quantityStock", s ? searchNumber(*s, "quantityStock") : 0},
                         {"locationLabel", s ? s->value("locationLabel", std::string()) : std::string()},
                         {"storeUid", w.storeUid.toStdString()},
                         {"storeName", w.storeName.toStdString()},
                         {"warehouseUid", w.uid.toStdString()},
                         {"warehouseName", w.name.toStdString()}});
            }
        }
        product["storeProductDetails"] = std::move(details);
        searchImageAddresses(product, port);
        return api::StoreProductResponseSchema::fromJson(product);
    }
};

// Filters the whole catalogue, sorts the hits by name and builds full records for the asked page
// alone. The store and the body are checked first, so a bad request is refused before the search
// starts. totalCount is the number of hits over all pages.
Answer searchProductsForStore(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    if (!call.store.shop(storeUid))
        throw Refusal::notFound(refusalText("No store %1", storeUid));
    const CatalogueCriteria c = CatalogueCriteria::read(call.body);
    const std::optional<QStringList> askedWarehouses = searchBodyList(call.body, "warehouseUids");
    const bool onlyInStock = searchBodyFlag(call.body, "onlyInStock");
    const bool hasSoaAmounts = searchBodyFlag(call.body, "hasSoaAmounts");
    const PageRequest page = PageRequest::read(call.query(), {QStringLiteral("name")});
    const StoreCatalogueView view(call, storeUid, askedWarehouses);
    const DemoCatalogue& catalogue = view.catalogue;

    const SearchGroupTree tree(catalogue.productGroups);
    // Made once here and not per product. Without productGroupUids the set is empty, which
    // matchesCatalogue takes as no group filter.
    const QSet<QString> groupUids =
        c.productGroupUids ? QSet<QString>(c.productGroupUids->begin(), c.productGroupUids->end()) : QSet<QString>();
    const QDateTime now = call.now();

    // A hit keeps a pointer into the catalogue and its name, so that sorting does not read the
    // name out of the Json at each comparison.
    struct Found {
        const Json* product;
        QString name;
    };
    QList<Found> found;
    for (const auto& [uid, product] : catalogue.products) {
        if (!matchesCatalogue(product, c, tree, groupUids, now))
            continue;
        // A product may be limited to certain stores; it is left out when the list is filled and
        // does not name this one. No list, or an empty one, means it is sold in every store.
        if (const auto limit = product.find("limitToStoreUids"); limit != product.end() && limit->is_array()
            && !limit->empty() && std::find(limit->begin(), limit->end(), Json(storeUid.toStdString())) == limit->end())
            continue;
        const Json* price = view.priceOf(uid);
        // SOA amounts are looked for in the store's price entry, so a product without one is
        // dropped when they are asked.
        if (hasSoaAmounts && (!price || price->value("soaAmounts", Json::array()).empty()))
            continue;
        // Counts the stock of the view's warehouses, which are the asked ones if there are any.
        // Reserved pieces are not subtracted, so a product with 2 in stock and 2 reserved is kept.
        if (onlyInStock && view.stockAndReserved(product).first <= 0)
            continue;
        found.append({&product, searchText(product, "name")});
    }
    // The backend sorts a store search by name.
    std::stable_sort(found.begin(), found.end(), [&](const Found& a, const Found& b) {
        const int order = a.name.localeAwareCompare(b.name);
        return page.descending ? order > 0 : order < 0;
    });

    api::StoreProductSearchListResponse answer;
    answer.paging.pageNumber = page.number;
    answer.paging.pageSize = page.size;
    answer.paging.totalCount = found.size();
    // Page numbers start at 1: page 3 with a size of 20 begins at index 40 and ends before 60. A
    // page past the end gives an empty list with the true total.
    const qint64 first = (page.number - 1) * page.size;
    for (qint64 i = first; i < found.size() && i < first + page.size; ++i)
        answer.items.append(view.record(*found[i].product));
    return recordAnswer(answer);
}

// A quick-sale category of the tenant as a store sees it: its child categories and its
// products with the store's prices and stock. Categories are rows of "quickSaleCategories".
Answer getCategory(Call& call)
{
    const QString categoryUid = call.path(QStringLiteral("categoryUid"));
    const QString storeUid = call.query().value(QStringLiteral("storeUid")).value_or(QString());
    // The store is optional; it is checked only when one is given.
    if (!storeUid.isEmpty() && !call.store.shop(storeUid))
        throw Refusal::notFound(refusalText("No store %1", storeUid));
    const auto& categories = call.store.table(QStringLiteral("quickSaleCategories"));
    const Json* row = categories.find(categoryUid);
    if (!row)
        throw Refusal::notFound(refusalText("No category %1", categoryUid));
    // Rows may lack createdAt, and then a fixed time stands in. The same value is used for
    // lastModifiedAt.
    const auto stamp = [](const Json& r) { return r.value("createdAt", std::string("2025-01-01T08:00:00Z")); };
    Json answer{{"categoryUid", categoryUid.toStdString()},
                {"name", row->value("name", std::string())},
                {"parentUid", row->value("parentUid", std::string())},
                {"externalId", row->value("externalId", std::string())},
                {"createdAt", stamp(*row)},
                {"lastModifiedAt", stamp(*row)},
                {"categories", Json::array()},
                {"products", Json::array()}};
    // Direct children only; their own children and products are not included and need a request of
    // their own.
    for (const auto& [uid, child] : categories.rows())
        if (searchText(child, "parentUid") == categoryUid)
            answer["categories"].push_back(Json{{"categoryUid", uid.toStdString()},
                                                {"name", child.value("name", std::string())},
                                                {"externalId", child.value("externalId", std::string())},
                                                {"createdAt", stamp(child)},
                                                {"lastModifiedAt", stamp(child)}});
    const StoreCatalogueView view(call, storeUid, std::nullopt);
    // An index by uid, so the catalogue is walked once and not again for each uid of the category.
    QHash<QString, const Json*> byUid;
    for (const auto& [uid, product] : view.catalogue.products)
        byUid.insert(uid, &product);
    // The products come in the order the category lists them. Entries that are not text and uids
    // the catalogue lacks are skipped; a uid listed twice is answered twice.
    if (const auto it = row->find("productUids"); it != row->end() && it->is_array())
        for (const Json& uid : *it)
            if (const Json* product =
                    uid.is_string() ? byUid.value(QString::fromStdString(uid.get<std::string>())) : nullptr)
                answer["products"].push_back(view.record(*product).toJson());
    return recordAnswer(api::CategoryResponseSchema::fromJson(answer));
}

// Searches the products without a store, so the answer has no store prices or stock. The hits are
// converted first and then sorted and cut to the page by pageOf.
Answer searchTenantProducts(Call& call)
{
    const CatalogueCriteria c = CatalogueCriteria::read(call.body);
    const SearchGroupTree tree(demoCatalogue().productGroups);
    const QDateTime now = call.now();
    QList<api::ProductResponseSchema> found;
    for (const auto& [uid, product] : demoCatalogue().products) {
        if (!matchesCatalogue(product, c, tree, {}, now))
            continue;
        // The addresses are written into a copy, so the catalogue keeps its relative paths.
        Json copy = product;
        searchImageAddresses(copy, call.server.port());
        found.append(api::ProductResponseSchema::fromJson(copy));
    }
    // The sort keys a request may name. The same list supplies the names to PageRequest::read and
    // the comparisons to pageOf, so a new key is added in one place. Names follow the locale; sku
    // is compared by plain character codes.
    const SortKeys<api::ProductResponseSchema> keys = {
        {QStringLiteral("name"), [](const auto& a, const auto& b) { return a.name.localeAwareCompare(b.name) < 0; }},
        {QStringLiteral("sku"), [](const auto& a, const auto& b) { return a.sku < b.sku; }}};
    auto [items, paging] = pageOf(found, PageRequest::read(call.query(), sortKeyNames(keys)), keys);
    api::ProductListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

// The tenant's brands, those whose name holds the asked text (any case) when one is asked.
Answer listBrands(Call& call)
{
    // Trimmed, so a brandName of blanks alone lists every brand, as an absent one does.
    const QString wanted = call.query().value(QStringLiteral("brandName")).value_or(QString()).trimmed();
    QList<api::BrandResponseSchema> brands;
    for (const auto& [uid, row] : demoCatalogue().brands) {
        auto b = api::BrandResponseSchema::fromJson(row);
        if (wanted.isEmpty() || b.name.contains(wanted, Qt::CaseInsensitive))
            brands.append(b);
    }
    const SortKeys<api::BrandResponseSchema> keys = {
        {QStringLiteral("name"), [](const auto& a, const auto& b) { return a.name.localeAwareCompare(b.name) < 0; }}};
    auto [items, paging] = pageOf(brands, PageRequest::read(call.query(), sortKeyNames(keys)), keys);
    api::BrandListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

// The product group tree, parents before their children, each with the number of products in it
// and below it.
Answer listProductGroups(Call& call)
{
    const DemoCatalogue& catalogue = demoCatalogue();
    const SearchGroupTree tree(catalogue.productGroups);
    QHash<QString, qint64> counts;
    for (const auto& [uid, product] : catalogue.products) {
        QString group = searchText(product, "productGroupUid");
        // Adds the product to its own group and to each group above it. With three products in a
        // subgroup and two directly in its parent, the parent counts 5. The limit of 64 steps
        // matches that of within and ends the loop if the parents form a ring.
        for (int depth = 0; !group.isEmpty() && depth < 64; ++depth) {
            ++counts[group];
            group = tree.parentOf.value(group);
        }
    }
    QList<api::ProductGroupResponseSchema> groups;
    for (const auto& [uid, row] : catalogue.productGroups) {
        auto g = api::ProductGroupResponseSchema::fromJson(row);
        // A group with no products in or below it has no entry in counts, and value() then gives
        // 0.
        g.productCount = counts.value(uid);
        groups.append(g);
    }
    auto [items, paging] =
        pageOf(groups, PageRequest::read(call.query(), {}), SortKeys<api::ProductGroupResponseSchema>{});
    api::ProductGroupListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

} // namespace

// The two searches, whose criteria come in the request body, are registered with addReading; the
// lists and getCategory, which take theirs from the path and query, with add.
void registerProductSearchArea(Operations& operations)
{
    operations.addReading(QStringLiteral("searchProductsForStore"), searchProductsForStore);
    operations.addReading(QStringLiteral("searchProducts"), searchTenantProducts);
    operations.add(QStringLiteral("listBrands"), listBrands);
    operations.add(QStringLiteral("listProductGroups"), listProductGroups);
    operations.add(QStringLiteral("getCategory"), getCategory);
}

} // namespace tallyra::standin
