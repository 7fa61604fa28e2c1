/*
 * Two operations share the rmaOrders table: one adds a return, the other reads rows back a page at
 * a time. Creation checks the body, the store, the caller's role and the supplier before it
 * numbers and inserts the row, so a refused call leaves the table as it was. Listing takes its
 * filters from the query, copies the matching rows, puts them in a default order and hands them to
 * pageOf with the sort keys a client may name. Rows are plain Json, read through small helpers
 * that turn an absent or mistyped field into an empty string or zero.
 */
#include <QTimeZone>
#include <QUuid>

#include "standin/areas/areas.h"
#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "standin/store.h"

// Returns to suppliers as their list page and create dialog see them: a new return under the
// client's uid, numbered after the highest one, and the store's returns filtered, searched,
// sorted and paged.
namespace tallyra::standin {

namespace rma_order_list {

// rma_orders.cpp opens its table by the same name; the two strings must stay equal or new returns
// cannot be found there.
const QString kRmaListOrders = QStringLiteral("rmaOrders");
const QString kRmaListSuppliers = QStringLiteral("suppliers");

std::string rmaListStr(const QString& s) { return s.toStdString(); }

QString rmaListText(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

QString rmaListUserName(const Call& call) { return call.user ? call.user->displayName() : QStringLiteral("demo"); }

// The number is stored as text. Text that is no integer counts as 0, so it cannot raise the
// highest number and sorts below the numbered returns.
qint64 rmaListNumber(const Json& order)
{
    bool ok = false;
    const qint64 n = rmaListText(order, "rmaNumber").toLongLong(&ok);
    return ok ? n : 0;
}

// The day an order was made on the tenant's wall clock (Oslo).
QDate rmaListCreatedDay(const Json& order)
{
    // The zone decides the day: 2026-03-01T23:30:00.000Z is already 2 March in Oslo. An unreadable
    // time gives a null QDate, which callers must expect.
    const QDateTime at = QDateTime::fromString(rmaListText(order, "createdAt"), Qt::ISODateWithMs);
    return at.isValid() ? at.toTimeZone(QTimeZone(QByteArrayLiteral("Europe/Oslo"))).date() : QDate();
}

// "2026-12-28" or a date-time that starts with it; 400 otherwise.
std::optional<QDate> rmaListDay(const Call& call, const QString& key)
{
    const std::optional<QString> value = call.query().value(key);
    if (!value || value->isEmpty())
        return std::nullopt;
    // Only the first ten characters count, so 2026-12-28T10:00:00Z is read as 2026-12-28 and its
    // time and offset play no part.
    const QDate day = QDate::fromString(value->left(10), Qt::ISODate);
    if (!day.isValid())
        throw Refusal::badRequest(refusalText("%1 is not a date: %2", key, *value));
    return day;
}

Answer createRMAOrder(Call& call)
{
    const Json& body = call.body;
    const QString storeUid = rmaListText(body, "storeUid");
    const QString supplierUid = rmaListText(body, "supplierUid");
    if (storeUid.isEmpty())
        throw Refusal::badRequest(refusalText("storeUid is required"));
    if (supplierUid.isEmpty())
        throw Refusal::badRequest(refusalText("supplierUid is required"));
    const StandinShop* shop = call.store.shop(storeUid);
    if (!shop)
        throw Refusal::notFound(refusalText("No store %1", storeUid));
    // A call without a user skips the role check, here and in the listing.
    if (call.user && !call.user->hasStore(storeUid))
        throw Refusal::forbidden(refusalText("You have no role in store %1", storeUid));
    const Json* supplier = call.store.table(kRmaListSuppliers).find(supplierUid);
    if (!supplier)
        throw Refusal::notFound(refusalText("No supplier %1", supplierUid));
    Table& orders = call.store.table(kRmaListOrders);
    QString uid = rmaListText(body, "rmaOrderUid");
    if (uid.isEmpty())
        uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The floor of 1000 makes the first return 1001. With 1001 and 1007 in the table the next one
    // is 1008.
    qint64 highest = 1000;
    for (const auto& [key, order] : orders.rows())
        highest = std::max(highest, rmaListNumber(order));
    const std::string at = rmaListStr(call.now().toString(Qt::ISODateWithMs));
    const std::string by = rmaListStr(rmaListUserName(call));
    // The store and supplier names are copied into the row, so the list can search and sort
    // without looking them up. Status NEW and an empty items array are the state in which
    // rma_orders.cpp lets lines be added.
    Json order{{"note", rmaListStr(rmaListText(body, "note"))},
               {"storeUid", rmaListStr(storeUid)},
               {"storeName", rmaListStr(shop->store.name)},
               {"supplierUid", rmaListStr(supplierUid)},
               {"supplierName", supplier->value("name", std::string())},
               {"supplierReference", rmaListStr(rmaListText(body, "supplierReference"))},
               {"ourReference", rmaListStr(rmaListText(body, "ourReference"))},
               {"reason", rmaListStr(rmaListText(body, "reason"))},
               {"reference", rmaListStr(rmaListText(body, "reference"))},
               {"status", "NEW"},
               {"rmaNumber", rmaListStr(QString::number(highest + 1))},
               {"items", Json::array()},
               {"createdAt", at},
               {"lastModifiedAt", at},
               {"createdBy", by},
               {"lastModifiedBy", by},
               {"sentToSupplierAt", ""},
               {"rmaOrderUid", rmaListStr(uid)}};
    // A uid in use is 409 ErrDuplicatePrimaryKey and books nothing.
    return jsonAnswer(orders.insertNew(uid, std::move(order)));
}

Answer listRMAOrders(Call& call)
{
    const Query& q = call.query();
    const QString storeUid = q.value(QStringLiteral("rmaOrderStoreUid")).value_or(QString());
    // Naming a store without a role in it is refused outright; leaving the store out narrows the
    // result to the caller's stores in the loop below.
    if (!storeUid.isEmpty() && call.user && !call.user->hasStore(storeUid))
        throw Refusal::forbidden(refusalText("You have no role in store %1", storeUid));
    const QString supplierUid = q.value(QStringLiteral("rmaOrderSupplierUid")).value_or(QString());
    const QString reason = q.value(QStringLiteral("rmaOrderReason")).value_or(QString());
    const QStringList statuses = q.list(QStringLiteral("rmaOrderStatus"));
    const QString search = q.value(QStringLiteral("rmaOrderSearch")).value_or(QString()).trimmed();
    const std::optional<QDate> from = rmaListDay(call, QStringLiteral("rmaOrderFromDate"));
    const std::optional<QDate> to = rmaListDay(call, QStringLiteral("rmaOrderToDate"));

    QList<Json> found;
    for (const auto& [uid, order] : call.store.table(kRmaListOrders).rows()) {
        const QString store = rmaListText(order, "storeUid");
        // With a store named, its role is already checked and only equality matters. Otherwise
        // each row's own store is checked against the user's roles.
        if (!storeUid.isEmpty() ? store != storeUid : (call.user && !call.user->hasStore(store)))
            continue;
        if (!supplierUid.isEmpty() && rmaListText(order, "supplierUid") != supplierUid)
            continue;
        if (!reason.isEmpty() && rmaListText(order, "reason") != reason)
            continue;
        if (!statuses.isEmpty() && !statuses.contains(rmaListText(order, "status")))
            continue;
        const QDate day = rmaListCreatedDay(order);
        // Both ends are included: the same day as from and to gives the returns of that one day.
        if ((from && day < *from) || (to && day > *to))
            continue;
        if (!search.isEmpty()) {
            bool hit = false;
            // One field that contains the text is enough, so "100" finds both 1001 and 2100.
            for (const char* key : {"rmaNumber", "ourReference", "supplierReference", "reference"})
                hit = hit || rmaListText(order, key).contains(search, Qt::CaseInsensitive);
            if (!hit)
                continue;
        }
        found.append(order);
    }
    // Newest first unless asked otherwise; the number breaks ties.
    std::stable_sort(found.begin(), found.end(), [](const Json& a, const Json& b) {
        // Comparing the texts follows time as long as the rows share one ISO layout and zone.
        const QString ac = rmaListText(a, "createdAt");
        const QString bc = rmaListText(b, "createdAt");
        return ac != bc ? ac > bc : rmaListNumber(a) > rmaListNumber(b);
    });
    // Each key compares ascending. rmaNumber goes through the integer, since as text "999" would
    // come after "1001".
    const SortKeys<Json> keys{
        {QStringLiteral("createdAt"),
         [](const Json& a, const Json& b) { return rmaListText(a, "createdAt") < rmaListText(b, "createdAt"); }},
        {QStringLiteral("rmaNumber"), [](const Json& a, const Json& b) { return rmaListNumber(a) < rmaListNumber(b); }},
        {QStringLiteral("supplierName"), [](const Json& a, const Json& b) {
             return rmaListText(a, "supplierName").compare(rmaListText(b, "supplierName"), Qt::CaseInsensitive) < 0;
         }}};
    // The rows are already narrowed to what the caller may see, so paging works on those alone.
    auto [items, paging] = pageOf(found, PageRequest::read(q, sortKeyNames(keys), 30), keys);
    Json list = Json::array();
    for (const Json& order : items)
        list.push_back(order);
    return jsonAnswer(
        Json{{"items", list},
             {"paging",
              {{"pageNumber", paging.pageNumber}, {"pageSize", paging.pageSize}, {"totalCount", paging.totalCount}}}});
}

} // namespace rma_order_list

void registerRMAOrderListArea(Operations& operations)
{
    operations.add(QStringLiteral("createRMAOrder"), rma_order_list::createRMAOrder);
    operations.add(QStringLiteral("listRMAOrders"), rma_order_list::listRMAOrders);
}

} // namespace tallyra::standin
