/*
 * Turns orders and receipts into uniform sale lines and arranges the answers of a sale lookup for
 * display. Facts shared by a whole sale are collected first and then copied onto each of its items
 * that passes the filter. Answers from several pages are merged into groups by kind of match,
 * without repeating an order item, and lines can be gathered into sales by their key. The
 * functions keep no state between calls; their results depend on the arguments.
 */
#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_lookup.h"

#include <QHash>
#include <algorithm>

#include "core/time/date_utils.h"
#include "data/models/order/order.h"
#include "data/models/order/order_search.h"
#include "data/models/receipt/receipt_response.h"
#include "service/service_order_intake/rules/service_intake_units.h"

namespace tallyra {

namespace {

// Takes the list by value, so sorting leaves the caller's order untouched.
QList<QString> saleLookupSortedUids(QList<QString> uids)
{
    std::sort(uids.begin(), uids.end());
    return uids;
}

} // namespace

// Uses the widest identity available: the order, then the receipt, then the single line. The
// prefix keeps the kinds apart, so an order and a receipt that both had the uid "7" would give
// "order:7" and "receipt:7".
QString ServiceIntakeSaleLine::saleKey() const
{
    if (!orderUid.isEmpty())
        return QStringLiteral("order:") + orderUid;
    if (!orderReceiptUid.isEmpty())
        return QStringLiteral("receipt:") + orderReceiptUid;
    return QStringLiteral("line:") + orderItemUid;
}

// Compares calendar days and ignores the time: from 15:00 to 09:00 on the same day is not
// backwards. With either end missing the result is false, and isReady() tests for both ends
// itself.
bool ServiceIntakeSaleLookupWindow::isBackwards() const
{
    return purchasedFrom && purchasedTo && purchasedFrom->date() > purchasedTo->date();
}

bool ServiceIntakeSaleLookupWindow::isReady() const { return purchasedFrom && purchasedTo && !isBackwards(); }

// An empty shop list passed in the changes replaces the current one; only an absent list keeps it.
ServiceIntakeSaleLookupWindow ServiceIntakeSaleLookupWindow::copyWith(const Changes& changes) const
{
    return {Wrapped<QDateTime>::apply(changes.purchasedFrom, purchasedFrom),
            Wrapped<QDateTime>::apply(changes.purchasedTo, purchasedTo), changes.shopUids.value_or(shopUids)};
}

// The order of the shops does not matter, but repeats do: A, B equals B, A, while A, A, B does not
// equal A, B.
bool ServiceIntakeSaleLookupWindow::operator==(const ServiceIntakeSaleLookupWindow& other) const
{
    return purchasedFrom == other.purchasedFrom && purchasedTo == other.purchasedTo
        && saleLookupSortedUids(shopUids) == saleLookupSortedUids(other.shopUids);
}

ServiceIntakeSaleFacts serviceIntakeSaleFactsOfOrder(const Order& order, const QString& storeName)
{
    ServiceIntakeSaleFacts f;
    f.orderUid = order.orderUid;
    f.orderNumber = order.orderNumber;
    f.voucherNumber = order.voucherNumber;
    f.storeUid = order.storeUid;
    // The name passed in is only a fallback for an order that carries none. The purchase time
    // likewise falls back to the order date when the order has not been settled, and the
    // customer's name to the address.
    f.storeName = order.storeName.isEmpty() ? storeName : order.storeName;
    f.purchasedAt = order.settledAt ? order.settledAt : order.orderDate;
    f.customerUid = order.customerUid;
    f.customerName = order.customerContact.displayName.isEmpty() ? order.customerAddress.displayName
                                                                 : order.customerContact.displayName;
    f.isQuote = order.orderType == OrderTypeENUM::offer;
    f.isCancelled = order.orderState == OrderOrderStateENUM::canceled;
    return f;
}

ServiceIntakeSaleFacts serviceIntakeSaleFactsOfReceipt(const ReceiptResponse& receipt, const QString& storeName)
{
    ServiceIntakeSaleFacts f;
    f.orderUid = receipt.orderUid;
    // A line found by its receipt is shown by receipt number only.
    f.voucherNumber = receipt.voucherNumber;
    f.storeUid = receipt.storeUid;
    f.storeName = receipt.storeName.isEmpty() ? storeName : receipt.storeName;
    f.purchasedAt = receipt.settledAt;
    f.customerUid = receipt.customerUid;
    f.customerName = receipt.address.displayName;
    f.orderReceiptUid = receipt.orderReceiptUid;
    return f;
}

// Several marks can apply at once: 2 ordered, 1 delivered and 1 credited gives credited and
// notDelivered. A negative order is a credit line and is never marked as undelivered, nor is a
// line that is for payment only.
QList<ServiceIntakeSaleLineMarkENUM> serviceIntakeSaleLineQuantityMarks(qint64 credited, qint64 delivered,
                                                                        qint64 ordered, bool isPaymentOnly)
{
    QList<ServiceIntakeSaleLineMarkENUM> marks;
    if (ordered < 0)
        marks.append(ServiceIntakeSaleLineMarkENUM::creditLine);
    if (credited != 0)
        marks.append(ServiceIntakeSaleLineMarkENUM::credited);
    if (ordered >= 0 && !isPaymentOnly && delivered < ordered)
        marks.append(ServiceIntakeSaleLineMarkENUM::notDelivered);
    return marks;
}

QList<ServiceIntakeSaleLine> serviceIntakeSaleLines(const QList<OrderItem>& items, const ServiceIntakeSaleFacts& facts,
                                                    const ServiceIntakeSaleLinesFilter& filter)
{
    // Both sides of the comparison are folded the same way, so the filter must not be compared
    // with the raw serial. An empty serial or product in the filter lets every item through for
    // that test.
    const QString serial = serviceIntakeFoldSerial(filter.serialNumber);
    QList<ServiceIntakeSaleLine> out;
    for (const OrderItem& item : items) {
        if (!serial.isEmpty() && serviceIntakeFoldSerial(item.serialnumber) != serial)
            continue;
        if (!filter.productUid.isEmpty() && item.productUid != filter.productUid)
            continue;
        const bool paymentOnly = item.reservationType == SalesReservationTypeENUM::paymentOnly;
        ServiceIntakeSaleLine line;
        line.orderUid = facts.orderUid;
        line.orderNumber = facts.orderNumber;
        line.voucherNumber = facts.voucherNumber;
        // The receipt the sale was found by wins over the one stored on the item; an empty uid
        // counts as none.
        line.orderReceiptUid =
            facts.orderReceiptUid && !facts.orderReceiptUid->isEmpty() ? *facts.orderReceiptUid : item.orderReceiptUid;
        line.storeUid = facts.storeUid;
        line.storeName = facts.storeName;
        line.purchasedAt = facts.purchasedAt;
        line.customerUid = facts.customerUid;
        line.customerName = facts.customerName;
        line.orderItemUid = item.orderItemUid;
        line.productUid = item.productUid;
        line.productName = item.name;
        line.sku = item.sku;
        line.serialnumber = item.serialnumber;
        line.imageUrl = item.coverImage.thumbnailUrl;
        if (facts.isQuote)
            line.marks.append(ServiceIntakeSaleLineMarkENUM::quote);
        if (facts.isCancelled)
            line.marks.append(ServiceIntakeSaleLineMarkENUM::cancelled);
        // Added after the marks for the whole sale, so quote and cancelled come first in the list.
        line.marks += serviceIntakeSaleLineQuantityMarks(item.quantityCredited, item.quantityDelivered,
                                                         item.quantityOrdered, paymentOnly);
        line.source = ServiceIntakeSaleSourceENUM::internal;
        line.isPaymentOnly = paymentOnly;
        out.append(line);
    }
    return out;
}

// The window's ends are widened to whole days in the given zone, from the start of the first day
// to the last millisecond of the last, so sales on both end days are included. An end or a shop
// list that is not set adds no restriction.
OrderTenantSearch serviceIntakeSaleLookupModelSearch(const QString& productUid, const QTimeZone& zone,
                                                     const ServiceIntakeSaleLookupWindow& window)
{
    OrderTenantSearch search;
    search.productUids = QList<QString>{productUid};
    if (!window.shopUids.isEmpty())
        search.storeUids = window.shopUids;
    if (window.purchasedFrom)
        search.settledAtFrom = api::DateTime::fromQDateTime(zonedStartOfDay(*window.purchasedFrom, zone));
    if (window.purchasedTo)
        search.settledAtTo = api::DateTime::fromQDateTime(zonedLastMillisecondOfDay(*window.purchasedTo, zone));
    return search;
}

std::optional<ServiceIntakeSaleLookupTruncation> serviceIntakeSaleLookupTruncation(qint64 count, qint64 pageNumber,
                                                                                   qint64 pageSize, qint64 totalCount)
{
    // Counts what has been shown up to and including this page, taking the earlier pages as full.
    // Page 3 with 5 lines and a page size of 20 gives 5 + 20 * 2 = 45; a total of 60 is then
    // truncated, a total of 45 is not. A page number below 1 is treated as the first.
    const qint64 shown = pageNumber <= 1 ? count : count + pageSize * (pageNumber - 1);
    if (totalCount > shown)
        return ServiceIntakeSaleLookupTruncation{shown, totalCount};
    return std::nullopt;
}

QList<ServiceIntakeSaleLookupMatchENUM> serviceIntakeSaleLookupMatchesWithMore(const ServiceIntakeSaleLookupPage& page)
{
    QList<ServiceIntakeSaleLookupMatchENUM> out;
    for (const auto& answer : page)
        if (answer.truncation)
            out.append(answer.match);
    return out;
}

// An order item appears once, in the group where it is met first. Pages are taken in order, so a
// line from page 1 keeps its group even if page 2 finds it under a lower match value.
QList<ServiceIntakeSaleLookupGroup> serviceIntakeSaleLookupGroups(const QList<ServiceIntakeSaleLookupPage>& pages)
{
    // Sizes the array by the last enumerator, so external must keep the highest value; a match
    // added after it would index past the end.
    constexpr int matchCount = int(ServiceIntakeSaleLookupMatchENUM::external) + 1;
    QList<ServiceIntakeSaleLine> byMatch[matchCount];
    QSet<QString> seen;
    for (const auto& page : pages) {
        ServiceIntakeSaleLookupPage answers = page;
        // Within one page the lower match value goes first and claims a line found by several
        // searches. The stable sort keeps answers of equal match in their given order.
        std::stable_sort(answers.begin(), answers.end(),
                         [](const auto& a, const auto& b) { return int(a.match) < int(b.match); });
        for (const auto& answer : answers) {
            for (const auto& line : answer.lines) {
                if (seen.contains(line.orderItemUid))
                    continue;
                seen.insert(line.orderItemUid);
                byMatch[int(answer.match)].append(line);
            }
        }
    }
    QList<ServiceIntakeSaleLookupGroup> groups;
    for (int m = 0; m < matchCount; ++m)
        if (!byMatch[m].isEmpty())
            groups.append({ServiceIntakeSaleLookupMatchENUM(m), byMatch[m]});
    return groups;
}

// Sales come out in the order in which their first lines appear, and lines keep their order within
// a sale.
QList<ServiceIntakeSaleLookupSale> serviceIntakeSaleLookupSales(const QList<ServiceIntakeSaleLine>& lines)
{
    QList<ServiceIntakeSaleLookupSale> sales;
    // Maps a key to a position in sales and not to an address, because appending may move the
    // list's elements.
    QHash<QString, qsizetype> at;
    for (const auto& line : lines) {
        const QString key = line.saleKey();
        auto it = at.constFind(key);
        if (it == at.constEnd()) {
            at.insert(key, sales.size());
            sales.append({key, {line}});
        } else {
            sales[*it].lines.append(line);
        }
    }
    return sales;
}

// Gives a line only when there is no choice to make: exactly one line across all groups, and not
// one that is already registered.
std::optional<ServiceIntakeSaleLine> serviceIntakeSaleLookupOnlyLine(const QList<ServiceIntakeSaleLookupGroup>& groups,
                                                                     const QSet<QString>& registeredLineUids)
{
    const ServiceIntakeSaleLine* only = nullptr;
    qsizetype count = 0;
    for (const auto& group : groups) {
        for (const auto& line : group.lines) {
            only = &line;
            ++count;
        }
    }
    // The count is tested first, since only is null when the groups hold no lines.
    if (count == 1 && !registeredLineUids.contains(only->orderItemUid))
        return *only;
    return std::nullopt;
}

} // namespace tallyra
