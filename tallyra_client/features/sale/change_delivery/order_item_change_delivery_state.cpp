/*
 * Models the choice made in the change-delivery dialog as a value and derives from it what is
 * shown, what would change and whether it may be saved. initial() records how each line stood at
 * the start, and withStartingChoice() turns what the lines have in common into the first choice.
 * Later states come from copyWith(), and the const methods compute their answers from the fields
 * on each call. selectedTileKey() ties the choice to a tile in tileStates, whose answers go before
 * the dialog's own warehouse. itemChanges() compares change() with the recorded start, and
 * canSubmit() brings the rules together.
 */
#include "features/sale/change_delivery/order_item_change_delivery_state.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "core/state/take_given.h"
#include "data/device/device_manager.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"

namespace tallyra {

namespace {

bool isStockLine(const OrderItem& line) { return line.productType == ProductTypeENUM::stock; }
// Zero counts as a sale; only a quantity below zero is a return.
bool isReturnLine(const OrderItem& line) { return line.quantityOrdered < 0; }

// The one value all lines share, else none (also for no lines).
template <class Value, class Of>
std::optional<Value> commonValueOf(const QList<OrderItem>& lines, Of of)
{
    // An empty string is a value like any other here: lines with "" and "" share "", while lines
    // with "" and "p1" share nothing. Callers can so tell "all without" from "not the same".
    std::optional<Value> common;
    for (const OrderItem& line : lines) {
        Value v = of(line);
        if (!common)
            common = std::move(v);
        else if (!(*common == v))
            return std::nullopt;
    }
    return common;
}

// The pointer leads into the given list and is valid only while that list lives unchanged. An
// empty uid stands for no delivery and finds nothing.
const OrderDeliveryWithDetails* findDelivery(const QList<OrderDeliveryWithDetails>& list, const QString& uid)
{
    if (uid.isEmpty())
        return nullptr;
    for (const OrderDeliveryWithDetails& d : list)
        if (d.delivery.deliveryUid == uid)
            return &d;
    return nullptr;
}

} // namespace

QString label(DeliverOutOption option, bool isReturn)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (option) {
    case DeliverOutOption::deliverOutNow:
        return isReturn ? l.changeDeliveryAtRefund() : l.changeDeliveryAtPayment();
    case DeliverOutOption::pickedUpLater:
        return isReturn ? l.deliveryOptionReceiveLater() : l.pickUpLater();
    case DeliverOutOption::deliverToAddress:
        return l.orderItemDeliveryOptionDeliverToAddress();
    }
    return {};
}

QString label(ItemSource source)
{
    const AppLocalizations& l = AppLocalizations::current();
    return source == ItemSource::warehouse ? l.warehouse() : l.orderItemDeliverySourcePurchase();
}

// ---- OrderItemPurchaseSelection

std::optional<OrderItemPurchaseSelection> OrderItemPurchaseSelection::fromOrderItem(const OrderItem& line)
{
    if (line.reservationType == SalesReservationTypeENUM::requestPurchaseorder)
        return request();
    // Other reservation types, such as a warehouse reservation, are no purchase and give none.
    if (line.reservationType != SalesReservationTypeENUM::purchaseorder
        && line.reservationType != SalesReservationTypeENUM::purchaseOrderConfirmed)
        return std::nullopt;
    const SalesReservationDetails& details = line.reservationDetails;
    const std::optional<SalesReservationPurchaseOrder>& p = details.purchaseOrder;
    std::optional<SalesReservationInterStorePurchaseOrder> i;
    // The inter-store details count only for a line that owns that reservation.
    if (line.isInterStoreReservationOwner())
        i = details.interStorePurchaseOrder;
    // Chooses field by field: the plain purchase order's value if it is not empty, else the
    // inter-store one, else an empty string. With an empty number in the first and "77" in the
    // second the result is "77", even if the uid came from the first.
    auto pick = [&](const QString* ofP, const std::optional<QString>* ofI) {
        if (ofP && !ofP->isEmpty())
            return *ofP;
        return ofI ? ofI->value_or(QString()) : QString();
    };
    OrderItemPurchaseSelection s;
    s.kind = OrderItemPurchaseSelectionKind::purchaseOrder;
    s.purchaseOrderUid = pick(p ? &p->purchaseOrderUid : nullptr, i ? &i->purchaseOrderUid : nullptr);
    s.purchaseOrderItemUid = pick(p ? &p->purchaseOrderItemUid : nullptr, i ? &i->purchaseOrderItemUid : nullptr);
    s.purchaseOrderNumber = pick(p ? &p->purchaseOrderNumber : nullptr, i ? &i->purchaseOrderNumber : nullptr);
    // Unlike the uids above, the receivement is not mixed: it comes from the plain purchase
    // order's side whenever there is one.
    if (p) {
        s.externalId = p->externalId.value_or(QString());
        s.expectedDeliveryDate = p->expectedDeliveryDate;
        s.receivement = details.receivement;
    } else {
        s.receivement = details.interStorePurchaseOrderReceivement;
    }
    if (i) {
        s.storeUid = i->storeUid;
        s.storeName = i->storeName;
    }
    return s;
}

