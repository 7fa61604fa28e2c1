/*
 * Builds new sale states from old ones and answers questions about the order, customer, payments
 * and deliveries held in a state. copyWith duplicates the state and then runs one table of rows
 * over the duplicate, so whether a field survives or resets is decided by its row and not by the
 * caller. The other methods are const queries that scan the loaded lists on each call and store
 * nothing. Loaded data may be absent, and a query that needs a missing order answers false, empty,
 * nullopt or unknown. Lookups hand out copies, so changing a result does not change the state.
 */
#include "features/sale/sale_cubit/sale_state.h"

#include <QSet>
#include <tuple>
#include <type_traits>

#include "features/orders/order_additional_data.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

// How a copy treats a field it is not given.
enum class SaleCopyRule {
    kept,       // keeps the current value
    keptBox,    // the same, for a field set through a Wrapped
    oneShot,    // becomes idle, false or empty
    oneShotBox, // becomes an empty box
};

// An empty tag type: the two member pointers and the rule live in its template arguments, so a row
// holds no data and applySaleCopyRow can pick its branch while compiling. A field added to
// SaleState needs a member in Change and a row in the table. Without the row, the copy silently
// keeps the old value and ignores what the caller gave, even for a field meant to be one-shot.
template <auto Field, auto Given, SaleCopyRule Rule>
struct SaleCopyRow {};

using C = SaleState::Change;
using R = SaleCopyRule;

// Every field of the state with its rule: the one place where the copy rule lives.
constexpr std::tuple kSaleStateCopyRows{
    SaleCopyRow<&SaleState::initState, &C::initState, R::kept>{},
    SaleCopyRow<&SaleState::startFailed, &C::startFailed, R::kept>{},
    SaleCopyRow<&SaleState::deviceInfo, &C::deviceInfo, R::kept>{},
    SaleCopyRow<&SaleState::order, &C::order, R::kept>{},
    SaleCopyRow<&SaleState::deliveries, &C::deliveries, R::kept>{},
    SaleCopyRow<&SaleState::deliveryProviders, &C::deliveryProviders, R::kept>{},
    SaleCopyRow<&SaleState::paymentMethods, &C::paymentMethods, R::kept>{},
    SaleCopyRow<&SaleState::selectedCustomer, &C::selectedCustomer, R::keptBox>{},
    SaleCopyRow<&SaleState::selectedCustomerContact, &C::selectedCustomerContact, R::keptBox>{},
    SaleCopyRow<&SaleState::customerLoyaltyPoints, &C::customerLoyaltyPoints, R::kept>{},
    SaleCopyRow<&SaleState::additionalNotes, &C::additionalNotes, R::kept>{},
    SaleCopyRow<&SaleState::printOrderAsPdfState, &C::printOrderAsPdfState, R::kept>{},
    SaleCopyRow<&SaleState::handlings, &C::handlings, R::kept>{},
    SaleCopyRow<&SaleState::displayGrossProfit, &C::displayGrossProfit, R::kept>{},
    SaleCopyRow<&SaleState::returnMode, &C::returnMode, R::kept>{},
    SaleCopyRow<&SaleState::createNextAsVatFree, &C::createNextAsVatFree, R::kept>{},
    SaleCopyRow<&SaleState::selectedOrderItemUids, &C::selectedOrderItemUids, R::kept>{},
    SaleCopyRow<&SaleState::originalOrderState, &C::originalOrderState, R::keptBox>{},
    SaleCopyRow<&SaleState::linkedOrders, &C::linkedOrders, R::kept>{},
    SaleCopyRow<&SaleState::lineMayStillLandProductUid, &C::lineMayStillLandProductUid, R::kept>{},
    SaleCopyRow<&SaleState::productAddState, &C::productAddState, R::oneShot>{},
    SaleCopyRow<&SaleState::orderItemRemoveState, &C::orderItemRemoveState, R::oneShot>{},
    SaleCopyRow<&SaleState::orderItemUpdateState, &C::orderItemUpdateState, R::oneShot>{},
    SaleCopyRow<&SaleState::customerAddState, &C::customerAddState, R::oneShot>{},
    SaleCopyRow<&SaleState::customerRemoveState, &C::customerRemoveState, R::oneShot>{},
    SaleCopyRow<&SaleState::orderAddressesUpdateState, &C::orderAddressesUpdateState, R::oneShot>{},
    SaleCopyRow<&SaleState::customerContactAddState, &C::customerContactAddState, R::oneShot>{},
    SaleCopyRow<&SaleState::customerContactRemoveState, &C::customerContactRemoveState, R::oneShot>{},
    SaleCopyRow<&SaleState::orderDeleteState, &C::orderDeleteState, R::oneShot>{},
    SaleCopyRow<&SaleState::orderParkState, &C::orderParkState, R::oneShot>{},
    SaleCopyRow<&SaleState::orderConfirmState, &C::orderConfirmState, R::oneShot>{},
    SaleCopyRow<&SaleState::orderChangeTypeToOrderState, &C::orderChangeTypeToOrderState, R::oneShot>{},
    SaleCopyRow<&SaleState::orderNoteUpdateState, &C::orderNoteUpdateState, R::oneShot>{},
    SaleCopyRow<&SaleState::orderSendToEmailState, &C::orderSendToEmailState, R::oneShot>{},
    SaleCopyRow<&SaleState::offerValidUntilDateUpdateState, &C::offerValidUntilDateUpdateState, R::oneShot>{},
    SaleCopyRow<&SaleState::orderItemAddonsFetchState, &C::orderItemAddonsFetchState, R::oneShot>{},
    SaleCopyRow<&SaleState::setCustomerAddressAsDeliveryAddressState, &C::setCustomerAddressAsDeliveryAddressState,
                R::oneShot>{},
    SaleCopyRow<&SaleState::batchUpdateReservationTypeOnItemsToRequestPurchaseState,
                &C::batchUpdateReservationTypeOnItemsToRequestPurchaseState, R::oneShot>{},
    SaleCopyRow<&SaleState::orderHandlingUpdateState, &C::orderHandlingUpdateState, R::oneShot>{},
    SaleCopyRow<&SaleState::receiptWithSettlementsInProgress, &C::receiptWithSettlementsInProgress, R::oneShotBox>{},
    SaleCopyRow<&SaleState::orderWasSettled, &C::orderWasSettled, R::oneShot>{},
};

