#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "core/state/wrapped.h"
#include "data/models/order/order_address.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

struct Order;
struct OrderItem;
struct OrderTenantSearch;
struct ReceiptResponse;

// Notes shown as chips on a sale line; they never keep a line from being picked.
enum class ServiceIntakeSaleLineMarkENUM { quote, cancelled, creditLine, credited, notDelivered, noProduct };
enum class ServiceIntakeSaleSourceENUM { internal, external };
// Searches a typed text allows: by serial number, by order number or customer, by receipt number.
enum class ServiceIntakeLookupRoadENUM { serial, text, voucher };
// What found a line; also the order of the result groups.
enum class ServiceIntakeSaleLookupMatchENUM { serial, text, voucher, model, external };
enum class ServiceIntakeSaleLookupAskENUM { nothing, roads, model, unanswerable };

// One order or receipt line offered to the intake. orderItemUid is its identity everywhere in the
// lookup.
struct ServiceIntakeSaleLine {
    QString orderUid;
    QString orderNumber;
    QString voucherNumber;
    QString orderReceiptUid;
    QString storeUid;
    QString storeName;
    std::optional<api::DateTime> purchasedAt;
    QString customerUid;
    QString customerName;
    QString orderItemUid;
    QString productUid;
    QString productName;
    QString sku;
    QString serialnumber;
    QString imageUrl;
    QList<ServiceIntakeSaleLineMarkENUM> marks;
    ServiceIntakeSaleSourceENUM source = ServiceIntakeSaleSourceENUM::internal;
    std::optional<OrderAddress> customerAddress;
    bool isPaymentOnly = false;

    // "order:<orderUid>", else "receipt:<orderReceiptUid>", else "line:<orderItemUid>".
    QString saleKey() const;
    bool operator==(const ServiceIntakeSaleLine&) const = default;
};

// What one sale gives each of its lines.
struct ServiceIntakeSaleFacts {
    QString orderUid;
    QString orderNumber;
    QString voucherNumber;
    QString storeUid;
    QString storeName;
    std::optional<api::DateTime> purchasedAt;
    QString customerUid;
    QString customerName;
    // None for an order.
    std::optional<QString> orderReceiptUid;
    bool isQuote = false;
    bool isCancelled = false;

    bool operator==(const ServiceIntakeSaleFacts&) const = default;
};

// How many sales (not lines) have been fetched so far for a match, of how many in all.
struct ServiceIntakeSaleLookupTruncation {
    qint64 shown = 0;
    qint64 total = 0;

    bool operator==(const ServiceIntakeSaleLookupTruncation&) const = default;
};

// One road's (or the model's, or the external system's) result for one page.
struct ServiceIntakeSaleLookupAnswer {
    ServiceIntakeSaleLookupMatchENUM match = ServiceIntakeSaleLookupMatchENUM::serial;
    QList<ServiceIntakeSaleLine> lines;
    std::optional<ServiceIntakeSaleLookupTruncation> truncation;

    bool operator==(const ServiceIntakeSaleLookupAnswer&) const = default;
};

// The answers of one page.
using ServiceIntakeSaleLookupPage = QList<ServiceIntakeSaleLookupAnswer>;

// All lines found by one kind of match.
struct ServiceIntakeSaleLookupGroup {
    ServiceIntakeSaleLookupMatchENUM match = ServiceIntakeSaleLookupMatchENUM::serial;
    QList<ServiceIntakeSaleLine> lines;

    bool operator==(const ServiceIntakeSaleLookupGroup&) const = default;
};

// The lines of one sale inside a group; the getters read its first line.
struct ServiceIntakeSaleLookupSale {
    QString key;
    QList<ServiceIntakeSaleLine> lines;

    QString storeName() const { return first().storeName; }
    QString storeUid() const { return first().storeUid; }
    QString customerName() const { return first().customerName; }
    QString voucherNumber() const { return first().voucherNumber; }
    QString orderNumber() const { return first().orderNumber; }
    std::optional<api::DateTime> purchasedAt() const { return first().purchasedAt; }
    bool isExternal() const { return first().source == ServiceIntakeSaleSourceENUM::external; }
    bool operator==(const ServiceIntakeSaleLookupSale&) const = default;

private:
    ServiceIntakeSaleLine first() const { return lines.isEmpty() ? ServiceIntakeSaleLine{} : lines.first(); }
};