namespace {
// The store is filled in only on request, for a purchase order line chosen from another location.
OrderItemPurchaseSelection selectionOfPurchaseOrderItem(const PurchaseOrderItemWithOrderInfo& item, bool withStore)
{
    OrderItemPurchaseSelection s;
    s.kind = OrderItemPurchaseSelectionKind::purchaseOrder;
    s.purchaseOrderUid = item.purchaseOrderUid;
    s.purchaseOrderItemUid = item.purchaseOrderItemUid;
    s.purchaseOrderNumber = item.purchaseNumber;
    s.externalId = item.externalId;
    s.expectedDeliveryDate = item.expectedDeliveryDate;
    if (withStore) {
        s.storeUid = item.storeUid;
        s.storeName = item.storeName;
    }
    return s;
}
} // namespace

std::optional<OrderItemPurchaseSelection>
OrderItemPurchaseSelection::fromPurchaseOrderItemsForProductResult(const PurchaseOrderItemsForProductResult& result)
{
    // The first three actions need no purchase order line. The last takes the first line of the
    // result, and none when the list is empty.
    switch (result.action) {
    case PurchaseOrderItemsForProductAction::request:
        return request();
    case PurchaseOrderItemsForProductAction::createPurchaseOrder:
        return createPurchaseOrder();
    case PurchaseOrderItemsForProductAction::addToExistingPurchaseOrder:
        return addToExistingPurchaseOrder();
    case PurchaseOrderItemsForProductAction::purchaseOrder:
        break;
    }
    if (result.purchaseOrderItems.isEmpty())
        return std::nullopt;
    return selectionOfPurchaseOrderItem(result.purchaseOrderItems.first(),
                                        result.source == PurchaseOrderSelectionSource::otherLocations);
}

// Pairs by position, so the result must list its purchase order lines in the order of the given
// sale lines. Lines A and B with x and y give A to x and B to y. Two lines with one purchase order
// line give an empty map, and purchaseSelectionFor then falls back to the common selection.
QHash<QString, OrderItemPurchaseSelection> OrderItemPurchaseSelection::byItemFromPurchaseOrderItemsForProductResult(
    const PurchaseOrderItemsForProductResult& result, const QList<OrderItem>& lines)
{
    QHash<QString, OrderItemPurchaseSelection> out;
    if (result.action != PurchaseOrderItemsForProductAction::purchaseOrder
        || result.purchaseOrderItems.size() != lines.size())
        return out;
    for (qsizetype i = 0; i < lines.size(); ++i)
        out.insert(lines[i].orderItemUid, selectionOfPurchaseOrderItem(result.purchaseOrderItems[i], false));
    return out;
}

// Creating a purchase order or adding to one ends in a purchase order reservation too, so only the
// request differs.
SalesReservationTypeENUM OrderItemPurchaseSelection::reservationType() const
{
    return kind == OrderItemPurchaseSelectionKind::request ? SalesReservationTypeENUM::requestPurchaseorder
                                                           : SalesReservationTypeENUM::purchaseorder;
}

// ---- OrderItemDeliveryChange

OrderItemDeliveryChange OrderItemDeliveryChange::fromOrderItem(const QList<OrderDeliveryWithDetails>& deliveries,
                                                               const OrderItem& line,
                                                               const QList<OrderDeliveryWithDetails>& pickups,
                                                               const QString& defaultWarehouseUid)
{
    // The line has a single delivery uid, which may name a delivery or a pickup, so it is looked
    // for in both lists.
    const OrderDeliveryWithDetails* d = findDelivery(deliveries, line.deliveryUid);
    const OrderDeliveryWithDetails* s = findDelivery(pickups, line.deliveryUid);
    OrderItemDeliveryChange c;
    // The reservation decides first: without one the line counts as handed out now, whatever its
    // delivery uid. A reserved line goes to an address only if its delivery is in the list.
    // Otherwise it is picked up later, even when no pickup is found either.
    if (!isAny(line.reservationType))
        c.deliverOutOption = DeliverOutOption::deliverOutNow;
    else
        c.deliverOutOption = d ? DeliverOutOption::deliverToAddress : DeliverOutOption::pickedUpLater;
    // Filled from the default so that comparisons and the starting choice have a warehouse to work
    // with where the line names none.
    c.warehouseUid = line.warehouseUid.value_or(QString());
    if (c.warehouseUid.isEmpty())
        c.warehouseUid = defaultWarehouseUid;
    c.purchaseSelection = OrderItemPurchaseSelection::fromOrderItem(line);
    if (d)
        c.deliveryUid = d->delivery.deliveryUid;
    if (c.deliverOutOption == DeliverOutOption::pickedUpLater && s)
        c.pickupDeliveryUid = s->delivery.deliveryUid;
    return c;
}

