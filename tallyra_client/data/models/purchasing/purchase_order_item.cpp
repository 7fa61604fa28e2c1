/*
 * Converts purchase order lines, with their receivements, reservations, links and inter-store
 * details, from wire structs to models, and derives a line's state and amounts from them.
 * PurchaseOrder builds its order-wide answers on the reservation and package methods here. The
 * amount methods turn hundredths into exact units first and then multiply by a per-unit price, so
 * parts of a unit are counted.
 */
#include "data/models/purchasing/purchase_order_item.h"

#include <algorithm>

#include "core/enums/product_enums_x.h"
#include "core/money/decimal.h"
#include "core/money/price.h"
#include "core/time/date_utils.h"
#include "data/models/model_fields.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/gen/PurchaseOrderItemResponseSchema.h"

namespace tallyra {

namespace {

// Purchase requests, payment-only, none and unknown do not count here, so a line with only such
// reservations has no reservations according to hasReservations.
bool isKeptOnPurchaseOrStock(SalesReservationTypeENUM type)
{
    return type == SalesReservationTypeENUM::purchaseorder || type == SalesReservationTypeENUM::purchaseOrderConfirmed
        || type == SalesReservationTypeENUM::warehouse;
}

// A quantity in hundredths as the exact number of units.
Decimal purchaseQuantityAsNumber(qint64 hundredths)
{
    // The quantity already carries two decimals, so only the remaining scale is multiplied in.
    // With a scale of 6, for example, 250 would become 2500000, which reads as 2.5. The value is
    // widened before the multiplication so that the product is not formed in 64 bits.
    return Decimal::fromScaled(exact::i128(hundredths) * exact::pow10(Decimal::scale - 2));
}

} // namespace

OrderItemReservation OrderItemReservation::fromTallyraCore(const api::OrderItemReservationSchema& wire)
{
    OrderItemReservation model;
    TALLYRA_FIELDS_FROM_WIRE(orderUid, orderItemUid, orderNumber, quantity, reservationType);
    return model;
}

PurchaseOrderItemLink PurchaseOrderItemLink::fromTallyraCore(const api::PurchaseOrderItemLinkSchema& wire)
{
    return {wire.purchaseOrderItemUid, toClientEnum(wire.type)};
}

PurchaseOrderItemCurrency PurchaseOrderItemCurrency::fromTallyraCore(const api::PurchaseOrderItemCurrencySchema& wire)
{
    PurchaseOrderItemCurrency model;
    TALLYRA_FIELDS_FROM_WIRE(unitPrice, discountAmount, freightAmount, unitCost, totalLinePrice);
    return model;
}

PurchaseReceivementItem PurchaseReceivementItem::fromTallyraCore(const api::PurchaseReceivementItemResponseSchema& wire)
{
    PurchaseReceivementItem model;
    // Besides the receivement's uid and status, this names every field of
    // TALLYRA_RECEIVEMENT_ITEM_FIELDS. A field added there must be added here as well.
    TALLYRA_FIELDS_FROM_WIRE(receivementUid, receivementStatus, createdAt, createdBy, externalId, lastModifiedAt,
                             lastModifiedBy, purchaseOrderItemUid, quantity, unitCost, receivementItemUid, serialnumber,
                             status, note, reservations);
    return model;
}

InterStoreSalesOrderItem
InterStoreSalesOrderItem::fromTallyraCore(const api::InterStoreSalesOrderItemResponseSchema& wire)
{
    // Filled by position; several neighbours are strings, so a changed order could compile and mix
    // up uids and names.
    return {wire.orderUid,
            wire.orderNumber,
            toClientEnum(wire.orderState),
            wire.storeUid,
            wire.storeName,
            wire.orderItemUid,
            toClientEnum(wire.reservationType),
            SalesReservationDetails::fromTallyraCore(wire.reservationDetails)};
}

QString InterStoreSalesOrderItem::reservationDetailsText() const
{
    const AppLocalizations& l10n = AppLocalizations::current();
    switch (reservationType) {
    case SalesReservationTypeENUM::warehouse:
        // The warehouse details may be absent even for this type; the sentence is then built with
        // an empty name.
        return l10n.reservedAgainst(reservationDetails.warehouse ? reservationDetails.warehouse->warehouseName
                                                                 : QString());
    case SalesReservationTypeENUM::purchaseorder:
    case SalesReservationTypeENUM::purchaseOrderConfirmed:
        return l10n.reservedAgainst(
            l10n.purchaseOrder().toLower() + QLatin1Char(' ')
            + (reservationDetails.purchaseOrder ? reservationDetails.purchaseOrder->purchaseOrderNumber : QString()));
    case SalesReservationTypeENUM::requestPurchaseorder:
        return l10n.reservedAgainst(l10n.orderItemSourcePurchaseRequestInSentence());
    // These cases are listed instead of using a default, so a compiler that checks switches over
    // enums can point out a newly added value.
    case SalesReservationTypeENUM::none:
    case SalesReservationTypeENUM::paymentOnly:
    case SalesReservationTypeENUM::unknown:
        break;
    }
    return {};
}

PurchaseOrderItem PurchaseOrderItem::fromTallyraCore(const api::PurchaseOrderItemResponseSchema& wire)
{
    PurchaseOrderItem model;
    TALLYRA_FIELDS_FROM_WIRE(createdAt, createdBy, externalId, lastModifiedAt, lastModifiedBy, productUid, productName,
                             productSerialNoRequired, productSku, purchaseOrderItemUid, quantityOrdered,
                             quantityReceived, supplierSku, unitPrice, unitCost, totalLinePrice, receivementItems,
                             discountAmount, freightAmount, localCurrency, reservations, note, sortOrder,
                             purchaseOrderItemLinks, interStoreSalesOrder);
    model.expectedDeliveryDate = nullIfApiMinDateTime(wire.expectedDeliveryDate);
    return model;
}

PurchaseOrderItem PurchaseOrderItem::copyWith(std::optional<qint64> newQuantityReceived,
                                              std::optional<qint64> newSortOrder) const
{
    PurchaseOrderItem copy = *this;
    // Tests whether a value was given, not whether it is non-zero, so 0 can be set and nullopt
    // keeps the old quantity.
    if (newQuantityReceived)
        copy.quantityReceived = *newQuantityReceived;
    if (newSortOrder)
        copy.sortOrder = *newSortOrder;
    return copy;
}

// Includes reservations of every type, also those that hasReservations leaves out.
qint64 PurchaseOrderItem::quantityReserved() const
{
    qint64 sum = 0;
    for (const auto& r : reservations)
        sum += r.quantity;
    return sum;
}

bool PurchaseOrderItem::hasOnlyConfirmedReceivements() const
{
    // The check for an empty list is needed because all_of is true for an empty range, and a line
    // with nothing booked in would otherwise pass as confirmed.
    return !receivementItems.isEmpty()
        && std::all_of(receivementItems.begin(), receivementItems.end(), [](const PurchaseReceivementItem& r) {
               return r.receivementStatus == ReceivementStatusENUM::confirmed;
           });
}

QSet<QString> PurchaseOrderItem::receivedReceivementUids() const
{
    QSet<QString> uids;
    for (const auto& r : receivementItems) {
        // Goes by the line's own status text, not by receivementStatus. Several lines of one
        // receivement give a single uid, as the result is a set.
        if (ReceivementStatusENUMX::fromString(r.status) == ReceivementStatusENUM::received)
            uids.insert(r.receivementUid);
    }
    return uids;
}

bool PurchaseOrderItem::hasReservations() const
{
    return std::any_of(reservations.begin(), reservations.end(),
                       [](const OrderItemReservation& r) { return isKeptOnPurchaseOrStock(r.reservationType); });
}

bool PurchaseOrderItem::hasUnhandledReservations() const
{
    return quantityReceived > 0
        && std::any_of(reservations.begin(), reservations.end(),
                       [](const OrderItemReservation& r) { return isOnPurchaseOrder(r.reservationType); });
}

std::optional<QString> PurchaseOrderItem::packageParentPurchaseOrderItemUid() const
{
    // A package link points up from a component to its package line. The first such link decides,
    // and a line without one is not a component.
    for (const auto& link : purchaseOrderItemLinks) {
        if (link.type == PurchaseOrderLinkTypeResponseENUM::package)
            return link.purchaseOrderItemUid;
    }
    return std::nullopt;
}

bool PurchaseOrderItem::isPackageProduct() const
{
    // The link in the other direction: packageComponent is found on the package line and points
    // down to a component.
    return std::any_of(
        purchaseOrderItemLinks.begin(), purchaseOrderItemLinks.end(),
        [](const PurchaseOrderItemLink& l) { return l.type == PurchaseOrderLinkTypeResponseENUM::packageComponent; });
}

bool PurchaseOrderItem::hasInterStoreReservationDetails() const
{
    // Looks at how the other store's sales order line is reserved, not at this line's own
    // reservations.
    return interStoreSalesOrder && isAnyPurchaseOrder(interStoreSalesOrder->reservationType);
}

bool PurchaseOrderItem::hasInterStoreReservationPurchaseOrder() const
{
    // The order of the checks matters, as each one guards the access after it. Unlike
    // hasInterStoreReservationDetails, this does not look at the reservation type.
    return interStoreSalesOrder && interStoreSalesOrder->reservationDetails.purchaseOrder
        && !interStoreSalesOrder->reservationDetails.purchaseOrder->purchaseOrderItemUid.isEmpty();
}

Price PurchaseOrderItem::totalCostBeforeFreightAndDiscount() const
{
    // Uses the ordered quantity, not the received one: a unit price of 400 and a quantity of 150
    // give 400 × 1.5 = 600.
    return Price::fromInt(unitPrice) * purchaseQuantityAsNumber(quantityOrdered);
}

Price PurchaseOrderItem::totalFreightAmount() const
{
    return Price::fromInt(freightAmount) * purchaseQuantityAsNumber(quantityOrdered);
}

Price PurchaseOrderItem::totalDiscountAmount() const
{
    // Takes the discount from the local amounts, while the freight and the cost before discount
    // use the line's own fields. The results can be in different currencies, so do not combine
    // them without checking that.
    return Price::fromInt(localCurrency.discountAmount) * purchaseQuantityAsNumber(quantityOrdered);
}

// Starts from the stored line total: 900 with a discount of 50 per unit on a quantity of 200 gives
// 900 + 50 × 2 = 1000.
Price PurchaseOrderItem::totalCostWithFreightWithoutDiscount() const
{
    // The line's own discount, so both terms are in the order's currency.
    return Price::fromInt(totalLinePrice) + Price::fromInt(discountAmount) * purchaseQuantityAsNumber(quantityOrdered);
}

} // namespace tallyra
