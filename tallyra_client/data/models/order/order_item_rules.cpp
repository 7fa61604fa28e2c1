/*
 * Works out what an order line's stored fields mean for delivery, stock, serial numbers, links,
 * properties, prices and display texts. Nothing is cached or changed, so each answer follows the
 * current fields; the delivery date check also reads the clock, and the discount text the current
 * localization. Link and property questions scan their lists from the front, so list order decides
 * which match wins. Quantities stay in hundredths until a display method divides them.
 */
#include <algorithm>

#include "core/money/price.h"
#include "core/time/clock.h"
#include "data/models/order/order_item.h"
#include "l10n/app_localizations.h"

namespace tallyra {

bool OrderItem::isFullyDelivered() const
{
    // Both forms count: with 300 ordered and 100 credited, 200 or 300 delivered is full. A line
    // credited in full before delivery also passes, as 0 equals 200 - 200.
    return quantityDelivered == quantityOrdered - quantityCredited || quantityDelivered == quantityOrdered;
}

bool OrderItem::isSerialnumberRequiredOnSaleOnly() const
{
    return !isPaymentOnly() && allows(AllowedActionENUM::serialnumber);
}

bool OrderItem::isSerialnumberRequiredOnSaleAndReceive() const
{
    return !isPaymentOnly() && allows(AllowedActionENUM::serialnumberRequired);
}

bool OrderItem::isSerialnumberRequiredOnSale() const
{
    // The backend sends two separate actions for serial numbers; either one makes the number
    // required on sale.
    return isSerialnumberRequiredOnSaleOnly() || isSerialnumberRequiredOnSaleAndReceive();
}

namespace {

bool isOrderLineStockProduct(ProductTypeENUM type)
{
    return type == ProductTypeENUM::stock || type == ProductTypeENUM::noStock;
}

} // namespace

bool OrderItem::isDeliverable() const
{
    // Tests for nonzero, not for above zero, so negative quantities count as well. A stock line
    // with nothing reserved or delivered is not deliverable.
    return !isPaymentOnly() && isOrderLineStockProduct(productType)
        && (quantityReserved != 0 || quantityDelivered != 0);
}

bool OrderItem::isNeverDelivered() const
{
    // Separates a sale credited in full before anything went out from a delivered one, which
    // isFullyDelivered alone cannot do. Return lines are left out by the test for a positive
    // quantity.
    return isOrderLineStockProduct(productType) && hasReceipt() && quantityOrdered > 0 && quantityDelivered == 0
        && quantityOrdered == quantityCredited;
}

bool OrderItem::allowDeliveryIsNoOrInFuture() const
{
    if (allowDelivery == AllowDeliveryENUM::no)
        return true;
    // A date restriction that comes without a date does not block delivery; this check also guards
    // the dereference below.
    if (allowDelivery != AllowDeliveryENUM::notBeforeDate || !allowDeliveryFromDate)
        return false;
    // Both sides are in UTC, so the local time zone does not shift the result. A date equal to now
    // no longer counts as ahead.
    const api::DateTime now = api::DateTime::fromQDateTime(Clock::instance().nowUtc());
    return allowDeliveryFromDate->toUtc() > now;
}

bool OrderItem::canHaveStockInfo() const
{
    // Narrower than isDeliverable, which also accepts noStock products. The uid must be present
    // and not empty, since the optional can hold an empty string.
    return isDeliverable() && productType == ProductTypeENUM::stock && !isFromPurchase() && warehouseUid
        && !warehouseUid->isEmpty();
}

OrderItemWarehouseTransaction OrderItem::warehouseTransaction() const
{
    using T = OrderItemWarehouseTransaction;
    const bool isReturn = quantityOrdered < 0;
    // The order of these checks matters: no quantity at all wins first, then a reservation, then
    // the receipt. With 200 ordered, 100 delivered, 100 reserved and a reservation type set, the
    // result is deliverPartial even if the line has a receipt.
    if (quantityDelivered == 0 && quantityReserved == 0)
        return isReturn ? T::receiveNone : T::deliverNone;
    if (isReserved())
        return quantityDelivered == 0 ? (isReturn ? T::receiveLater : T::deliverLater)
                                      : (isReturn ? T::receivePartial : T::deliverPartial);
    if (hasReceipt())
        return isReturn ? T::received : T::delivered;
    // Quantities are set, but there is neither a reservation nor a receipt, so the goods change
    // hands now.
    return isReturn ? T::receiveNow : T::deliverNow;
}

bool OrderItem::isFromPurchase() const
{
    return reservationType == SalesReservationTypeENUM::purchaseorder
        || reservationType == SalesReservationTypeENUM::requestPurchaseorder;
}

// Defined by exclusion, so a line whose reservation type is unknown also counts as from the
// warehouse.
bool OrderItem::isFromWarehouse() const { return !isFromPurchase() && !isPaymentOnly(); }

bool OrderItem::isReceivedFromAPurchaseOrder() const
{
    // The receivement is tested before it is dereferenced; without a received date the answer is
    // false.
    return reservationType == SalesReservationTypeENUM::warehouse && reservationDetails.receivement
        && reservationDetails.receivement->receivedAt;
}

bool OrderItem::isGiftcard() const
{
    return productType == ProductTypeENUM::tallyragiftcard || productType == ProductTypeENUM::payexGiftcard;
}

bool OrderItem::hasLink(OrderLinkTypeResponseENUM type) const
{
    return std::any_of(orderLinks.begin(), orderLinks.end(), [type](const OrderLinkType& l) { return l.type == type; });
}

std::optional<OrderLinkType> OrderItem::firstLink(OrderLinkTypeResponseENUM type) const
{
    for (const OrderLinkType& link : orderLinks) {
        if (link.type == type)
            return link;
    }
    return std::nullopt;
}

QList<OrderLinkType> OrderItem::linksOf(OrderLinkTypeResponseENUM type) const
{
    QList<OrderLinkType> out;
    for (const OrderLinkType& link : orderLinks) {
        if (link.type == type)
            out.append(link);
    }
    return out;
}

std::optional<OrderLinkType> OrderItem::addonParentLink() const
{
    // Looks for the types that say this line is itself the add-on; the link found leads to the
    // line it was sold with. The first match of either type wins.
    for (const OrderLinkType& link : orderLinks) {
        if (link.type == OrderLinkTypeResponseENUM::insurance || link.type == OrderLinkTypeResponseENUM::service)
            return link;
    }
    return std::nullopt;
}

QList<OrderLinkType> OrderItem::addonChildLinks() const
{
    QList<OrderLinkType> out;
    // The opposite direction to addonParentLink: these types sit on the main line and lead to its
    // insurance and service lines.
    for (const OrderLinkType& link : orderLinks) {
        if (link.type == OrderLinkTypeResponseENUM::insured || link.type == OrderLinkTypeResponseENUM::hasService)
            out.append(link);
    }
    return out;
}

bool OrderItem::canSellAddonsAfterSale() const
{
    // Add-ons go on a receipted sale line only, and not on a line that is itself an add-on,
    // freight or part of a package.
    return hasReceipt() && isAddonAllowed() && quantityOrdered > 0 && !isInsurance() && !isService()
        && !isFreightService() && !isPackageComponent();
}

// Returns a pointer into properties, or null when no key matches. It is valid only while this line
// exists and its list is unchanged, so callers copy the value out.
const OrderProductLinePropertyResponse* OrderItem::firstProperty(QLatin1String key) const
{
    for (const OrderProductLinePropertyResponse& p : properties) {
        if (p.key == key)
            return &p;
    }
    return nullptr;
}

bool OrderItem::hasMissingCustomerConsentForRecurringPayment() const
{
    return std::any_of(properties.begin(), properties.end(), [](const OrderProductLinePropertyResponse& p) {
        // Only outer spaces are forgiven; letter case counts. A line without a consent property
        // has nothing missing.
        return p.isCustomerConsentForRecurringPayment() && p.value.trimmed() != OrderPropertyKeys::kConsentAccepted;
    });
}

qint64 OrderItem::numberCustomerConsentForRecurringPayment() const
{
    return std::count_if(properties.begin(), properties.end(), [](const OrderProductLinePropertyResponse& p) {
        return p.isCustomerConsentForRecurringPayment();
    });
}

bool OrderItem::isInterStoreReservationOwner() const
{
    return firstProperty(OrderPropertyKeys::kInterStoreReservationOwner) != nullptr;
}

std::optional<QString> OrderItem::digitalActivationCode() const
{
    // A property with an empty value still counts as present, so hasDigitalActivationCode can be
    // true while the code is empty.
    if (const auto* p = firstProperty(OrderPropertyKeys::kDigitalActivationCode))
        return p->value;
    return std::nullopt;
}

bool OrderItem::hasDigitalActivationCode() const { return digitalActivationCode().has_value(); }

QString OrderItem::reference() const
{
    if (const auto* p = firstProperty(OrderPropertyKeys::kOrderItemReference))
        return p->value;
    return QString();
}

bool OrderItem::hasGiftCardNumber() const
{
    return firstProperty(OrderPropertyKeys::kTallyraGiftcardNumber) != nullptr;
}

bool OrderItem::hasGtins() const
{
    // An entry with an empty barcode does not count, so a list of such entries gives false.
    return std::any_of(gtins.begin(), gtins.end(), [](const ProductGtin& g) { return !g.gtin.isEmpty(); });
}

bool OrderItem::matchesGtin(const QString& text) const
{
    // Without this check an empty text would match an entry whose barcode is empty.
    if (text.isEmpty())
        return false;
    const QString wanted = text.toLower();
    return std::any_of(gtins.begin(), gtins.end(), [&](const ProductGtin& g) { return g.gtin.toLower() == wanted; });
}

qint64 OrderItem::itemPriceWithDiscount() const
{
    const qint64 price = itemPrice - itemDiscountAmount;
    // A return line has to come out negative: 10000 less a discount of 2000 gives -8000. A price
    // already below zero is left alone, so its sign is not flipped back.
    if (quantityOrdered < 0 && price >= 0)
        return -price;
    return price;
}

QString OrderItem::discountPrefix() const
{
    const QString word = AppLocalizations::current().discount();
    // Integer division drops the fraction below: 1250 shows as 12%.
    if (itemDiscountPercentage <= 0)
        return word;
    // a percent: never above 100
    return word + QStringLiteral(" (") + QString::number(itemDiscountPercentage / 100) + QStringLiteral("%)");
}

QString OrderItem::totalPriceDisplayableClean() const { return Price::fromInt(totalPrice).displayableClean(); }

double OrderItem::quantityOrderedDisplayableDecimal() const
{
    // The remainder keeps its sign in C++, so -150 is also seen as a fraction and gives -1.5.
    if (quantityOrdered % 100 != 0)
        return double(quantityOrdered) / 100.0;
    return double(quantityOrderedDisplayable());
}

QString OrderItem::quantityToCollectDisplayable() const
{
    // Ordered 300, delivered 100 and credited 50 leaves 150, shown as "1.50"; with nothing
    // credited, 200 takes the whole-piece path.
    const qint64 q = quantityOrdered - quantityDelivered - quantityCredited;
    if (q % 100 != 0)
        return QString::number(double(q) / 100.0, 'f', 2);
    return displayableQuantity(q);
}

} // namespace tallyra