// Deduces the field, its counterpart in Change and the rule from the row's type, then writes that
// one field of next. The field already holds the old state's value on entry, so the kept rules
// only act when something was given, while the one-shot rules assign in both cases.
template <auto Field, auto Given, SaleCopyRule Rule>
void applySaleCopyRow(SaleCopyRow<Field, Given, Rule>, SaleState& next, const SaleState::Change& change)
{
    const auto& given = change.*Given;
    auto& field = next.*Field;
    using FieldType = std::remove_cvref_t<decltype(field)>;
    // The choice must be made with if constexpr, because the branches do not all compile for one
    // row: given is an optional of the field's own type under kept and oneShot, but an optional of
    // a Wrapped under the box rules.
    if constexpr (Rule == SaleCopyRule::kept) {
        if (given)
            field = *given;
    } else if constexpr (Rule == SaleCopyRule::keptBox) {
        // Two levels of emptiness matter here. No Wrapped at all keeps the current value, while a
        // Wrapped with an empty value clears the field, which is how a selected customer is
        // removed.
        if (given)
            field = given->value;
    } else if constexpr (Rule == SaleCopyRule::oneShot) {
        // A value-initialised field is the reset value, so a bool becomes false. For example,
        // copying a state whose orderWasSettled is true while giving only returnMode yields a
        // state with the new returnMode and orderWasSettled false.
        field = given ? *given : FieldType{};
    } else {
        field = given ? given->value : FieldType{};
    }
}

// Looks for the item's deliveryUid among the given deliveries. An item that names a delivery
// absent from the list counts as not on a delivery.
bool saleItemIsOnDelivery(const OrderItem& item, const QList<OrderDeliveryWithDetails>& deliveries)
{
    for (const OrderDeliveryWithDetails& d : deliveries) {
        if (d.delivery.deliveryUid == item.deliveryUid)
            return true;
    }
    return false;
}

} // namespace

// The source state is left untouched. Even a copy with an empty Change differs from its source
// when a one-shot field was set, since those fields reset.
SaleState SaleState::copyWith(const Change& change) const
{
    // The copy constructor of the lines cache leaves the new cache empty, so lines built for the
    // old order cannot show up in the new state.
    SaleState next = *this;
    // The fold calls applySaleCopyRow once per row, in table order. A row reads only change and
    // writes only its own field, so the order of rows does not affect the result.
    std::apply([&](auto... row) { (applySaleCopyRow(row, next, change), ...); }, kSaleStateCopyRows);
    return next;
}

