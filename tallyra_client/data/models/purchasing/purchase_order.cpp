/*
 * Converts purchase order responses to models and answers questions about an order by walking its
 * lines: quantities of a product, totals, reservations, and goods received or returnable. Rules
 * about a single line sit on PurchaseOrderItem, and the methods here combine them. Each answer is
 * computed afresh from the items, so it follows any change to the list.
 */
#include "data/models/purchasing/purchase_order.h"

#include <algorithm>

#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/models/model_fields.h"
#include "data/models/store/store_address.h"
#include "tallyra_api/gen/PurchaseOrderListResponse.h"
#include "tallyra_api/gen/PurchaseOrderRefResponseSchema.h"

namespace tallyra {

PurchaseOrderCurrency PurchaseOrderCurrency::fromTallyraCore(const api::PurchaseOrderCurrencySchema& wire)
{
    return {wire.code, wire.exchangeRate};
}

PurchaseOrderInvoiceAddress PurchaseOrderInvoiceAddress::fromTallyraCore(const api::PurchaseOrderInvoiceAddress& wire)
{
    PurchaseOrderInvoiceAddress model;
    TALLYRA_FIELDS_FROM_WIRE(companyName, address, postalCode, city, countryCode, vatNumber, email);
    return model;
}

PurchaseOrderInvoiceAddress PurchaseOrderInvoiceAddress::fromStoreAddress(const std::optional<StoreAddress>& a)
{
    if (!a)
        return {};
    // All seven targets are strings filled by position, so the order must match the struct's
    // declaration.
    return {a->companyName, a->address, a->postalCode, a->city, a->countryCode, a->vatNumber, a->email};
}

PurchaseOrderRef PurchaseOrderRef::fromTallyraCore(const api::PurchaseOrderRefResponseSchema& wire)
{
    PurchaseOrderRef model;
    TALLYRA_FIELDS_FROM_WIRE(purchaseOrderUid, purchaseNumber, externalId);
    return model;
}

InterStoreSalesOrder InterStoreSalesOrder::fromTallyraCore(const api::InterStoreSalesOrderResponseSchema& wire)
{
    InterStoreSalesOrder model;
    TALLYRA_FIELDS_FROM_WIRE(orderUid, orderNumber, orderState, storeUid, storeName);
    return model;
}

PurchaseOrder PurchaseOrder::fromTallyraCore(const api::PurchaseOrderResponseSchema& wire)
{
    PurchaseOrder model;
    TALLYRA_FIELDS_FROM_WIRE(createdAt, createdBy, deliveryAddress, deliveryCity, deliveryCountryCode, deliveryName,
                             deliveryPostalCode, externalId, items, lastModifiedAt, lastModifiedBy, note,
                             purchaseNumber, purchaseOrderUid, status, storeUid, storeName, supplierUid, supplierName,
                             discountRate, freight, currency, supplierReferenceNumber, invoiceAddress,
                             hasConfirmedReceivements, interStoreSalesOrder);
    // The wire's minimum date stands for no date. As nullopt it means no waiting time in
    // isAvailableForReservation.
    model.reserveAfter = nullIfApiMinDateTime(wire.reserveAfter);
    return model;
}

PurchaseOrder PurchaseOrder::copyWith(QList<PurchaseOrderItem> newItems) const
{
    PurchaseOrder copy = *this;
    copy.items = std::move(newItems);
    return copy;
}

// Counts package components too, so this can be true for a product for which getItem finds
// nothing.
bool PurchaseOrder::hasProduct(const QString& productUid) const
{
    return std::any_of(items.begin(), items.end(),
                       [&](const PurchaseOrderItem& i) { return i.productUid == productUid; });
}

std::optional<PurchaseOrderItem> PurchaseOrder::getItem(const QString& productUid) const
{
    for (const auto& i : items) {
        if (i.productUid == productUid && !i.hasPackageParentLink())
            return i;
    }
    return std::nullopt;
}

// Adds up all lines of the product, package components included: lines of 200 and 300 give 500,
// which is five units.
qint64 PurchaseOrder::getQuantityOrderedOfItem(const QString& productUid) const
{
    qint64 sum = 0;
    for (const auto& i : items) {
        if (i.productUid == productUid)
            sum += i.quantityOrdered;
    }
    return sum;
}

qint64 PurchaseOrder::getQuantityReservedOfItem(const QString& productUid) const
{
    qint64 sum = 0;
    for (const auto& i : items) {
        if (i.productUid == productUid)
            sum += i.quantityReserved();
    }
    return sum;
}

bool PurchaseOrder::allItemsReceived() const
{
    // Receiving more than was ordered also counts as received. An order without lines gives true,
    // so combine this with hasItems where that matters.
    return std::all_of(items.begin(), items.end(),
                       [](const PurchaseOrderItem& i) { return i.quantityReceived >= i.quantityOrdered; });
}

qint64 PurchaseOrder::totalCost() const
{
    qint64 sum = 0;
    for (const auto& i : items)
        sum += i.totalLinePrice;
    return sum;
}

qint64 PurchaseOrder::totalCostInLocalCurrency() const
{
    qint64 sum = 0;
    for (const auto& i : items)
        sum += i.localCurrency.totalLinePrice;
    return sum;
}

bool PurchaseOrder::isInLocalCurrency(const QString& deviceCurrencyCode) const
{
    // An empty code matches whatever the device uses. Otherwise the comparison is case-sensitive.
    return currency.code.isEmpty() || currency.code == deviceCurrencyCode;
}

bool isBeforeStartOfToday(const api::DateTime& instant)
{
    // Today on the store's clock, not the PC's.
    const QDateTime startOfToday = QDateTime(localNow().date(), QTime(0, 0), localTimeZone());
    // Compares instants, so the two sides may be in different time zones. Midnight itself is not
    // before today: if today is the 10th, 23:59 on the 9th gives true and 00:00 on the 10th gives
    // false.
    return instant.toQDateTime() < startOfToday;
}

// A reserveAfter that falls today still blocks; the order opens on the following local day.
bool PurchaseOrder::isAvailableForReservation() const { return !reserveAfter || isBeforeStartOfToday(*reserveAfter); }

bool PurchaseOrder::hasReservations() const
{
    return std::any_of(items.begin(), items.end(), [](const PurchaseOrderItem& i) { return i.hasReservations(); });
}

// Counts reservations of every type, while hasReservations looks only for certain types, so the
// count can be above 0 when that method says false.
qint64 PurchaseOrder::reservationsCount() const
{
    qint64 count = 0;
    for (const auto& i : items)
        count += i.reservations.size();
    return count;
}

bool PurchaseOrder::hasUnhandledReservations() const
{
    return std::any_of(items.begin(), items.end(),
                       [](const PurchaseOrderItem& i) { return i.hasUnhandledReservations(); });
}

QList<ProductQuantityDetails> PurchaseOrder::getReceivedProductQuantityDetails() const
{
    QList<ProductQuantityDetails> details;
    for (const auto& i : items) {
        if (!i.hasReceivements() || i.quantityReceived <= 0)
            continue;
        // A non-zero local unit price is the sign that the local amounts are filled in. The local
        // unit cost is then used even if it is 0; otherwise the line's own unit cost is used.
        const qint64 cost = i.localCurrency.unitPrice != 0 ? i.localCurrency.unitCost : i.unitCost;
        details.append({i.productUid, i.productName, i.productSku, i.quantityReceived, cost});
    }
    return details;
}

QList<ProductQuantityDetails> PurchaseOrder::getReturnableProductQuantityDetails() const
{
    QList<ProductQuantityDetails> details;
    for (const auto& i : items) {
        if (!i.hasReceivements() || i.quantityReceived <= 0)
            continue;
        const qint64 cost = i.localCurrency.unitPrice != 0 ? i.localCurrency.unitCost : i.unitCost;
        QStringList serials;
        for (const auto& r : i.receivementItems) {
            // A missing serial number becomes an empty string and is skipped below. Trimming comes
            // before the duplicate check, so the same number with stray spaces gives one entry.
            const QString serial = r.serialnumber.value_or(QString()).trimmed();
            if (!serial.isEmpty() && !serials.contains(serial))
                serials.append(serial);
        }
        // Each serial number stands for one piece, which is 100 hundredths. With 500 received and
        // three serial numbers, three entries of 100 are added and 200 is left for the plain
        // entry.
        const qint64 withoutSerial = i.quantityReceived - 100 * qint64(serials.size());
        for (const QString& serial : serials)
            details.append({i.productUid, i.productName, i.productSku, 100, cost, serial});
        if (withoutSerial > 0)
            details.append({i.productUid, i.productName, i.productSku, withoutSerial, cost});
    }
    return details;
}

PurchaseOrderListResponse PurchaseOrderListResponse::fromTallyraCore(const api::PurchaseOrderListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &PurchaseOrder::fromTallyraCore)};
}

} // namespace tallyra