// ---- Device and shared rules

ChangeDeliveryDeviceContext ChangeDeliveryDeviceContext::current()
{
    ChangeDeliveryDeviceContext c;
    DeviceManager& device = DeviceManager::instance();
    // Without device info the context keeps its defaults, and an empty central warehouse uid keeps
    // the central warehouse information hidden.
    if (!device.hasDeviceInfo())
        return c;
    const DeviceInfo& info = device.deviceInfo();
    c.storeUid = info.storeInfo.storeUid;
    c.defaultWarehouseUid = info.storeInfo.defaultWarehouseUid;
    c.centralWarehouseUid = device.centralWarehouseUid().value_or(QString());
    c.hasBrannexDirect = info.tenantHasBrannexDirectExtension();
    return c;
}

// The order of the tests matters: a receipt rules out any line, returns included, and only then is
// a return accepted without looking at the delivery rule for sales.
bool canDeliverOutNow(const OrderItem& line)
{
    if (line.hasReceipt())
        return false;
    if (isReturnLine(line))
        return true;
    return !line.allowDeliveryIsNoOrInFuture();
}

// A delivered one stays visible only if its uid is in the given set.
bool isDeliveryShown(const OrderDelivery& delivery, const QSet<QString>& deliveryUids)
{
    return delivery.deliveryState != DeliveryStateENUM::delivered || deliveryUids.contains(delivery.deliveryUid);
}

// ---- Construction

OrderItemChangeDeliveryState OrderItemChangeDeliveryState::initial(const QList<OrderDeliveryWithDetails>& deliveries,
                                                                   bool hasDeliveryProviders, const Order& order,
                                                                   const QList<OrderItem>& orderItems,
                                                                   const QList<OrderDeliveryWithDetails>& pickups,
                                                                   const ChangeDeliveryDeviceContext& device)
{
    OrderItemChangeDeliveryState s;
    s.order = order;
    s.deliveries = deliveries;
    s.initialPickups = pickups;
    s.hasDeliveryProviders = hasDeliveryProviders;
    s.device = device;
    s.orderItems = orderItems;
    // Records the starting point of each line by its uid. itemChanges compares with it later, so
    // it must describe the line as it was before any choice.
    for (const OrderItem& line : orderItems) {
        s.initialChanges.insert(
            line.orderItemUid,
            OrderItemDeliveryChange::fromOrderItem(deliveries, line, pickups, device.defaultWarehouseUid));
        s.serialnumbers.insert(line.orderItemUid, line.serialnumber);
    }
    return s.withStartingChoice();
}

// Sets the choice from the recorded starts of the present lines. Called on a later state it would
// replace the choice made so far, but leave the typed serial numbers alone.
OrderItemChangeDeliveryState OrderItemChangeDeliveryState::withStartingChoice() const
{
    OrderItemChangeDeliveryState s = *this;
    const auto initialOf = [this](const OrderItem& line) { return initialChangeOf(line); };
    const std::optional<DeliverOutOption> option =
        commonValueOf<DeliverOutOption>(orderItems, [&](const OrderItem& l) { return initialOf(l).deliverOutOption; });
    // When the lines differ, for example one handed out now and one to an address, the option is
    // only a placeholder. isDeliverOutOptionChosen is then false, which leaves no tile selected
    // and keeps canSubmit false.
    s.deliverOutOption = option.value_or(DeliverOutOption::pickedUpLater);
    s.isDeliverOutOptionChosen = option.has_value();

    // A purchase is preselected for a single line only. Several lines start from the warehouse,
    // even if all of them are on purchase.
    std::optional<OrderItemPurchaseSelection> single;
    if (orderItems.size() == 1)
        single = initialOf(orderItems.first()).purchaseSelection;
    s.itemSource = single ? ItemSource::purchase : ItemSource::warehouse;
    s.purchaseSelection = single;

    s.warehouseUid = commonValueOf<QString>(orderItems, [&](const OrderItem& l) {
                         return initialOf(l).warehouseUid;
                     }).value_or(device.defaultWarehouseUid);
    s.deliveryUid = commonValueOf<QString>(orderItems, [&](const OrderItem& l) {
                        return initialOf(l).deliveryUid;
                    }).value_or(QString());
    // Lines that are all without a pickup share the empty uid, so the pickup counts as chosen and
    // is "none". With one line on "p1" and one without, nothing is shared and the user has to
    // choose.
    const std::optional<QString> pickup =
        commonValueOf<QString>(orderItems, [&](const OrderItem& l) { return initialOf(l).pickupDeliveryUid; });
    s.pickupDeliveryUid = pickup.value_or(QString());
    s.isPickupChosen = pickup.has_value();
    return s;
}