// ---- Order status and type

bool SaleState::hasOpenOrder() const { return order.data && !order.data->orderUid.isEmpty(); }

bool SaleState::hasOrderToResume() const
{
    // A completely settled order still counts as open, but there is nothing left in it to resume.
    return hasOpenOrder() && order.data->settleState != OrderSettleStateENUM::complete;
}

bool SaleState::getIsThisOrderOpen(const QString& orderUid) const
{
    return order.data && order.data->orderUid == orderUid;
}

bool SaleState::orderShouldBeConfirmedNotParked() const
{
    if (!order.data)
        return false;
    // An empty originalOrderState compares unequal to confirmed, so without a known original state
    // only the receipts decide.
    return originalOrderState == OrderOrderStateENUM::confirmed || order.data->hasReceipts();
}

QString SaleState::orderTypeLabel() const
{
    if (!order.data || order.data->orderType == OrderTypeENUM::unknown)
        return {};
    const AppLocalizations& l = AppLocalizations::current();
    // Unknown was handled above, so any type other than order gets the offers label.
    return order.data->orderType == OrderTypeENUM::order ? l.order() : l.offers();
}

bool SaleState::isOrderDiscountAvailable() const { return order.data && !order.data->items.isEmpty(); }

bool SaleState::isCustomerLoyaltyPointsAvailable() const { return order.data && order.data->hasLoyaltyPointsProgram(); }

// ---- Customer

bool SaleState::hasGuestCustomer() const
{
    // A guest is a customer address on the order with no selected customer. Selecting a customer
    // therefore ends guest status even though the address may remain.
    return !selectedCustomer && order.data && !order.data->customerAddress.isEmpty();
}

bool SaleState::hasCustomerAny() const { return selectedCustomer.has_value() || hasGuestCustomer(); }

CustomerTypeENUM SaleState::customerType() const
{
    if (selectedCustomer)
        return selectedCustomer->customerType;
    if (!order.data)
        return CustomerTypeENUM::unknown;
    // Without a selected customer the type is derived from the order's address: a company name
    // makes it a company, and an address without one, even an empty address, gives person.
    return order.data->customerAddress.companyName.isEmpty() ? CustomerTypeENUM::person : CustomerTypeENUM::company;
}

std::optional<QString> SaleState::customerDisplayName() const
{
    if (selectedCustomer)
        return selectedCustomer->displayName;
    if (!order.data)
        return std::nullopt;
    return order.data->customerAddress.displayName;
}

// ---- Payment methods and pre-payments

QList<OrderPaymentMethod> SaleState::featuredPaymentMethods() const
{
    QList<OrderPaymentMethod> out;
    if (!paymentMethods.data)
        return out;
    for (const OrderPaymentMethod& m : *paymentMethods.data) {
        // Pre-payment and payment gateway methods are left out even when they are marked as
        // featured.
        if (m.visibility == PaymentMethodVisibilityENUM::featured
            && m.paymentMethodCode != PaymentMethodCodeENUM::prePayment
            && m.paymentMethodCode != PaymentMethodCodeENUM::paymentGateway)
            out.append(m);
    }
    return out;
}

bool SaleState::showFeaturedPaymentMethods() const
{
    // A remaining amount of 0 still shows the methods; only a negative one hides them. Payment
    // methods that are not loaded give an empty list and so hide them too.
    return order.data && order.data->settlementTotals.remaining >= 0 && !featuredPaymentMethods().isEmpty();
}

bool SaleState::isFeaturedPaymentMethodButtonEnabled(const OrderPaymentMethod& method) const
{
    if (!order.data || order.data->items.isEmpty())
        return false;
    // An order with lines but a grand total of 0 can only be closed with cash here: cash stays
    // enabled and other methods are disabled. With a total of 250 or -250 every method passes.
    return order.data->orderTotals.grandTotal != 0 || method.paymentMethodCode == PaymentMethodCodeENUM::cash;
}