struct ServiceIntakeSaleLookupQuestion {
    ServiceIntakeSaleLookupAskENUM ask = ServiceIntakeSaleLookupAskENUM::nothing;
    QList<ServiceIntakeLookupRoadENUM> roads;

    bool operator==(const ServiceIntakeSaleLookupQuestion&) const = default;
};

// The product the intake form already names; given only when both are set.
struct ServiceIntakeSaleLookupModel {
    QString productUid;
    QString productName;

    bool operator==(const ServiceIntakeSaleLookupModel&) const = default;
};

// The purchase window of a search by product. The order of the chosen stores does not matter.
struct ServiceIntakeSaleLookupWindow {
    std::optional<QDateTime> purchasedFrom;
    std::optional<QDateTime> purchasedTo;
    QList<QString> shopUids;

    // Both dates set and the from day after the to day (times of day do not count).
    bool isBackwards() const;
    // Both dates set and not backwards.
    bool isReady() const;

    struct Changes {
        std::optional<Wrapped<QDateTime>> purchasedFrom{};
        std::optional<Wrapped<QDateTime>> purchasedTo{};
        std::optional<QList<QString>> shopUids{};
    };
    ServiceIntakeSaleLookupWindow copyWith(const Changes& changes) const;

    bool operator==(const ServiceIntakeSaleLookupWindow& other) const;
};

ServiceIntakeSaleFacts serviceIntakeSaleFactsOfOrder(const Order& order, const QString& storeName);
ServiceIntakeSaleFacts serviceIntakeSaleFactsOfReceipt(const ReceiptResponse& receipt, const QString& storeName);

struct ServiceIntakeSaleLinesFilter {
    QString serialNumber{};
    QString productUid{};
};
// The items (in their order) whose serial number (trimmed, any case) and product fit, as sale
// lines with their marks.
QList<ServiceIntakeSaleLine> serviceIntakeSaleLines(const QList<OrderItem>& items, const ServiceIntakeSaleFacts& facts,
                                                    const ServiceIntakeSaleLinesFilter& filter = {});
// Quantities in hundredths: creditLine, credited, notDelivered, as they apply.
QList<ServiceIntakeSaleLineMarkENUM> serviceIntakeSaleLineQuantityMarks(qint64 credited, qint64 delivered,
                                                                        qint64 ordered, bool isPaymentOnly = false);

// The search by product in the window: its days from midnight to 23:59:59.999 of the zone.
OrderTenantSearch serviceIntakeSaleLookupModelSearch(const QString& productUid, const QTimeZone& zone,
                                                     const ServiceIntakeSaleLookupWindow& window);

// From the backend's answer: how many sales the pages so far hold, when fewer than its total.
std::optional<ServiceIntakeSaleLookupTruncation> serviceIntakeSaleLookupTruncation(qint64 count, qint64 pageNumber,
                                                                                   qint64 pageSize, qint64 totalCount);
// The matches of the page that have more to fetch, in the page's order.
QList<ServiceIntakeSaleLookupMatchENUM> serviceIntakeSaleLookupMatchesWithMore(const ServiceIntakeSaleLookupPage& page);
// One group per match (in match order, empty ones left out); a line found again, by another road or
// on a later page, is shown only where it came first.
QList<ServiceIntakeSaleLookupGroup> serviceIntakeSaleLookupGroups(const QList<ServiceIntakeSaleLookupPage>& pages);
// The lines by sale, sales in the order of their first line.
QList<ServiceIntakeSaleLookupSale> serviceIntakeSaleLookupSales(const QList<ServiceIntakeSaleLine>& lines);
// The one line found, unless it is registered already.
std::optional<ServiceIntakeSaleLine> serviceIntakeSaleLookupOnlyLine(const QList<ServiceIntakeSaleLookupGroup>& groups,
                                                                     const QSet<QString>& registeredLineUids);

} // namespace tallyra