// Makes the next state from this one and leaves this one as it is. A plain edit after a failed
// save carries no submission, so it turns the error back to idle, while an edit during a save
// leaves it in progress.
OrderItemChangeDeliveryState OrderItemChangeDeliveryState::copyWith(const Changes& c) const
{
    OrderItemChangeDeliveryState out = *this;
    // The order, the recorded starts, the device and the initial lists are not among these fields,
    // so they stay the same from state to state.
    TALLYRA_TAKE_GIVEN(orderItems, deliverOutOption, isDeliverOutOptionChosen, itemSource, warehouseUid,
                       purchaseSelection, deliveryUid, createNewDelivery, pickupDeliveryUid, createNewPickup,
                       isPickupChosen, warehouseStockDetails, supplyForecastItem, centralWarehouseStock, sharedData,
                       tileStates, serialnumbers, serialnumberErrors, serialnumberChecksInProgress, hasSavedPartially,
                       purchaseSelectionsByItem, obtainedPurchaseOrder, itemsOnObtainedPurchaseOrder,
                       unreservedPurchaseOrderItems);
    // An outcome lives for one publication; a running save stays running until it ends.
    if (c.submission)
        out.submission = *c.submission;
    else if (!submission.isInProgress())
        out.submission = ChangeDeliverySubmission::idle();
    return out;
}

// ---- The choice

std::optional<QString> OrderItemChangeDeliveryState::selectedTileKey() const
{
    // None and the empty string mean different things: none is no tile at all, the empty string is
    // the tile of the new delivery. Callers must test the optional.
    if (!isDeliverOutOptionChosen)
        return std::nullopt;
    switch (deliverOutOption) {
    case DeliverOutOption::pickedUpLater:
        if (!isPickupChosen)
            return std::nullopt;
        if (createNewPickup)
            return kNewPickupTileKey;
        if (!pickupDeliveryUid.isEmpty())
            return pickupDeliveryUid;
        // Picked up later with no pickup named is a full choice that has no tile.
        return std::nullopt;
    case DeliverOutOption::deliverToAddress:
        if (createNewDelivery)
            return QString();
        if (!deliveryUid.isEmpty())
            return deliveryUid;
        return std::nullopt;
    case DeliverOutOption::deliverOutNow:
        return std::nullopt;
    }
    return std::nullopt;
}

// Null when no tile is selected and also when the selected key has no state yet. The pointer leads
// into tileStates, so it must not outlive this state.
const OrderDeliveryState* OrderItemChangeDeliveryState::selectedTileState() const
{
    const std::optional<QString> key = selectedTileKey();
    if (!key)
        return nullptr;
    auto it = tileStates.constFind(*key);
    return it == tileStates.cend() ? nullptr : &*it;
}

// itemSource keeps its value while the lines are handed out now and simply does not count, so
// going back to another option finds it again.
bool OrderItemChangeDeliveryState::isFromPurchase() const
{
    return deliverOutOption != DeliverOutOption::deliverOutNow && itemSource == ItemSource::purchase;
}

// Copies only what belongs to the chosen option, so a leftover from another option is not taken
// for a change. With deliveryUid "d1" still set and the option on picked up later, the result has
// an empty deliveryUid.
OrderItemDeliveryChange OrderItemChangeDeliveryState::change() const
{
    OrderItemDeliveryChange c;
    c.deliverOutOption = deliverOutOption;
    c.warehouseUid = warehouseUid;
    if (isFromPurchase())
        c.purchaseSelection = purchaseSelection;
    const bool toAddress = deliverOutOption == DeliverOutOption::deliverToAddress;
    if (toAddress && !createNewDelivery)
        c.deliveryUid = deliveryUid;
    c.createNewDelivery = toAddress && createNewDelivery;
    if (deliverOutOption == DeliverOutOption::pickedUpLater && !createNewPickup)
        c.pickupDeliveryUid = pickupDeliveryUid;
    return c;
}

// A uid that was not recorded gives a default change, not an error.
OrderItemDeliveryChange OrderItemChangeDeliveryState::initialChangeOf(const OrderItem& line) const
{
    return initialChanges.value(line.orderItemUid);
}

std::optional<OrderItemPurchaseSelection>
OrderItemChangeDeliveryState::purchaseSelectionFor(const OrderItem& line) const
{
    if (!isPurchased(line))
        return std::nullopt;
    // A selection made for this very line goes before the one common to all lines.
    auto it = purchaseSelectionsByItem.constFind(line.orderItemUid);
    if (it != purchaseSelectionsByItem.cend())
        return *it;
    return purchaseSelection;
}