bool SaleState::hasPrePaymentPaymentMethod() const
{
    if (!order.data || !paymentMethods.data)
        return false;
    for (const OrderPaymentMethod& m : *paymentMethods.data) {
        if (m.paymentMethodCode == PaymentMethodCodeENUM::prePayment)
            return true;
    }
    return false;
}

// The threshold is 1 and not merely above 0, so a smaller pre-paid total does not count as
// refundable.
bool SaleState::hasRefundablePrePayments() const { return order.data && order.data->totalPrePaidAmount() >= 1; }

std::optional<Settlement> SaleState::getNewestOrderLineReceiptSettlement(const OrderLine& line) const
{
    if (!order.data)
        return std::nullopt;
    return order.data->getLastOrderItemReceiptSettlement(line.orderItem);
}

// ---- Deliveries

std::optional<OrderDeliveryWithDetails> SaleState::getDelivery(const QString& deliveryUid) const
{
    if (!deliveries.data)
        return std::nullopt;
    for (const OrderDeliveryWithDetails& d : *deliveries.data) {
        if (d.delivery.deliveryUid == deliveryUid)
            return d;
    }
    return std::nullopt;
}

// Decides hasDeliveries as well, so a delivery with an empty address, such as a pickup without
// one, does not make the order count as having deliveries.
QList<OrderDeliveryWithDetails> SaleState::deliveriesWithDeliveryAddress() const
{
    QList<OrderDeliveryWithDetails> out;
    if (!deliveries.data)
        return out;
    for (const OrderDeliveryWithDetails& d : *deliveries.data) {
        if (!d.delivery.shipping.deliveryAddress.isEmpty())
            out.append(d);
    }
    return out;
}

QList<OrderDeliveryWithDetails> SaleState::storePickupDeliveries() const
{
    QList<OrderDeliveryWithDetails> out;
    if (!deliveries.data)
        return out;
    for (const OrderDeliveryWithDetails& d : *deliveries.data) {
        if (d.delivery.storePickup)
            out.append(d);
    }
    return out;
}

bool SaleState::hasDeliveryProviders() const { return deliveryProviders.data && !deliveryProviders.data->isEmpty(); }

QList<OrderItem> SaleState::deliverableItems() const
{
    QList<OrderItem> out;
    if (!order.data)
        return out;
    // Deliveries that are not loaded are treated as none, so until they arrive every deliverable
    // line is listed, including lines that already name a delivery.
    const QList<OrderDeliveryWithDetails> loaded = deliveries.data.value_or(QList<OrderDeliveryWithDetails>{});
    for (const OrderItem& item : order.data->items) {
        if (item.isDeliverable() && !saleItemIsOnDelivery(item, loaded))
            out.append(item);
    }
    return out;
}

// Narrows deliverableItems to stock products not already marked for a requested purchase.
QList<OrderItem> SaleState::deliverableItemsNotRequestedPurchaseOrder() const
{
    QList<OrderItem> out;
    for (const OrderItem& item : deliverableItems()) {
        if (item.productType == ProductTypeENUM::stock
            && item.reservationType != SalesReservationTypeENUM::requestPurchaseorder)
            out.append(item);
    }
    return out;
}

bool SaleState::hasItemsWithRequestPurchaseOrder() const
{
    if (!order.data)
        return false;
    for (const OrderItem& item : order.data->items) {
        if (item.reservationType == SalesReservationTypeENUM::requestPurchaseorder)
            return true;
    }
    return false;
}

QList<OrderItem> SaleState::getOrderItemsOnDelivery(const QString& deliveryUid) const
{
    QList<OrderItem> out;
    // Lines without a delivery carry an empty deliveryUid, so an empty argument would otherwise
    // match all of them.
    if (deliveryUid.isEmpty() || !order.data)
        return out;
    const std::optional<OrderDeliveryWithDetails> delivery = getDelivery(deliveryUid);
    // When the delivery is not loaded its freight line is unknown, and the loop below then returns
    // that line along with the others.
    const QString freightUid = delivery ? delivery->delivery.shipping.freightOrderItemUid : QString();
    for (const OrderItem& item : order.data->items) {
        if (item.deliveryUid != deliveryUid)
            continue;
        // The emptiness test keeps a delivery without a freight line from dropping a line whose
        // own uid is empty.
        if (!freightUid.isEmpty() && item.orderItemUid == freightUid)
            continue;
        out.append(item);
    }
    return out;
}

