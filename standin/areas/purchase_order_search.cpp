/*
 * Answers three read operations over in-memory tables: a search of purchase orders, and two
 * listings of requested lines grouped by order or by product. Each handler reads its filters from
 * the call's body and its page from the call's query, then filters, sorts and only then cuts out
 * the page, so the total it reports covers every match. Both listings draw on one helper that
 * returns the orders oldest first with their lines already narrowed, and the product grouping
 * depends on that order. Rows are copied before they are changed, so the tables stay as they were.
 */
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>

#include "standin/areas/areas.h"
#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"

// The tenant-wide purchase order search and the purchase requests: the customer order lines that
// still wait for goods, listed by product or by order.
namespace tallyra::standin {

namespace {

constexpr qint64 kPurchasePageSize = 30;

// A missing key, a null and a value of another type all come back as an empty string, so callers
// can't tell them apart and treat empty as "not given".
QString poText(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// A list of texts of the body; none when the key is absent or null.
std::optional<QSet<QString>> poTexts(const Json& body, const char* key)
{
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    QSet<QString> out;
    // Entries that are not strings are skipped. A list holding only such entries gives an empty
    // set, which the callers treat like an absent list: no filter.
    for (const Json& v : *it)
        if (v.is_string())
            out.insert(QString::fromStdString(v.get<std::string>()));
    return out;
}

// Missing or unreadable text gives an invalid time, which is why the search tests isValid() before
// it applies a bound.
QDateTime poTime(const Json& j, const char* key) { return QDateTime::fromString(poText(j, key), Qt::ISODateWithMs); }

// An unknown store yields an empty organisation, so a filter on named organisations drops its
// rows.
QString organizationOf(const StandinStore& store, const QString& storeUid)
{
    const StandinShop* shop = store.shop(storeUid);
    return shop ? shop->store.organizationUid : QString();
}

// The store part of a body: the stores named, else every store of the organisations named;
// without either, every store.
bool storeMatches(const StandinStore& store, const QString& storeUid, const std::optional<QSet<QString>>& stores,
                  const std::optional<QSet<QString>>& organizations)
{
    // The two filters are joined by "and": a store that is named still fails when organisations
    // are named too and its own is not among them.
    if (organizations && !organizations->isEmpty() && !organizations->contains(organizationOf(store, storeUid)))
        return false;
    return !stores || stores->isEmpty() || stores->contains(storeUid);
}

Json pagingOf(const PageRequest& request, qint64 total)
{
    return Json{{"pageNumber", request.number}, {"pageSize", request.size}, {"totalCount", total}};
}

template <class T>
QList<T> pageItems(const QList<T>& all, const PageRequest& request)
{
    // Pages count from 1. With 45 rows and a size of 30, page 2 starts at 30 and takes min(30, 15)
    // = 15 rows; page 3 would start at 60, past the end, and is empty.
    const qint64 first = (request.number - 1) * request.size;
    if (first >= all.size())
        return {};
    return all.mid(first, std::min<qint64>(request.size, all.size() - first));
}

// Query on the purchase number, the supplier's name and the supplier's reference, any case.
Answer searchPurchaseOrders(Call& call)
{
    const Json& body = call.body;
    PageRequest request = PageRequest::read(call.query(), {QStringLiteral("createdAt")}, kPurchasePageSize);
    const auto stores = poTexts(body, "storeUids");
    const auto organizations = poTexts(body, "organizationUids");
    const auto products = poTexts(body, "productUids");
    const auto statuses = poTexts(body, "orderStatuses");
    const QString supplierUid = poText(body, "supplierUid");
    const QString query = poText(body, "query").trimmed();
    const QDateTime from = poTime(body, "fromDateTime");
    const QDateTime to = poTime(body, "toDateTime");
    const auto confirmed = body.find("hasConfirmedReceivements");

    QList<Json> found;
    for (const auto& [uid, row] : call.store.table(QStringLiteral("purchaseOrders")).rows()) {
        const QString storeUid = poText(row, "storeUid");
        if (!storeMatches(call.store, storeUid, stores, organizations))
            continue;
        // A user sees the orders of the stores in which they hold a role, whatever the body names.
        if (call.user && !call.user->hasStore(storeUid))
            continue;
        if (statuses && !statuses->isEmpty() && !statuses->contains(poText(row, "status")))
            continue;
        if (!supplierUid.isEmpty() && poText(row, "supplierUid") != supplierUid)
            continue;
        if (products && !products->isEmpty()) {
            // One matching line is enough, and the order is then returned with all its lines,
            // unlike in requestedOrders, which cuts the lines down.
            bool holds = false;
            for (const Json& line : row.at("items"))
                holds = holds || products->contains(poText(line, "productUid"));
            if (!holds)
                continue;
        }
        const QDateTime created = poTime(row, "createdAt");
        // Both bounds are inclusive, and each applies only if it parsed, so a range may be open at
        // either end.
        if ((from.isValid() && created < from) || (to.isValid() && created > to))
            continue;
        // Only a real boolean filters. A row without the flag counts as false, so asking for false
        // finds it as well.
        if (confirmed != body.end() && confirmed->is_boolean()
            && row.value("hasConfirmedReceivements", false) != confirmed->get<bool>())
            continue;
        if (!query.isEmpty() && !poText(row, "purchaseNumber").contains(query, Qt::CaseInsensitive)
            && !poText(row, "supplierName").contains(query, Qt::CaseInsensitive)
            && !poText(row, "supplierReferenceNumber").contains(query, Qt::CaseInsensitive))
            continue;
        found.append(row);
    }
    // Newest first unless ascending is asked.
    const bool ascending = request.sortBy && !request.descending;
    // The times are parsed for comparing, so texts with different offsets sort by instant. The
    // stable sort leaves orders of equal time in table order.
    std::stable_sort(found.begin(), found.end(), [&](const Json& a, const Json& b) {
        return ascending ? poTime(a, "createdAt") < poTime(b, "createdAt")
                         : poTime(a, "createdAt") > poTime(b, "createdAt");
    });
    Json items = Json::array();
    for (const Json& o : pageItems(found, request))
        items.push_back(o);
    return jsonAnswer(Json{{"items", items}, {"paging", pagingOf(request, found.size())}});
}

// The waiting orders of the filter, oldest first, each with only the lines the supplier part keeps.
QList<Json> requestedOrders(Call& call)
{
    const Json& body = call.body;
    const auto organizations = poTexts(body, "organizationUids");
    const auto stores = poTexts(body, "storeUids");
    const auto suppliers = poTexts(body, "supplierUids");
    const auto states = poTexts(body, "orderStates");
    QList<Json> out;
    for (const auto& [uid, row] : call.store.table(QStringLiteral("purchaseRequestOrders")).rows()) {
        if (!storeMatches(call.store, poText(row, "storeUid"), stores, organizations))
            continue;
        if (states && !states->isEmpty() && !states->contains(poText(row, "orderState")))
            continue;
        // Work on a copy: the row belongs to the store's table, and its items are emptied and
        // refilled here.
        Json order = row;
        order["items"] = Json::array();
        for (const Json& line : row.at("items")) {
            // Without a supplier filter kept starts out true, and the short circuit below then
            // never touches the possibly unset set. With a filter on A, a line offered by A and B
            // stays and a line offered by B alone goes.
            bool kept = !suppliers || suppliers->isEmpty();
            for (const Json& s : line.at("suppliers"))
                kept = kept || suppliers->contains(poText(s, "supplierUid"));
            if (kept)
                order["items"].push_back(line);
        }
        // An order left without lines is dropped, so it counts neither in the page nor in the
        // total.
        if (!order["items"].empty())
            out.append(order);
    }
    // listPurchaseRequests relies on this order for its oldest date; changing it here would make
    // that date wrong.
    std::stable_sort(out.begin(), out.end(),
                     [](const Json& a, const Json& b) { return poTime(a, "createdAt") < poTime(b, "createdAt"); });
    return out;
}

PageRequest requestsPage(const Call& call) { return PageRequest::read(call.query(), {}, kPurchasePageSize); }

Answer listPurchaseRequestsByOrders(Call& call)
{
    const PageRequest request = requestsPage(call);
    const QList<Json> orders = requestedOrders(call);
    Json items = Json::array();
    for (const Json& o : pageItems(orders, request))
        items.push_back(o);
    return jsonAnswer(Json{{"items", items}, {"paging", pagingOf(request, orders.size())}});
}

// One entry per requested product, by name, with its requesting orders and their lines of it.
Answer listPurchaseRequests(Call& call)
{
    const PageRequest request = requestsPage(call);
    // The hash has no dependable order of its own, so this list keeps the order in which products
    // first appear.
    QList<QString> productOrder;
    QHash<QString, Json> byProduct;
    for (const Json& order : requestedOrders(call)) {
        for (const Json& line : order.at("items")) {
            const QString productUid = poText(line, "productUid");
            // Orders arrive oldest first, so the first one to mention a product supplies its
            // oldest date. The sku and name also come from that first line.
            if (!byProduct.contains(productUid)) {
                productOrder.append(productUid);
                byProduct.insert(productUid,
                                 Json{{"productUid", line.at("productUid")},
                                      {"sku", line.at("sku")},
                                      {"productName", line.at("productName")},
                                      {"totalQuantityOrdered", 0},
                                      {"oldestOrderCreatedAt", order.at("createdAt")},
                                      {"suppliers", Json::array()},
                                      {"orders", Json::array()}});
            }
            // This reference is valid only until the next insert into the hash, so it is fetched
            // anew for each line, after the insert above.
            Json& p = byProduct[productUid];
            p["totalQuantityOrdered"] =
                p["totalQuantityOrdered"].get<qint64>() + line.value("quantityOrdered", qint64(0));
            // Suppliers are compared as whole objects: two entries with the same supplierUid but
            // any other difference both stay. A line kept by the supplier filter still brings all
            // its suppliers, not just those asked for.
            for (const Json& s : line.at("suppliers"))
                if (std::find(p["suppliers"].begin(), p["suppliers"].end(), s) == p["suppliers"].end())
                    p["suppliers"].push_back(s);
            Json& orders = p["orders"];
            // Checking the last entry suffices because the lines of one order are handled in a
            // row. Two lines of the same product in one order, with quantities 4 and 6, give one
            // order entry with two items and add 10 to the total.
            if (orders.empty() || orders.back().at("orderUid") != order.at("orderUid")) {
                // The order's other fields are carried over, but its items start empty so that
                // only the lines of this product go in.
                Json o = order;
                o["items"] = Json::array();
                orders.push_back(o);
            }
            orders.back()["items"].push_back(Json{{"orderItemUid", line.at("orderItemUid")},
                                                  {"sortOrder", line.at("sortOrder")},
                                                  {"quantityOrdered", line.at("quantityOrdered")},
                                                  {"note", line.at("note")}});
        }
    }
    QList<Json> products;
    for (const QString& uid : productOrder)
        products.append(byProduct.value(uid));
    // Names compare by the rules of the current locale. Products with equal names keep their order
    // of first appearance, the one with the oldest request first.
    std::stable_sort(products.begin(), products.end(), [](const Json& a, const Json& b) {
        return poText(a, "productName").localeAwareCompare(poText(b, "productName")) < 0;
    });
    Json items = Json::array();
    for (const Json& p : pageItems(products, request))
        items.push_back(p);
    // The total counts products here, whereas listPurchaseRequestsByOrders counts orders.
    return jsonAnswer(Json{{"items", items}, {"paging", pagingOf(request, products.size())}});
}

} // namespace

// The handlers sit in an unnamed namespace, so they can be reached from outside only through the
// names registered here.
void registerPurchaseOrderSearchArea(Operations& operations)
{
    operations.addReading(QStringLiteral("searchPurchaseOrders"), searchPurchaseOrders);
    operations.addReading(QStringLiteral("listPurchaseRequests"), listPurchaseRequests);
    operations.addReading(QStringLiteral("listPurchaseRequestsByOrders"), listPurchaseRequestsByOrders);
}

} // namespace tallyra::standin