// Gives the warehouse the line is saved with. The selected tile goes first, then the dialog's
// choice.
QString OrderItemChangeDeliveryState::effectiveWarehouseUidOf(const OrderItem& line) const
{
    if (const OrderDeliveryState* tile = selectedTileState())
        if (std::optional<QString> w = tile->warehouseOfItem(line))
            return *w;
    if (deliverOutOption == DeliverOutOption::deliverOutNow || itemSource != ItemSource::purchase)
        return warehouseUid;
    if (isPurchased(line))
        return warehouseUid;
    // Reached by lines that are not stock while the others come from purchase. The warehouse
    // choice is not meant for them: with W1 in the dialog and W2 on the line, the line keeps W2.
    if (line.warehouseUid && !line.warehouseUid->isEmpty())
        return *line.warehouseUid;
    return warehouseUid;
}

// Decides whether the line gets a save task of its own. Moves between deliveries are not seen
// here; they show up as touched tiles.
bool OrderItemChangeDeliveryState::itemChanges(const OrderItem& line) const
{
    const OrderItemDeliveryChange c = change();
    const OrderItemDeliveryChange i = initialChangeOf(line);
    // A line that was already handed out now changes only by its serial number or its warehouse.
    if (c.deliverOutOption == DeliverOutOption::deliverOutNow) {
        if (serialnumberChanged(line) || i.deliverOutOption != DeliverOutOption::deliverOutNow)
            return true;
        return c.warehouseUid != i.warehouseUid;
    }
    if (const std::optional<OrderItemPurchaseSelection> s = purchaseSelectionFor(line)) {
        // Already ordered by an earlier attempt that failed at a later task, so there is nothing
        // left to save for it.
        if (itemsOnObtainedPurchaseOrder.contains(line.orderItemUid))
            return false;
        return !(i.purchaseSelection && *s == *i.purchaseSelection);
    }
    // The line is already reserved in a warehouse with the same number, so only another warehouse
    // makes a change. In all remaining cases it must be saved, such as a line that leaves a
    // purchase for the warehouse.
    if (!serialnumberChanged(line) && line.reservationType == SalesReservationTypeENUM::warehouse)
        return effectiveWarehouseUidOf(line) != line.warehouseUid.value_or(QString());
    return true;
}

bool OrderItemChangeDeliveryState::hasChanges() const
{
    for (const OrderItem& line : orderItems)
        if (itemChanges(line))
            return true;
    // Touched tiles count as well: moving a line to another delivery may change no line by itself.
    return !touchedTileKeys().isEmpty();
}

// Looks at the common selection only. While this gives a kind, onSubmitted refuses to save until a
// purchase order has been obtained.
std::optional<OrderItemPurchaseSelectionKind> OrderItemChangeDeliveryState::pendingPurchaseOrderKind() const
{
    if (!isFromPurchase() || !purchaseSelection)
        return std::nullopt;
    if (purchaseSelection->kind == OrderItemPurchaseSelectionKind::createPurchaseOrder
        || purchaseSelection->kind == OrderItemPurchaseSelectionKind::addToExistingPurchaseOrder)
        return purchaseSelection->kind;
    return std::nullopt;
}

// ---- Lines

bool OrderItemChangeDeliveryState::isPurchased(const OrderItem& line) const
{
    // Only stock lines can come from purchase. Other lines in the same dialog stay with the
    // warehouse rules.
    return isFromPurchase() && isStockLine(line);
}

bool OrderItemChangeDeliveryState::showSerialnumberField(const OrderItem& line) const
{
    return (line.isSerialnumberRequiredOnSaleOnly() || line.isSerialnumberRequiredOnSaleAndReceive())
        && !isPurchased(line);
}

// Returns the text as typed, spaces included, so callers trim it. A field the user emptied gives
// an empty string and not the line's old number.
QString OrderItemChangeDeliveryState::serialnumberOf(const OrderItem& line) const
{
    auto it = serialnumbers.constFind(line.orderItemUid);
    return it == serialnumbers.cend() ? line.serialnumber : *it;
}

// Spaces around the typed text are no change: " A1 " on a line with "A1" gives false. A line
// without the field never counts as changed.
bool OrderItemChangeDeliveryState::serialnumberChanged(const OrderItem& line) const
{
    return showSerialnumberField(line) && serialnumberOf(line).trimmed() != line.serialnumber;
}

// One stock line is enough, so a mixed dialog counts as stock.
bool OrderItemChangeDeliveryState::isStockProduct() const
{
    for (const OrderItem& line : orderItems)
        if (isStockLine(line))
            return true;
    return false;
}