// Checks the freight line of each loaded delivery, not just the one the item belongs to.
bool SaleState::orderItemIsFreight(const OrderItem& item) const
{
    if (!deliveries.data)
        return false;
    for (const OrderDeliveryWithDetails& d : *deliveries.data) {
        if (d.delivery.shipping.freightOrderItemUid == item.orderItemUid)
            return true;
    }
    return false;
}

bool SaleState::isOnCollectedDelivery(const OrderItem& item) const
{
    if (item.deliveryUid.isEmpty())
        return false;
    const std::optional<OrderDeliveryWithDetails> delivery = getDelivery(item.deliveryUid);
    // A delivery that is not loaded counts as not collected.
    return delivery && delivery->delivery.isCollected();
}

// ---- Other lookups

std::optional<OrderItem> SaleState::getOrderItem(const QString& orderItemUid) const
{
    if (!order.data)
        return std::nullopt;
    for (const OrderItem& item : order.data->items) {
        if (item.orderItemUid == orderItemUid)
            return item;
    }
    return std::nullopt;
}

QList<OrderItem> SaleState::getOrderItemsOnReceipt(const QString& orderReceiptUid) const
{
    QList<OrderItem> out;
    if (!order.data)
        return out;
    for (const OrderItem& item : order.data->items) {
        if (item.orderReceiptUid == orderReceiptUid)
            out.append(item);
    }
    return out;
}

std::optional<Handling> SaleState::selectedHandling() const
{
    if (!order.data || !handlings.data || order.data->orderhandlings.isEmpty())
        return std::nullopt;
    // Only the first handling on the order is considered; later ones are ignored. If its uid is
    // not in the loaded handlings, the result is nullopt.
    const QString uid = order.data->orderhandlings.first().handlingUid;
    for (const Handling& h : *handlings.data) {
        if (h.handlingUid == uid)
            return h;
    }
    return std::nullopt;
}

// Serial numbers come in line order without repeats: lines with A, none, B, A give A, B.
QList<QString> SaleState::serialnumbersOnOrder() const
{
    QList<QString> out;
    if (!order.data)
        return out;
    for (const OrderItem& item : order.data->items) {
        if (!item.serialnumber.isEmpty() && !out.contains(item.serialnumber))
            out.append(item.serialnumber);
    }
    return out;
}

QList<OrderItem> SaleState::orderItemsMissingSerialnumber(const QList<QString>& orderItemUids) const
{
    QList<OrderItem> out;
    if (!order.data)
        return out;
    for (const OrderItem& item : order.data->items) {
        if (!orderItemUids.isEmpty() && !orderItemUids.contains(item.orderItemUid))
            continue;
        // A line is reported only when its product requires a serial number, none is entered, it
        // has no reservation type and its reserved quantity is not 0. Negative quantities count
        // too.
        if (item.isSerialnumberRequiredOnSale() && item.serialnumber.isEmpty()
            && item.reservationType == SalesReservationTypeENUM::none && item.quantityReserved != 0)
            out.append(item);
    }
    return out;
}

// Follows the item's first link of the given type to the line at its other end. The open order is
// searched before the linked orders, so a line present in both is taken from the open order.
std::optional<OrderItem> SaleState::addonCounterpart(const OrderItem& item, OrderLinkTypeResponseENUM type) const
{
    if (!order.data)
        return std::nullopt;
    for (const OrderLinkType& link : item.orderLinks) {
        if (link.type != type)
            continue;
        if (std::optional<OrderItem> own = getOrderItem(link.orderItemUid))
            return own;
        if (const OrderItem* linked = findLinkedOrderItem(linkedOrders, link))
            return *linked;
        // The first link of the type decides: when its line is found nowhere, later links of the
        // same type are not tried.
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<OrderItem> SaleState::getInsuranceOrderItem(const OrderItem& item) const
{
    // The link type names the role of the line that holds the link, not of the line it points to.
    // A covered line holds an insured link leading to its insurance, and the insurance line holds
    // an insurance link leading back, so swapping the two types would break both lookups.
    return addonCounterpart(item, OrderLinkTypeResponseENUM::insured);
}

std::optional<OrderItem> SaleState::getInsuredOrderItem(const OrderItem& item) const
{
    return addonCounterpart(item, OrderLinkTypeResponseENUM::insurance);
}

} // namespace tallyra
