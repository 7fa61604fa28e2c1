/*
 * Answers the two order search operations, a paged search and a list of counts, and builds the
 * receipts that belong to seeded and demo sales. Both operations take the same list from
 * everyTenantOrder, have an OrderStockBook fill in each order's stock, and let OrderCriteria
 * decide which orders match, so a count and a search with the same body agree. Demo rows are kept
 * in a short form and searchOrderOf expands one into a full order each time it is needed. Once an
 * operation has put a changed order or receipt into the store's own tables, that stored row takes
 * precedence over the demo row with the same uid.
 */
#include "standin/areas/areas.h"

#include <QHash>
#include <QSet>

#include "standin/areas/books.h"
#include "standin/areas/orders.h"
#include "standin/areas/reports.h"
#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "tallyra_api/gen/OrderCountResponseListSchema.h"
#include "tallyra_api/gen/OrderListResponse.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"

// The tenant-wide order search: the orders the sales made, the seeded sales history, the demo
// orders of the search and those of the demo deliveries, over every store of the tenant.
namespace tallyra::standin {

namespace {

using api::OrderResponseSchema;

// Rows here are in a short form: quantities are in pieces and totals are absent, so they go
// through searchOrderOf and not through OrderResponseSchema::fromJson. A uid belongs in this table
// or in soldOrders but not in both, or everyTenantOrder would list the order twice.
const QString kSearchOrders = QStringLiteral("searchOrders");
// Paid and handed-over sales with serial numbers and a receipt each, in the same short form.
const QString kSoldOrders = QStringLiteral("soldOrders");
const QString kSearchOrderStock = QStringLiteral("stock");
const QString kSearchOrderWarehouses = QStringLiteral("warehouses");

// A missing key, a null and a value that is no string all give an empty text, so a caller cannot
// tell them apart. The functions below read empty as "not given".
QString orderSearchText(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// A missing or non-integer value counts as 0, and that includes a number written with a decimal
// point such as 2.0.
qint64 orderSearchInteger(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

// The enum's number is the index into its table of texts, so members and texts must stay in the
// same order without gaps. The text is read up to its zero byte.
template <class E>
QString orderWireText(E member)
{
    return QString::fromLatin1(api::wire::EnumTraits<E>::texts[std::size_t(member)].data());
}

// The reverse of orderWireText, by a walk through the table. The search starts at index 1, so the
// member at index 0 is never returned. Empty or unknown text throws, which means a demo row must
// spell out each state it is read for.
template <class E>
E orderMemberOf(const QString& text)
{
    const auto& texts = api::wire::EnumTraits<E>::texts;
    for (std::size_t i = 1; i < texts.size(); ++i)
        if (text == QLatin1String(texts[i].data(), qsizetype(texts[i].size())))
            return E(i);
    throw std::invalid_argument("unknown member " + text.toStdString());
}

// Nothing comes back for a missing or empty text as well as for one that does not parse.
// orderBound, which reads what a caller sent, tells the two apart and refuses the second.
std::optional<api::DateTime> orderSearchTime(const Json& row, const char* key)
{
    const QString text = orderSearchText(row, key);
    if (text.isEmpty())
        return std::nullopt;
    return api::DateTime::parse(text.toStdString());
}

// A demo order of the search as the backend sends it; a sold one with the receipt it was paid on.
OrderResponseSchema searchOrderOf(const StandinStore& store, const QString& uid, const Json& row,
                                  api::ReceiptResponseSchema* paidOn = nullptr)
{
    OrderResponseSchema o;
    o.orderUid = uid;
    o.orderNumber = orderSearchText(row, "orderNumber");
    o.storeUid = orderSearchText(row, "storeUid");
    // A store uid the standin does not know leaves the name as it was; the order is still built.
    if (const StandinShop* shop = store.shop(o.storeUid))
        o.storeName = shop->store.name;
    // These four are required in each demo row, since orderMemberOf throws on an empty text.
    o.orderState = orderMemberOf<api::OrderOrderStateENUM>(orderSearchText(row, "orderState"));
    o.settleState = orderMemberOf<api::OrderSettleStateENUM>(orderSearchText(row, "settleState"));
    o.deliveryState = orderMemberOf<api::OrderDeliveryStateENUM>(orderSearchText(row, "deliveryState"));
    o.type = orderMemberOf<api::OrderTypeENUM>(orderSearchText(row, "type"));
    // createdAt and lastModifiedAt are dereferenced at once, so each demo row must give both as
    // readable date-times. settledAt and validUntil below may be missing and then stay unset.
    o.createdAt = *orderSearchTime(row, "createdAt");
    o.orderDate = o.createdAt;
    o.lastModifiedAt = *orderSearchTime(row, "lastModifiedAt");
    o.settledAt = orderSearchTime(row, "settledAt");
    o.validUntil = orderSearchTime(row, "validUntil");
    o.tenantUserUid = orderSearchText(row, "tenantUserUid");
    // The seller found here is also named as the last person to change the order, and the lines
    // and handlings below take their names from it, so this has to come before them.
    if (const StandinUser* seller = store.userByUid(o.tenantUserUid)) {
        o.tenantUserDisplayName = seller->displayName();
        o.lastModifiedBy = seller->displayName();
    }
    const Json customer = row.value("customer", Json::object());
    o.customerUid = orderSearchText(customer, "customerUid");
    o.customerContact.firstname = orderSearchText(customer, "firstname");
    o.customerContact.lastname = orderSearchText(customer, "lastname");
    o.customerContact.mobile = orderSearchText(customer, "mobile");
    // Trimming removes the space that would be left over when only one of the two names is given.
    o.customerContact.displayName = (o.customerContact.firstname + u' ' + o.customerContact.lastname).trimmed();
    // The address the order is sent to; a demo row gives only the fields it needs, else the
    // order carries its customer's name and number, as an order made for a customer does.
    const auto address = row.find("customerAddress");
    // The choice is for the whole address and not field by field: a row with an address that lacks
    // a mobile gets an empty mobile, not the customer's.
    const Json& from = address != row.end() && address->is_object() ? *address : customer;
    o.customerAddress.firstname = orderSearchText(from, "firstname");
    o.customerAddress.lastname = orderSearchText(from, "lastname");
    o.customerAddress.mobile = orderSearchText(from, "mobile");
    o.customerAddress.email = orderSearchText(from, "email");
    o.customerContact.email = orderSearchText(customer, "email");
    o.customerAddress.displayName = (o.customerAddress.firstname + u' ' + o.customerAddress.lastname).trimmed();
    // The order's entries of the tenant's handlings, named as the handlings are.
    const auto handlings = store.tables.find(QStringLiteral("handlings"));
    for (const Json& e : row.value("handlings", Json::array())) {
        api::OrderHandlingResponseSchema h;
        h.active = true;
        h.handlingUid = orderSearchText(e, "handlingUid");
        h.orderHandlingUid = orderSearchText(e, "orderHandlingUid");
        h.state = orderMemberOf<api::HandlingStateENUM>(orderSearchText(e, "state"));
        // A store without a handlings table, or a handling that is not in it, leaves the name and
        // description empty; the entry is still added to the order.
        if (handlings != store.tables.end())
            if (const Json* handling = handlings->find(h.handlingUid)) {
                h.name = orderSearchText(*handling, "name");
                h.description = orderSearchText(*handling, "description");
            }
        h.createdAt = o.createdAt;
        h.lastModifiedAt = o.lastModifiedAt;
        h.createdBy = o.tenantUserDisplayName;
        h.lastModifiedBy = o.tenantUserDisplayName;
        o.orderhandlings.append(h);
    }
    // The order's handling state is that of its first step not complete.
    for (const auto& h : o.orderhandlings) {
        // The state is set before the test, so the loop ends on the first step that is not
        // complete, or on the last step when all are complete. An order without handlings keeps
        // the field's initial value.
        o.orderhandlingState = h.state;
        if (h.state != api::HandlingStateENUM::complete)
            break;
    }
    o.vatPrint = api::VatPrintENUM::sum;
    const QString service = orderSearchText(row, "serviceNumber");
    // The entry is added only when there is a number, and the key must stay "serviceNumber", since
    // OrderCriteria::matches looks for exactly that key.
    if (!service.isEmpty()) {
        api::ExternalIdSchema id;
        id.key = QStringLiteral("serviceNumber");
        id.label = QStringLiteral("Servicenummer");
        id.value = service;
        o.externalIds.append(id);
    }
    int index = 0;
    qint64 total = 0;
    for (const Json& l : row.value("lines", Json::array())) {
        api::OrderItemResponseSchema line;
        // The index is raised before use, so the lines of order "a" are "a-line-1", "a-line-2" and
        // so on. The uids follow from the row's order alone and are the same each time the order
        // is built.
        line.orderItemUid = QStringLiteral("%1-line-%2").arg(uid).arg(++index);
        line.productUid = orderSearchText(l, "productUid");
        line.name = orderSearchText(l, "name");
        line.sku = orderSearchText(l, "sku");
        // The demo gives pieces; the wire counts hundredths.
        const qint64 pieces = orderSearchInteger(l, "quantity");
        // Two pieces at a price of 1500 give a quantityOrdered of 200 and a totalPrice of 3000.
        // The total multiplies by pieces; with hundredths it would be a hundred times too high.
        line.quantityOrdered = pieces * 100;
        line.itemPrice = orderSearchInteger(l, "price");
        line.originalItemPrice = line.itemPrice;
        line.totalPrice = line.itemPrice * pieces;
        line.warehouseUid = orderSearchText(l, "warehouseUid");
        line.serialnumber = orderSearchText(l, "serialnumber");
        // Credited pieces are given in the row as pieces too and need the same factor: 1 becomes
        // 100.
        line.quantityCredited = orderSearchInteger(l, "credited") * 100;
        line.tenantUserUid = o.tenantUserUid;
        line.tenantUserDisplayName = o.tenantUserDisplayName;
        line.sortOrder = index;
        line.createdAt = o.createdAt;
        line.lastModifiedAt = o.lastModifiedAt;
        // This is the starting value for a line that names no reservedIn; the block below replaces
        // it for one that does.
        line.reservationType = api::SalesReservationTypeENUM::none;
        // A line reserved in its warehouse, as the orders in a handling step have them.
        const QString reservedIn = orderSearchText(l, "reservedIn");
        if (!reservedIn.isEmpty()) {
            line.warehouseName = reservedIn;
            line.productType = api::ProductTypeENUM::stock;
            line.reservationType = api::SalesReservationTypeENUM::warehouse;
            line.allowedActions = {api::AllowedActionENUM::deliver};
        }
        // A delivered order has handed its lines out; until then a line holds what it has not
        // handed out, in its warehouse or not (that is what tells it from a delivered one), and a
        // cancelled order holds nothing.
        if (o.deliveryState == api::OrderDeliveryStateENUM::complete)
            line.quantityDelivered = line.quantityOrdered;
        else if (o.orderState != api::OrderOrderStateENUM::canceled)
            line.quantityReserved = line.quantityOrdered;
        // Both order totals come from this sum, so a demo row cannot state a total that disagrees
        // with its lines.
        total += line.totalPrice;
        o.items.append(line);
    }
    o.orderTotals.grandTotal = total;
    o.orderTotals.subtotal = total;
    // A sold demo order was paid on one receipt holding all its lines.
    const Json receipt = row.value("receipt", Json::object());
    const QString receiptUid = orderSearchText(receipt, "orderReceiptUid");
    if (!receiptUid.isEmpty()) {
        // The receipt is made last because it is made from the order, which by now has its lines,
        // totals and seller. A sale without a settledAt is dated by its createdAt.
        api::ReceiptResponseSchema paid = books::settledSale(o, receiptUid, orderSearchText(receipt, "voucherNumber"),
                                                             o.settledAt.value_or(o.createdAt).toQDateTime());
        // A caller that wants only the order passes no pointer. For a row without a receipt uid
        // the caller's object is left untouched, which seededReceipts relies on to skip it.
        if (paidOn)
            *paidOn = std::move(paid);
    }
    return o;
}

// Rows of the orders table are full orders and are read as they stand, while the demo rows are
// expanded. The list is built anew for each call, so a caller may change its orders freely.
QList<OrderResponseSchema> everyTenantOrder(Call& call)
{
    QList<OrderResponseSchema> out = report_figures::historyOrders(call.store, call.now());
    const Table& orders = call.store.table(order_figures::kOrders);
    for (const auto& [uid, row] : orders.rows())
        out.append(OrderResponseSchema::fromJson(row));
    // A demo order that an operation changed is in the orders table from then on.
    for (const QString& table : {kSearchOrders, kSoldOrders})
        for (const auto& [uid, row] : call.store.table(table).rows())
            if (!orders.find(uid))
                out.append(searchOrderOf(call.store, uid, row));
    out.append(order_figures::deliveryDemoOrders(call.store));
    return out;
}

// Missing and null both mean the caller did not ask, which is kept apart from false because
// hasReservedLines and hasDeviations give false a meaning of its own. A text such as "true" or a
// number is refused.
std::optional<bool> orderFlag(const Json& body, const char* key)
{
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    if (!it->is_boolean())
        throw Refusal::badRequest(refusalText("%1: expected true or false", QLatin1String(key)));
    return it->get<bool>();
}

// The bound is turned into UTC, as withinOrderBounds does with the order's time, so the two
// compare as the same kind of value whatever offset was sent.
std::optional<QDateTime> orderBound(const Json& body, const char* key)
{
    const QString text = orderSearchText(body, key);
    if (text.isEmpty())
        return std::nullopt;
    const auto at = api::DateTime::parse(text.toStdString());
    if (!at)
        throw Refusal::badRequest(refusalText("%1: expected a date-time", QLatin1String(key)));
    return at->toQDateTime().toUTC();
}

// Both ends are inclusive and either may be open. An order without the time passes only when no
// bound is set, so asking for a settledAtFrom leaves out orders that were never settled.
bool withinOrderBounds(const std::optional<api::DateTime>& at, const std::optional<QDateTime>& from,
                       const std::optional<QDateTime>& to)
{
    if (!from && !to)
        return true;
    if (!at)
        return false;
    const QDateTime t = at->toQDateTime().toUTC();
    return (!from || t >= *from) && (!to || t <= *to);
}

// The statuses the backend derives from the three states.
QSet<QString> orderStatusesOf(const OrderResponseSchema& o)
{
    using S = api::OrderOrderStateENUM;
    // One order can have several statuses: an open order that is settled but not delivered is both
    // OPEN and READY_FOR_DELIVERY. Canceled stands alone and is returned before the others are
    // looked at. A parked order that is not settled has PARKED only.
    const bool settled = o.settleState == api::OrderSettleStateENUM::complete;
    const bool delivered = o.deliveryState == api::OrderDeliveryStateENUM::complete;
    QSet<QString> out;
    if (o.orderState == S::canceled)
        return {QStringLiteral("CANCELED")};
    if (o.orderState == S::open)
        out.insert(QStringLiteral("OPEN"));
    if (o.orderState == S::parked)
        out.insert(QStringLiteral("PARKED"));
    if (o.orderState == S::complete && !settled)
        out.insert(QStringLiteral("UNPAID"));
    if (settled && !delivered)
        out.insert(QStringLiteral("READY_FOR_DELIVERY"));
    if (settled && delivered)
        out.insert(QStringLiteral("DELIVERED"));
    return out;
}

// Stock per "product/warehouse" and the store of each warehouse.
struct OrderStockBook {
    QHash<QString, qint64> stock;
    QHash<QString, QString> storeOfWarehouse;

    // Both tables are read once into hashes, so the many line lookups of a call need no further
    // parsing of rows. The book is a copy of that moment and does not follow later changes to the
    // tables.
    explicit OrderStockBook(StandinStore& store)
    {
        for (const auto& [uid, row] : store.table(kSearchOrderStock).rows())
            stock.insert(uid, orderSearchInteger(row, "quantityStock"));
        for (const auto& [uid, row] : store.table(kSearchOrderWarehouses).rows())
            storeOfWarehouse.insert(uid, orderSearchText(row, "storeUid"));
    }

    qint64 inStock(const api::OrderItemResponseSchema& line) const
    {
        // The key must be built just as the stock table's uids are, product first. A pair without
        // a row, as for a line with no warehouse, gives 0.
        return stock.value(line.productUid + u'/' + line.warehouseUid);
    }

    // Both numbers must be in the same unit; the wanted one comes from the wire quantities and is
    // in hundredths. With 200 wanted, 200 available is in stock, 100 is partly and 0 is not.
    // Nothing wanted counts as in stock even when the shelf is empty.
    static api::OrderStockStatusENUM statusOf(qint64 wanted, qint64 available)
    {
        if (wanted <= 0 || available >= wanted)
            return api::OrderStockStatusENUM::inStock;
        return available > 0 ? api::OrderStockStatusENUM::partlyInStock : api::OrderStockStatusENUM::notInStock;
    }

    // Fills the lines' stock and the order's status.
    void fill(OrderResponseSchema& o) const
    {
        int full = 0;
        int none = 0;
        for (auto& line : o.items) {
            const qint64 available = inStock(line);
            // Only what is still to be handed out is wanted. A delivered line of 200 wants 200 -
            // 200 = 0 and so does not make its order look short.
            const auto status = statusOf(line.quantityOrdered - line.quantityDelivered, available);
            line.quantityStock = available;
            line.stockStatus = status;
            full += status == api::OrderStockStatusENUM::inStock;
            none += status == api::OrderStockStatusENUM::notInStock;
        }
        // An order without lines has full and none both equal to its size, so it is settled here
        // first as in stock. With two lines, one in stock and one not, both counters are 1 and the
        // order ends up partly in stock.
        if (o.items.isEmpty() || full == o.items.size())
            o.stockStatus = api::OrderStockStatusENUM::inStock;
        else if (none == o.items.size())
            o.stockStatus = api::OrderStockStatusENUM::notInStock;
        else
            o.stockStatus = api::OrderStockStatusENUM::partlyInStock;
    }

    // These are the stores owning the warehouses of the lines. Warehouses the book does not know
    // are passed over, and if that leaves nothing the order counts as delivered from the store it
    // was made in, so the result is never an empty set.
    QSet<QString> deliverFromStores(const OrderResponseSchema& o) const
    {
        QSet<QString> out;
        for (const auto& line : o.items)
            if (storeOfWarehouse.contains(line.warehouseUid))
                out.insert(storeOfWarehouse.value(line.warehouseUid));
        if (out.isEmpty())
            out.insert(o.storeUid);
        return out;
    }
};

// No criterion lets any member through. The comparison is on wire texts, so an unknown text in the
// request is no error and simply matches nothing.
template <class E>
bool orderMemberChosen(const std::optional<QSet<QString>>& chosen, E member)
{
    return !chosen || chosen->contains(orderWireText(member));
}

// One search body in readable form. An unset optional or an empty text means the criterion was not
// asked for, and matches then skips it.
struct OrderCriteria {
    std::optional<QSet<QString>> storeUids, organizationUids, deliverFromStoreUids, tenantUserUids, orderStates,
        settleStates, deliveryStates, orderStatuses, orderTypes, handlingStates, handlingUids, reservationTypes,
        productUids, productGroupUids, deviationTypes, stockStatuses;
    QString customerUid, orderNumber, serviceNumber, serialnumber, query;
    std::optional<QDateTime> createdFrom, createdTo, settledFrom, settledTo;
    std::optional<bool> isCustomerOrder, hasReservedLines, hasDeviations;
    bool includeStockInfo = false;

    // Reading throws a Refusal on a value of the wrong shape, so the criteria are either complete
    // or not there at all.
    static OrderCriteria read(const Json& body)
    {
        OrderCriteria c;
        c.storeUids = order_figures::textCriterion(body, "storeUids");
        c.organizationUids = order_figures::textCriterion(body, "organizationUids");
        c.deliverFromStoreUids = order_figures::textCriterion(body, "deliverFromStoreUids");
        c.tenantUserUids = order_figures::textCriterion(body, "tenantUserUids");
        c.orderStates = order_figures::textCriterion(body, "orderStates");
        c.settleStates = order_figures::textCriterion(body, "settleStates");
        c.deliveryStates = order_figures::textCriterion(body, "deliveryStates");
        c.orderStatuses = order_figures::textCriterion(body, "orderStatuses");
        c.orderTypes = order_figures::textCriterion(body, "orderTypes");
        // The body's names for the two handling criteria start with "order", unlike the fields
        // here.
        c.handlingStates = order_figures::textCriterion(body, "orderHandlingStates");
        c.handlingUids = order_figures::textCriterion(body, "orderHandlingUids");
        c.reservationTypes = order_figures::textCriterion(body, "reservationTypes");
        c.productUids = order_figures::textCriterion(body, "productUids");
        c.productGroupUids = order_figures::textCriterion(body, "productGroupUids");
        c.deviationTypes = order_figures::textCriterion(body, "deviationTypes");
        c.stockStatuses = order_figures::textCriterion(body, "stockStatuses");
        c.customerUid = orderSearchText(body, "customerUid");
        // Spaces around typed texts are dropped. A text of spaces alone becomes empty and
        // therefore filters nothing.
        c.orderNumber = orderSearchText(body, "orderNumber").trimmed();
        c.serviceNumber = orderSearchText(body, "serviceNumber").trimmed();
        c.serialnumber = orderSearchText(body, "serialnumber").trimmed();
        c.query = orderSearchText(body, "query").trimmed();
        c.createdFrom = orderBound(body, "createdAtFrom");
        c.createdTo = orderBound(body, "createdAtTo");
        c.settledFrom = orderBound(body, "settledAtFrom");
        c.settledTo = orderBound(body, "settledAtTo");
        c.isCustomerOrder = orderFlag(body, "isCustomerOrder");
        c.hasReservedLines = orderFlag(body, "hasReservedLines");
        c.hasDeviations = orderFlag(body, "hasDeviations");
        c.includeStockInfo = orderFlag(body, "includeStockInfo").value_or(false);
        return c;
    }

    // Order number and names match on any part, whatever the case, but an e-mail address must
    // match as a whole. Spaces inside the query are dropped for the mobile number, so "12 34" is
    // looked for as "1234".
    bool matchesText(const OrderResponseSchema& o) const
    {
        if (query.isEmpty())
            return true;
        const auto& contact = o.customerContact;
        const QString digits = QString(query).remove(u' ');
        return o.orderNumber.contains(query, Qt::CaseInsensitive)
            || contact.displayName.contains(query, Qt::CaseInsensitive)
            || (contact.firstname + u' ' + contact.lastname).contains(query, Qt::CaseInsensitive)
            || (!contact.email.isEmpty() && contact.email.compare(query, Qt::CaseInsensitive) == 0)
            || (!digits.isEmpty() && contact.mobile.contains(digits));
    }

    // The criteria are joined by "and", while the values within one list are alternatives. The
    // order must have gone through book.fill before, or the test on stockStatuses would not see
    // its stock status.
    bool matches(StandinStore& store, const OrderStockBook& book, const OrderResponseSchema& o) const
    {
        if (storeUids && !storeUids->contains(o.storeUid))
            return false;
        if (organizationUids) {
            // An order whose store is unknown has no organization and cannot meet this criterion.
            const StandinShop* shop = store.shop(o.storeUid);
            if (!shop || !organizationUids->contains(shop->store.organizationUid))
                return false;
        }
        if (deliverFromStoreUids && !book.deliverFromStores(o).intersects(*deliverFromStoreUids))
            return false;
        if (tenantUserUids && !tenantUserUids->contains(o.tenantUserUid))
            return false;
        // The order's own handling state is tested only when no handlings are named; otherwise the
        // block further down tests the states of the named entries.
        if (!orderMemberChosen(orderStates, o.orderState) || !orderMemberChosen(settleStates, o.settleState)
            || !orderMemberChosen(deliveryStates, o.deliveryState) || !orderMemberChosen(orderTypes, o.type)
            || (!handlingUids && !orderMemberChosen(handlingStates, o.orderhandlingState)))
            return false;
        if (orderStatuses && !orderStatusesOf(o).intersects(*orderStatuses))
            return false;
        // With handlings named, the states are those of the order's entries for them.
        if (handlingUids) {
            bool any = false;
            // Handling and state must fit the same entry: an order with the named handling in one
            // state and another handling in the wanted state is not a match.
            for (const auto& h : o.orderhandlings)
                any = any || (handlingUids->contains(h.handlingUid) && orderMemberChosen(handlingStates, h.state));
            if (!any)
                return false;
        }
        if (!customerUid.isEmpty() && o.customerUid != customerUid)
            return false;
        // Only true filters here. False gives the same result as leaving the flag out, and does
        // not ask for orders without a customer.
        if (isCustomerOrder.value_or(false) && o.customerUid.isEmpty())
            return false;
        if (!orderNumber.isEmpty() && o.orderNumber != orderNumber)
            return false;
        if (!serviceNumber.isEmpty()) {
            bool any = false;
            for (const auto& id : o.externalIds)
                any = any || (id.key == u"serviceNumber" && id.value == serviceNumber);
            if (!any)
                return false;
        }
        // Each of these starts as met when its criterion is absent, so an order without lines
        // passes unless a line criterion was set. They are collected separately, so the product
        // may be found on one line and the serial number on another.
        bool reserved = false, product = !productUids, group = !productGroupUids, serial = serialnumber.isEmpty(),
             reservation = !reservationTypes;
        for (const auto& line : o.items) {
            reserved = reserved || line.quantityReserved > 0;
            product = product || productUids->contains(line.productUid);
            group = group || productGroupUids->contains(line.productGroupUid);
            // A typed serial number is found whatever its case, as a scanned one is.
            serial = serial || line.serialnumber.trimmed().compare(serialnumber, Qt::CaseInsensitive) == 0;
            reservation = reservation || reservationTypes->contains(orderWireText(line.reservationType));
        }
        if (!product || !group || !serial || !reservation)
            return false;
        // Unlike isCustomerOrder, false is a real question here: it keeps only orders with no
        // reserved line.
        if (hasReservedLines && *hasReservedLines != reserved)
            return false;
        // The flag is compared with the opposite fact, so equality means a mismatch: true with an
        // empty list, or false with deviations present, rejects the order.
        if (hasDeviations && *hasDeviations == o.deviations.isEmpty())
            return false;
        if (deviationTypes) {
            bool any = false;
            for (const auto& d : o.deviations)
                any = any || deviationTypes->contains(orderWireText(d.type));
            if (!any)
                return false;
        }
        if (!withinOrderBounds(o.createdAt, createdFrom, createdTo)
            || !withinOrderBounds(o.settledAt, settledFrom, settledTo))
            return false;
        if (stockStatuses && (!o.stockStatus || !stockStatuses->contains(orderWireText(*o.stockStatus))))
            return false;
        return matchesText(o);
    }
};

// An unset time sorts before any set one, and two unset times are equal. Returning true for two
// unset ones would break the strict ordering that sorting needs.
bool orderTimeBefore(const std::optional<api::DateTime>& a, const std::optional<api::DateTime>& b)
{
    if (!a || !b)
        return !a && b;
    return *a < *b;
}

Answer searchOrdersInAllStores(Call& call)
{
    // The body is read before any order is built, so a bad criterion is refused without that work.
    const OrderCriteria criteria = OrderCriteria::read(call.body);
    const SortKeys<OrderResponseSchema> keys = {
        {QStringLiteral("createdAt"), [](const auto& a, const auto& b) { return a.createdAt < b.createdAt; }},
        {QStringLiteral("lastModifiedAt"),
         [](const auto& a, const auto& b) { return a.lastModifiedAt < b.lastModifiedAt; }},
        {QStringLiteral("settledAt"),
         [](const auto& a, const auto& b) { return orderTimeBefore(a.settledAt, b.settledAt); }},
        {QStringLiteral("validUntil"),
         [](const auto& a, const auto& b) { return orderTimeBefore(a.validUntil, b.validUntil); }}};
    const PageRequest page = PageRequest::read(call.query(), sortKeyNames(keys), 30);
    const OrderStockBook book(call.store);
    QList<OrderResponseSchema> found;
    for (OrderResponseSchema& o : everyTenantOrder(call)) {
        // Matching needs the stock, but the answer carries it only on request. Filling a copy
        // leaves the plain order at hand for the other case.
        OrderResponseSchema withStock = o;
        book.fill(withStock);
        if (!criteria.matches(call.store, book, withStock))
            continue;
        found.append(criteria.includeStockInfo ? withStock : o);
    }
    // Paging comes after all matches are collected, so a page is taken from the matching orders
    // and not from the whole list.
    auto [items, paging] = pageOf(found, page, keys);
    api::OrderListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

// One count per query, in the order asked; a query is a search body of its own.
Answer getCountOfOrders(Call& call)
{
    const auto queries = call.body.find("queries");
    if (queries == call.body.end() || !queries->is_array())
        throw Refusal::badRequest(refusalText("queries: expected a list"));
    const OrderStockBook book(call.store);
    // The orders are built and filled once and then serve all the queries. They can be filled in
    // place because only counts leave this function.
    QList<OrderResponseSchema> orders = everyTenantOrder(call);
    for (OrderResponseSchema& o : orders)
        book.fill(o);
    api::OrderCountResponseListSchema answer;
    for (const Json& q : *queries) {
        // A list entry that is no object gets an empty key and the end iterator, so the one test
        // below refuses it together with entries lacking a key or a query. One bad entry refuses
        // the whole call, with no partial counts.
        const QString key = q.is_object() ? orderSearchText(q, "queryKey") : QString();
        const auto query = q.is_object() ? q.find("query") : q.end();
        if (key.isEmpty() || query == q.end() || !query->is_object())
            throw Refusal::badRequest(refusalText("queries: each needs a queryKey and a query"));
        const OrderCriteria criteria = OrderCriteria::read(*query);
        api::OrderCountResponseSchema count;
        count.queryKey = key;
        for (const OrderResponseSchema& o : orders)
            count.count += criteria.matches(call.store, book, o) ? 1 : 0;
        // Entries are not merged by key: two queries with the same queryKey give two results.
        answer.results.append(count);
    }
    return recordAnswer(answer);
}

} // namespace

// Gives the demo order in full as long as it is unchanged. Once the orders table holds the uid the
// result is empty, so that the stored version is not hidden by the demo one. Delivery demo orders
// are not looked up here, although isDemoOrder knows them.
std::optional<OrderResponseSchema> order_figures::searchDemoOrder(StandinStore& store, const QString& orderUid)
{
    if (store.table(order_figures::kOrders).find(orderUid))
        return std::nullopt;
    const Json* row = store.table(kSearchOrders).find(orderUid);
    if (!row)
        row = store.table(kSoldOrders).find(orderUid);
    if (!row)
        return std::nullopt;
    return searchOrderOf(store, orderUid, *row);
}

// This asks only whether a demo row exists. It stays true after a changed copy has gone into the
// orders table, until dropDemoOrder removes the row.
bool order_figures::isDemoOrder(StandinStore& store, const QString& orderUid)
{
    return store.table(kSearchOrders).find(orderUid) || store.table(kSoldOrders).find(orderUid)
        || store.table(QStringLiteral("deliveryDemoOrders")).find(orderUid);
}

// For a sold order this also takes away the receipt that seededReceipts builds from the row; a
// receipt already in the receipts table stays.
void order_figures::dropDemoOrder(StandinStore& store, const QString& orderUid)
{
    store.table(kSearchOrders).remove(orderUid);
    store.table(kSoldOrders).remove(orderUid);
    store.table(QStringLiteral("deliveryDemoOrders")).remove(orderUid);
}

// Receipts of sold demo orders, the sales history and the demo deliveries, in that order, without
// those the receipts table already holds. Callers can therefore put this list after the stored
// receipts without listing one twice.
QList<api::ReceiptResponseSchema> order_figures::seededReceipts(StandinStore& store, const QDateTime& now)
{
    QList<api::ReceiptResponseSchema> out;
    const Table& receipts = store.table(order_figures::kOrderReceipts);
    // A receipt stays when a note or another change keeps its order in the orders table.
    auto keep = [&](api::ReceiptResponseSchema receipt) {
        // An empty uid marks a sold row that names no receipt, for which searchOrderOf left the
        // object as it was made.
        if (!receipt.orderReceiptUid.isEmpty() && !receipts.find(receipt.orderReceiptUid))
            out.append(std::move(receipt));
    };
    for (const auto& [uid, row] : store.table(kSoldOrders).rows()) {
        api::ReceiptResponseSchema receipt;
        // The order itself is thrown away; the call is made for the receipt it writes through the
        // pointer.
        searchOrderOf(store, uid, row, &receipt);
        keep(std::move(receipt));
    }
    for (api::ReceiptResponseSchema& receipt : report_figures::historyReceipts(store, now))
        keep(std::move(receipt));
    for (api::ReceiptResponseSchema& receipt : deliveryDemoReceipts(store))
        keep(std::move(receipt));
    return out;
}

// The stored receipt is tried first, both because it takes precedence and because the seeded ones
// have to be built in full before one can be picked out.
std::optional<api::ReceiptResponseSchema> order_figures::anyReceipt(StandinStore& store, const QString& receiptUid,
                                                                    const QDateTime& now)
{
    if (auto receipt = store.table(order_figures::kOrderReceipts).get<api::ReceiptResponseSchema>(receiptUid))
        return receipt;
    for (api::ReceiptResponseSchema& receipt : seededReceipts(store, now))
        if (receipt.orderReceiptUid == receiptUid)
            return std::move(receipt);
    return std::nullopt;
}

QList<api::ReceiptResponseSchema> order_figures::receiptsOfOrder(StandinStore& store, const QString& orderUid,
                                                                 const QDateTime& now)
{
    QList<api::ReceiptResponseSchema> out;
    // The table is keyed by receipt and not by order, so each row is read and compared. Stored
    // receipts come first in the result, then the seeded ones.
    for (const auto& [uid, row] : store.table(order_figures::kOrderReceipts).rows()) {
        auto receipt = api::ReceiptResponseSchema::fromJson(row);
        if (receipt.orderUid == orderUid)
            out.append(std::move(receipt));
    }
    for (api::ReceiptResponseSchema& receipt : seededReceipts(store, now))
        if (receipt.orderUid == orderUid)
            out.append(std::move(receipt));
    return out;
}

void registerOrderSearchArea(Operations& operations)
{
    operations.addReading(QStringLiteral("searchOrdersInAllStores"), searchOrdersInAllStores);
    operations.addReading(QStringLiteral("getCountOfOrders"), getCountOfOrders);
}

namespace order_figures {

// Shared reader for list criteria. Repeated texts collapse in the set, and one entry that is no
// text refuses the whole list.
std::optional<QSet<QString>> textCriterion(const Json& body, const char* key)
{
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    if (!it->is_array())
        throw Refusal::badRequest(refusalText("%1: expected a list", QLatin1String(key)));
    QSet<QString> out;
    for (const Json& v : *it) {
        if (!v.is_string())
            throw Refusal::badRequest(refusalText("%1: expected a list of texts", QLatin1String(key)));
        out.insert(QString::fromStdString(v.get<std::string>()));
    }
    // An empty list means the same as no list: no filter. Returned as an empty set it would match
    // no order at all.
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

} // namespace order_figures

} // namespace tallyra::standin