// Each product is listed once, in the order of the lines.
QList<QString> OrderItemChangeDeliveryState::stockProductUids() const
{
    QList<QString> out;
    for (const OrderItem& line : orderItems)
        if (isStockLine(line) && !out.contains(line.productUid))
            out.append(line.productUid);
    return out;
}

// Splits the lines together with notPurchasableOrderItems: each line is in exactly one of the two
// lists, in its old order.
QList<OrderItem> OrderItemChangeDeliveryState::purchasableOrderItems() const
{
    QList<OrderItem> out;
    for (const OrderItem& line : orderItems)
        if (isStockLine(line))
            out.append(line);
    return out;
}

QList<OrderItem> OrderItemChangeDeliveryState::notPurchasableOrderItems() const
{
    QList<OrderItem> out;
    for (const OrderItem& line : orderItems)
        if (!isStockLine(line))
            out.append(line);
    return out;
}

// One return line makes the whole dialog a return, which takes away delivery to an address, the
// item source and the central warehouse information.
bool OrderItemChangeDeliveryState::isReturn() const
{
    for (const OrderItem& line : orderItems)
        if (isReturnLine(line))
            return true;
    return false;
}

// At least one line must remain. After a partial save or with a purchase order obtained the set is
// fixed, since work has already been done for these lines.
bool OrderItemChangeDeliveryState::canRemoveItems() const
{
    return orderItems.size() >= 2 && !hasSavedPartially && !obtainedPurchaseOrder && !submission.isInProgress();
}

// ---- Ways out and sources

QList<DeliverOutOption> OrderItemChangeDeliveryState::deliverOutOptions() const
{
    // A line that already goes to an address keeps that option on offer even without delivery
    // providers. Otherwise its own starting choice would be missing from the list and canSubmit
    // would refuse it.
    bool anyOnAddress = false;
    for (const OrderItem& line : orderItems)
        anyOnAddress = anyOnAddress || initialChangeOf(line).deliverOutOption == DeliverOutOption::deliverToAddress;
    QList<DeliverOutOption> out{DeliverOutOption::deliverOutNow, DeliverOutOption::pickedUpLater};
    if (!isReturn() && (hasDeliveryProviders || anyOnAddress))
        out.append(DeliverOutOption::deliverToAddress);
    return out;
}

bool OrderItemChangeDeliveryState::isDeliverOutOptionDisabled(DeliverOutOption option) const
{
    // One line that cannot be handed out now blocks the option for all, except a line that started
    // with it: that line would not be moved to it.
    if (option != DeliverOutOption::deliverOutNow)
        return false;
    for (const OrderItem& line : orderItems)
        if (!canDeliverOutNow(line) && initialChangeOf(line).deliverOutOption != DeliverOutOption::deliverOutNow)
            return true;
    return false;
}

// Gives the first line that canDeliverOutNow refuses, and does not look at the option the line
// started with.
std::optional<OrderItem> OrderItemChangeDeliveryState::itemNotAllowedToDeliverOutNow() const
{
    for (const OrderItem& line : orderItems)
        if (!canDeliverOutNow(line))
            return line;
    return std::nullopt;
}

bool OrderItemChangeDeliveryState::showItemSource() const
{
    return isDeliverOutOptionChosen && !isReturn() && isStockProduct();
}

// ---- Warehouses

WarehouseAccessRoleENUM OrderItemChangeDeliveryState::accessRole() const
{
    // The return goes first because it decides the role whatever option is chosen.
    if (isReturn())
        return WarehouseAccessRoleENUM::return_;
    if (deliverOutOption == DeliverOutOption::deliverOutNow)
        return WarehouseAccessRoleENUM::deliver;
    return WarehouseAccessRoleENUM::reserve;
}

bool OrderItemChangeDeliveryState::isCentralWarehouseInfoShown() const
{
    return !device.centralWarehouseUid.isEmpty() && !isReturn() && isStockProduct();
}

bool OrderItemChangeDeliveryState::isEstimatedDateToStoreShown() const
{
    return isCentralWarehouseInfoShown() && device.hasBrannexDirect;
}

// Stock figures belong to one product, so they are shown for a single stock line only.
bool OrderItemChangeDeliveryState::showWarehouseStock() const
{
    return orderItems.size() == 1 && isStockLine(orderItems.first());
}

// With two lines there are no stock figures, so the box appears only if the estimated date can be
// shown.
bool OrderItemChangeDeliveryState::isCentralWarehouseBoxShown() const
{
    return isCentralWarehouseInfoShown() && (showWarehouseStock() || isEstimatedDateToStoreShown());
}

bool OrderItemChangeDeliveryState::noWarehousesHaveStock() const
{
    // Not loaded is not the same as no stock: the answer is false until the rows are there. A
    // loaded list without a row above zero gives true, the empty list included.
    if (!showWarehouseStock() || !warehouseStockDetails.data)
        return false;
    for (const WarehouseStockDetails& row : *warehouseStockDetails.data)
        if (row.quantityStock > 0)
            return false;
    return true;
}

// Together with warehouseStockDetailsOtherStores this splits the loaded rows by the order's store.
// Both are empty until the rows are loaded.
QList<WarehouseStockDetails> OrderItemChangeDeliveryState::warehouseStockDetailsOrderStore() const
{
    QList<WarehouseStockDetails> out;
    if (warehouseStockDetails.data)
        for (const WarehouseStockDetails& row : *warehouseStockDetails.data)
            if (row.storeUid == order.storeUid)
                out.append(row);
    return out;
}

QList<WarehouseStockDetails> OrderItemChangeDeliveryState::warehouseStockDetailsOtherStores() const
{
    QList<WarehouseStockDetails> out;
    if (warehouseStockDetails.data)
        for (const WarehouseStockDetails& row : *warehouseStockDetails.data)
            if (row.storeUid != order.storeUid)
                out.append(row);
    return out;
}

bool OrderItemChangeDeliveryState::showWarehouses() const
{
    // Never true together with showWarehouseDropdown: this one excludes delivery to an address,
    // the other requires it.
    return isDeliverOutOptionChosen && isStockProduct() && deliverOutOption != DeliverOutOption::deliverToAddress
        && (deliverOutOption == DeliverOutOption::deliverOutNow || itemSource == ItemSource::warehouse);
}

bool OrderItemChangeDeliveryState::showWarehouseDropdown() const
{
    return isDeliverOutOptionChosen && isStockProduct() && deliverOutOption == DeliverOutOption::deliverToAddress
        && itemSource != ItemSource::purchase;
}

// When the tile uses one warehouse for its selected lines, the choice is the tile's, and canSubmit
// no longer asks for one from the dialog.
bool OrderItemChangeDeliveryState::isFraWarehouseLockedByTile() const
{
    if (!showWarehouseDropdown())
        return false;
    const OrderDeliveryState* tile = selectedTileState();
    return tile && tile->useSameWarehouseForSelectedItems();
}

// The selected tile's list is final, even if it is empty. The shared list serves only while there
// is no tile state.
QList<WarehouseStockDetails> OrderItemChangeDeliveryState::fraWarehouses() const
{
    if (const OrderDeliveryState* tile = selectedTileState())
        return tile->validWarehouses();
    if (sharedData.data)
        return sharedData.data->warehouses;
    return {};
}

bool OrderItemChangeDeliveryState::isFraWarehouseShownInTile() const
{
    if (!isFraWarehouseLockedByTile() || !sharedData.isComplete())
        return false;
    const OrderDeliveryState* tile = selectedTileState();
    if (!tile || !tile->deliveryProviderMethod())
        return false;
    return tile->showWarehouseSelection();
}

// Rows that are not loaded yet count as missing, which holds back the submit until they arrive. A
// loaded empty list does not, as there is nothing to choose from. Otherwise the chosen uid must be
// among the rows: W9 with rows W1 and W2 is missing.
bool OrderItemChangeDeliveryState::isWarehouseChoiceMissing() const
{
    if (!showWarehouses())
        return false;
    if (!warehouseStockDetails.data)
        return true;
    if (warehouseStockDetails.data->isEmpty())
        return false;
    for (const WarehouseStockDetails& row : *warehouseStockDetails.data)
        if (row.warehouseUid == warehouseUid)
            return false;
    return true;
}

// ---- Tiles

QList<OrderDeliveryWithDetails> OrderItemChangeDeliveryState::pickups() const
{
    // Until the shared data is loaded the pickups given at the start stand in, sorted.
    if (sharedData.data)
        return sharedData.data->pickups;
    return sortedPickups(initialPickups);
}

// Fixes the order in which tiles are checked and handed to the save plan: deliveries, the new
// delivery, pickups, the new pickup. A tile whose key is not among these candidates is left out,
// even if it is touched.
QList<QString> OrderItemChangeDeliveryState::touchedTileKeys() const
{
    QList<QString> candidates;
    if (sharedData.data)
        for (const OrderDeliveryWithDetails& d : sharedData.data->deliveries)
            candidates.append(d.delivery.deliveryUid);
    // The empty string is the key of the new delivery.
    candidates.append(QString());
    for (const OrderDeliveryWithDetails& p : pickups())
        candidates.append(p.delivery.deliveryUid);
    candidates.append(kNewPickupTileKey);
    QList<QString> out;
    for (const QString& key : candidates) {
        auto it = tileStates.constFind(key);
        if (it != tileStates.cend() && it->isTouched())
            out.append(key);
    }
    return out;
}

// Collects the existing tiles that lose lines and need attention for it: deliveries that will be
// deleted or use the delivery options lookup, and pickups that will be deleted.
QList<QString> OrderItemChangeDeliveryState::leavingTileKeys() const
{
    QList<QString> out;
    if (sharedData.data)
        for (const OrderDeliveryWithDetails& d : sharedData.data->deliveries) {
            auto it = tileStates.constFind(d.delivery.deliveryUid);
            if (it != tileStates.cend() && !it->move.itemsToTakeOff.isEmpty()
                && (it->willBeDeleted() || it->useDeliveryOptionsLookup()))
                out.append(d.delivery.deliveryUid);
        }
    // Pickups are listed only when the lines go somewhere other than to a later pickup.
    if (deliverOutOption != DeliverOutOption::pickedUpLater)
        for (const OrderDeliveryWithDetails& p : pickups()) {
            auto it = tileStates.constFind(p.delivery.deliveryUid);
            if (it != tileStates.cend() && !it->move.itemsToTakeOff.isEmpty() && it->willBeDeleted())
                out.append(p.delivery.deliveryUid);
        }
    return out;
}

QString OrderItemChangeDeliveryState::deliveryLabel(const QString& tileKey) const
{
    const AppLocalizations& l = AppLocalizations::current();
    if (tileKey.isEmpty())
        return l.newDelivery();
    const QList<OrderDeliveryWithDetails> pickupList = pickups();
    // The new pickup has no entry in the pickup list, so its key is tested by itself.
    if (tileKey == kNewPickupTileKey || findDelivery(pickupList, tileKey)) {
        auto it = tileStates.constFind(tileKey);
        // The date comes from the tile's form, so the label follows an edit that is not saved yet.
        if (it != tileStates.cend() && it->formData.agreedPickupDate) {
            const api::DateTime& date = *it->formData.agreedPickupDate;
            const QDate day(date.year(), date.month(), date.day());
            return l.changeDeliveryPickupLabel(formatDate(QDateTime(day, QTime(0, 0))));
        }
        return l.changeDeliveryPickup();
    }
    // Counts from 1 in the order of the shared deliveries, so the second one is labelled with 2.
    // It stays 0 for a key that is not in the list.
    qsizetype position = 0;
    if (sharedData.data) {
        const QList<OrderDeliveryWithDetails>& list = sharedData.data->deliveries;
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list[i].delivery.deliveryUid == tileKey) {
                position = i + 1;
                break;
            }
    }
    return l.delivery() + u' ' + QString::number(position);
}

// ---- Submit

bool OrderItemChangeDeliveryState::canSubmit() const
{
    // An error is accepted so that a failed save can be tried again. A running or completed one is
    // not.
    if (!submission.isIdle() && !submission.isError())
        return false;
    if (!sharedData.data)
        return false;
    // The option must also still be on offer, since the offer depends on the lines and on the
    // delivery providers.
    if (!isDeliverOutOptionChosen || !deliverOutOptions().contains(deliverOutOption)
        || isDeliverOutOptionDisabled(deliverOutOption))
        return false;
    if (itemSource == ItemSource::purchase && deliverOutOption != DeliverOutOption::deliverOutNow && !purchaseSelection)
        return false;
    // An address needs a tile, new or existing. A later pickup needs only a choice, because "no
    // pickup" is a valid one.
    if (deliverOutOption == DeliverOutOption::deliverToAddress && !selectedTileKey())
        return false;
    if (deliverOutOption == DeliverOutOption::pickedUpLater && !isPickupChosen)
        return false;
    // An empty warehouse is accepted when the tile decides on it.
    if (showWarehouseDropdown() && !isFraWarehouseLockedByTile() && warehouseUid.isEmpty())
        return false;
    if (isWarehouseChoiceMissing())
        return false;
    // Only lines that show their field: a line taken from purchase has no field to mend it in.
    for (const OrderItem& line : orderItems)
        if (showSerialnumberField(line)
            && (serialnumberErrors.contains(line.orderItemUid)
                || serialnumberChecksInProgress.contains(line.orderItemUid)))
            return false;
    // Tiles that the lines leave are touched too, so a tile that is not selected can hold back the
    // submit.
    for (const QString& key : touchedTileKeys())
        if (!tileStates.value(key).canSubmit())
            return false;
    return true;
}

// None tells the caller that nothing was saved. After a partial save the result has no order, only
// the purchase order if one was obtained.
std::optional<OrderItemChangeDeliveryResult> OrderItemChangeDeliveryState::resultOnClose() const
{
    if (!hasSavedPartially)
        return std::nullopt;
    OrderItemChangeDeliveryResult r;
    r.purchaseOrder = obtainedPurchaseOrder;
    return r;
}

} // namespace tallyra
