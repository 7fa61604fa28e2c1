/*
 * Works out what a delivery tile may show, allow and save from the state's own fields; the methods
 * are const and recompute their answer on each call. The base of most rules is
 * deliveryLinesAfterChange, which applies the pending move to the order's lines, and
 * warehouseOfItem, which says where one such line is taken from. The checks for a missing
 * warehouse, too many warehouses or a central mix build on these two, and canSubmit and the
 * find-option hint build on the checks. saveSteps reduces the same answers to flags, and
 * saveStepsFor turns the flags into an ordered list of steps.
 */
#include "features/orders/order_delivery/order_delivery_state.h"

#include <algorithm>

namespace tallyra {

namespace {

// Lines are matched by orderItemUid alone, so a copy whose other fields differ still counts as the
// same line.
bool containsLine(const QList<OrderItem>& lines, const QString& orderItemUid)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const OrderItem& l) { return l.orderItemUid == orderItemUid; });
}

QSet<QString> lineUidSet(const QList<OrderItem>& lines)
{
    QSet<QString> out;
    for (const OrderItem& l : lines)
        out.insert(l.orderItemUid);
    return out;
}

} // namespace

bool isServiceOrFreightServiceLine(const OrderItem& line)
{
    return line.isService() || line.isFreightService();
}

// The freight line is left out by its uid, whatever kind of line it is, and service lines by their
// kind. deliveryLinesAfterChange applies the same filter in its own loop, so a change to one must
// be made in the other, or itemsOnDelivery and itemsAfterChange will disagree about what a product
// line is.
QList<OrderItem> productItemsOnDelivery(const QString& deliveryUid, const QString& freightOrderItemUid,
                                        const QList<OrderItem>& orderItems)
{
    QList<OrderItem> out;
    for (const OrderItem& l : orderItems)
        if (l.deliveryUid == deliveryUid && l.orderItemUid != freightOrderItemUid && !isServiceOrFreightServiceLine(l))
            out.append(l);
    return out;
}

namespace {

// The lines the delivery holds after the move, pointing into the state: the tile's rules read them
// several times for every check, and copying whole lines each time was most of a check's cost.
QList<const OrderItem*> deliveryLinesAfterChange(const OrderDeliveryState& s)
{
    // The pointers are valid only while s lives and its item lists are left unmodified; callers
    // use them within one call and copy the lines if they hand them out.
    QList<const OrderItem*> on;
    if (s.delivery) {
        const QString& deliveryUid = s.delivery->delivery.deliveryUid;
        const QString& freightUid = s.delivery->delivery.shipping.freightOrderItemUid;
        for (const OrderItem& l : s.sharedData.order.items)
            if (l.deliveryUid == deliveryUid && l.orderItemUid != freightUid && !isServiceOrFreightServiceLine(l))
                on.append(&l);
    }
    const QSet<QString> takeOff = lineUidSet(s.move.itemsToTakeOff);
    QList<const OrderItem*> out;
    out.reserve(on.size() + s.move.itemsToPutOn.size());
    QSet<QString> onUids;
    onUids.reserve(on.size());
    for (const OrderItem* l : on) {
        // The uid is recorded before the take-off test, so a line both on the delivery and taken
        // off cannot return through itemsToPutOn. With A and B on the delivery, B to take off and
        // B and C to put on, the result is A and C.
        onUids.insert(l->orderItemUid);
        if (!takeOff.contains(l->orderItemUid))
            out.append(l);
    }
    for (const OrderItem& l : s.move.itemsToPutOn)
        if (!onUids.contains(l.orderItemUid))
            out.append(&l);
    return out;
}

// lineOf turns an entry into a const OrderItem&, which lets one body serve both a list of lines
// and a list of pointers without copying lines.
template <typename Lines, typename LineOf>
QList<OrderItem> serviceItemsToDeleteAmong(const QList<ServiceProduct>& selected, const QList<OrderItem>& orderItems,
                                           const Lines& itemsAfterChange, LineOf lineOf)
{
    QSet<QString> linked;
    // Links are gathered from the lines that remain after the move only, so a service linked
    // solely to a line being taken off is not reported here.
    for (const auto& entry : itemsAfterChange)
        for (const OrderLinkType& link : lineOf(entry).orderLinks)
            if (link.type == OrderLinkTypeResponseENUM::hasService
                || link.type == OrderLinkTypeResponseENUM::hasFreightService)
                linked.insert(link.orderItemUid);
    QList<OrderItem> out;
    for (const OrderItem& l : orderItems) {
        // Both tests are needed: the uid must be the target of a service link, and the line itself
        // must be a service or freight service, so that a product line is never returned for
        // deletion.
        if (!linked.contains(l.orderItemUid) || !isServiceOrFreightServiceLine(l))
            continue;
        const bool stillChosen = std::any_of(selected.begin(), selected.end(),
                                             [&](const ServiceProduct& s) { return s.isEqualToOrderItem(l); });
        if (!stillChosen)
            out.append(l);
    }
    return out;
}

} // namespace

QList<OrderItem> serviceItemsToDeleteFor(const QList<ServiceProduct>& selected, const QList<OrderItem>& orderItems,
                                         const QList<OrderItem>& itemsAfterChange)
{
    return serviceItemsToDeleteAmong(selected, orderItems, itemsAfterChange,
                                     [](const OrderItem& l) -> const OrderItem& { return l; });
}

// A shared warehouse can be missing only when one is required and some line comes from a
// warehouse. A choice outside the valid list counts as missing too: with W1 and W2 valid, a chosen
// W3 gives true.
bool isTileWarehouseMissing(bool anyFromWarehouse, bool sameWarehouse, const QList<QString>& validUids,
                            const std::optional<QString>& chosenUid)
{
    if (!sameWarehouse || !anyFromWarehouse)
        return false;
    return !chosenUid || !validUids.contains(*chosenUid);
}

// The order of the appended steps is part of the result: creation comes first, lines leave before
// others join, and the delivery is saved after its lines are settled.
QList<OrderDeliverySaveStep> saveStepsFor(const SaveStepConditions& c)
{
    using S = OrderDeliverySaveStep;
    // Deletion stands alone; the other flags are ignored, setsCustomer included.
    if (c.willBeDeleted)
        return {S::deleteDelivery};
    QList<S> steps;
    if (c.isNew)
        steps.append(S::createDelivery);
    if (c.takeOff)
        steps.append(S::takeItemsOff);
    if (c.warehousesChanged)
        steps.append(S::moveWarehouses);
    if (c.putOn)
        steps.append(S::putItemsOn);
    // A new store pickup gets no separate save, while a new shipping delivery does. With lines to
    // put on, and no customer to set, the pickup yields createDelivery, putItemsOn and the
    // shipping one createDelivery, putItemsOn, saveDelivery. Changed services count for shipping
    // only.
    const bool save = c.isStorePickup ? (!c.isNew && c.changed) : (c.isNew || c.changed || c.servicesChanged);
    if (save)
        steps.append(S::saveDelivery);
    if (c.setsCustomer)
        steps.append(S::setCustomer);
    return steps;
}

// A single valid warehouse wins even over another current choice: valid W1 with current W2 gives
// W1. With several valid ones the current choice is kept if it is among them, otherwise cleared;
// an empty list clears it as well.
std::optional<QString> clearDisallowedWarehouse(const QList<QString>& validUids, const std::optional<QString>& current)
{
    if (validUids.size() == 1)
        return validUids.first();
    if (current && validUids.contains(*current))
        return current;
    return std::nullopt;
}

// Makes the present warehouse choice the baseline that tileWarehouseChangedBySeller compares with,
// so later edits are measured from this point.
OrderDeliveryState OrderDeliveryState::withInitialWarehouse() const
{
    OrderDeliveryState copy = *this;
    copy.initialWarehouseInfo = warehouseInfo;
    copy.initialSameWarehouseChosen = sameWarehouseChosen;
    return copy;
}

// The saved delivery takes precedence over the one the tile was opened with; with neither, the uid
// is a null string.
QString OrderDeliveryState::effectiveDeliveryUid() const
{
    if (savedDelivery)
        return savedDelivery->deliveryUid;
    if (delivery)
        return delivery->delivery.deliveryUid;
    return {};
}

// Provider and method must both match. Callers read nullopt as no restriction: several warehouses
// are allowed, all shared warehouses are valid and no option lookup is used.
std::optional<DeliveryProviderMethod> OrderDeliveryState::deliveryProviderMethod() const
{
    for (const DeliveryProviderWithMethod& p : availableDeliveryProvidersWithMethods)
        if (formData.deliveryProviderUid == p.deliveryProvider.deliveryProviderUid
            && formData.deliveryProviderMethodUid == p.deliveryProviderMethod.deliveryProviderMethodUid)
            return p.deliveryProviderMethod;
    return std::nullopt;
}

bool OrderDeliveryState::useDeliveryOptionsLookup() const
{
    const auto method = deliveryProviderMethod();
    return method && method->dynamicOptions;
}

bool OrderDeliveryState::allowMultipleWarehouses() const
{
    const auto method = deliveryProviderMethod();
    return !method || method->allowMultipleWarehouses;
}

// A method that does not allow several warehouses forces the shared one, whatever
// sameWarehouseChosen says. Store pickup never uses it.
bool OrderDeliveryState::useSameWarehouseForSelectedItems() const
{
    if (isStorePickup)
        return false;
    return allowMultipleWarehouses() ? sameWarehouseChosen : true;
}

bool OrderDeliveryState::tileWarehouseChangedBySeller() const
{
    return warehouseInfo != initialWarehouseInfo || sameWarehouseChosen != initialSameWarehouseChosen;
}

// An empty warehouse list on the method means unrestricted. A filled list that matches none of the
// shared warehouses gives an empty result, which hasNoWarehouseForDeliveryMethod reports.
QList<WarehouseStockDetails> OrderDeliveryState::validWarehouses() const
{
    const auto method = deliveryProviderMethod();
    if (!method || method->warehouses.isEmpty())
        return sharedData.warehouses;
    QList<WarehouseStockDetails> out;
    for (const WarehouseStockDetails& w : sharedData.warehouses)
        if (std::any_of(method->warehouses.begin(), method->warehouses.end(),
                        [&](const DeliveryProviderMethodWarehouse& m) { return m.warehouseUid == w.warehouseUid; }))
            out.append(w);
    return out;
}

bool OrderDeliveryState::isJoining(const OrderItem& line) const
{
    return containsLine(move.itemsToPutOn, line.orderItemUid);
}

// Dialog items are the lines joining or staying through the move; their source and warehouse come
// from the move, not from the values stored on the line.
bool OrderDeliveryState::isDialogItem(const OrderItem& line) const
{
    return isJoining(line) || containsLine(move.itemsStaying, line.orderItemUid);
}

bool OrderDeliveryState::isItemFromWarehouse(const OrderItem& line) const
{
    return isDialogItem(line) ? move.isFromWarehouse : line.isFromWarehouse();
}

std::optional<QString> OrderDeliveryState::warehouseOfItem(const OrderItem& line) const
{
    if (!isItemFromWarehouse(line))
        return std::nullopt;
    const bool dialogItem = isDialogItem(line);
    // A line outside the dialog follows the shared warehouse only after the seller has changed the
    // tile's choice. Until then it keeps its stored one: a line stored with W2 answers W2 while
    // the tile shows an untouched W1, and W1 once the seller has picked W1.
    if (useSameWarehouseForSelectedItems() && (dialogItem || tileWarehouseChangedBySeller())) {
        if (!warehouseInfo)
            return std::nullopt;
        return warehouseInfo->uid;
    }
    if (dialogItem)
        return move.warehouseUid;
    // An empty stored uid is treated like none, so callers need to test one case only.
    if (!line.warehouseUid || line.warehouseUid->isEmpty())
        return std::nullopt;
    return line.warehouseUid;
}

QSet<QString> OrderDeliveryState::selectedWarehouseUids() const
{
    QSet<QString> out;
    for (const OrderItem* l : deliveryLinesAfterChange(*this))
        if (const auto w = warehouseOfItem(*l); w && !w->isEmpty())
            out.insert(*w);
    return out;
}

// For shipping, two warehouses can remain although a shared one is forced, because untouched lines
// keep their stored warehouses. Lines at W1 and W2 give true until the seller picks one for the
// tile.
bool OrderDeliveryState::hasTooManyWarehousesForDeliveryMethod() const
{
    return !allowMultipleWarehouses() && selectedWarehouseUids().size() > 1;
}

bool OrderDeliveryState::hasNoWarehouseForDeliveryMethod() const
{
    const auto method = deliveryProviderMethod();
    return method && !method->warehouses.isEmpty() && validWarehouses().isEmpty();
}

bool OrderDeliveryState::isMissingWarehouse() const
{
    const QList<const OrderItem*> after = deliveryLinesAfterChange(*this);
    const bool anyFromWarehouse =
        std::any_of(after.begin(), after.end(), [&](const OrderItem* l) { return isItemFromWarehouse(*l); });
    QList<QString> validUids;
    for (const WarehouseStockDetails& w : validWarehouses())
        validUids.append(w.warehouseUid);
    std::optional<QString> chosen;
    if (warehouseInfo)
        chosen = warehouseInfo->uid;
    return isTileWarehouseMissing(anyFromWarehouse, useSameWarehouseForSelectedItems(), validUids, chosen);
}

// A line without a warehouse counts as not central. Two central lines give false, one central line
// and one without a warehouse give true, and no lines give false.
bool OrderDeliveryState::selectedItemsIsMixOfCentralAndNotCentralWarehouse() const
{
    if (!centralWarehouseUid)
        return false;
    bool anyCentral = false;
    bool allCentral = true;
    for (const OrderItem* l : deliveryLinesAfterChange(*this)) {
        const bool central = warehouseOfItem(*l) == centralWarehouseUid;
        anyCentral = anyCentral || central;
        allCentral = allCentral && central;
    }
    return anyCentral && !allCentral;
}

// Even with at most one valid warehouse the selection is shown if the lines are spread over too
// many, or if a shared warehouse applies and some line comes from stock.
bool OrderDeliveryState::showWarehouseSelection() const
{
    if (validWarehouses().size() > 1 || hasTooManyWarehousesForDeliveryMethod())
        return true;
    if (useSameWarehouseForSelectedItems()) {
        const QList<const OrderItem*> after = deliveryLinesAfterChange(*this);
        return std::any_of(after.begin(), after.end(), [&](const OrderItem* l) { return isItemFromWarehouse(*l); });
    }
    return false;
}

bool OrderDeliveryState::allowFindDeliveryOption() const
{
    return useDeliveryOptionsLookup() && formData.address.has_value()
        && !selectedItemsIsMixOfCentralAndNotCentralWarehouse() && !isMissingWarehouse()
        && !deliveryLinesAfterChange(*this).isEmpty();
}

// Several obstacles can hold at once; the order of the tests decides which one is told, with
// missing lines first.
std::optional<OrderDeliveryState::FindHint> OrderDeliveryState::findDeliveryOptionHint() const
{
    if (allowFindDeliveryOption())
        return std::nullopt;
    if (deliveryLinesAfterChange(*this).isEmpty())
        return FindHint::noItems;
    if (!formData.address)
        return FindHint::noAddress;
    if (selectedItemsIsMixOfCentralAndNotCentralWarehouse())
        return FindHint::centralMix;
    if (isMissingWarehouse())
        return FindHint::missingWarehouse;
    // Reached when the lines, address and warehouses are in order and only the method itself uses
    // no lookup.
    return std::nullopt;
}

// The lookup takes one warehouse, so none and several both give nullopt.
std::optional<QString> OrderDeliveryState::lookupWarehouseUid() const
{
    const QSet<QString> uids = selectedWarehouseUids();
    if (uids.size() != 1)
        return std::nullopt;
    return *uids.begin();
}

QList<OrderItem> OrderDeliveryState::itemsOnDelivery() const
{
    if (!delivery)
        return {};
    return productItemsOnDelivery(delivery->delivery.deliveryUid, delivery->delivery.shipping.freightOrderItemUid,
                                  sharedData.order.items);
}

QList<OrderItem> OrderDeliveryState::itemsAfterChange() const
{
    const QList<const OrderItem*> lines = deliveryLinesAfterChange(*this);
    QList<OrderItem> out;
    out.reserve(lines.size());
    for (const OrderItem* l : lines)
        out.append(*l);
    return out;
}

// Joining lines are left out, since saveSteps covers them with its putOn flag. A line without a
// stored warehouse counts as changed once one is resolved for it, but a line for which none is
// resolved does not.
QList<OrderItem> OrderDeliveryState::itemsWithChangedWarehouse() const
{
    if (isStorePickup)
        return {};
    QList<OrderItem> out;
    for (const OrderItem* l : deliveryLinesAfterChange(*this)) {
        if (isJoining(*l))
            continue;
        const auto w = warehouseOfItem(*l);
        if (w && *w != l->warehouseUid.value_or(QString()))
            out.append(*l);
    }
    return out;
}

QList<ServiceProduct> OrderDeliveryState::serviceProductsToCreate() const
{
    if (isStorePickup)
        return {};
    QList<ServiceProduct> out;
    for (const ServiceProduct& s : formData.selectedServiceProducts)
        if (!sharedData.order.getOrderItemByServiceProduct(s))
            out.append(s);
    return out;
}

QList<OrderItem> OrderDeliveryState::serviceItemsToDelete() const
{
    if (isStorePickup)
        return {};
    return serviceItemsToDeleteAmong(formData.selectedServiceProducts, sharedData.order.items,
                                     deliveryLinesAfterChange(*this),
                                     [](const OrderItem* l) -> const OrderItem& { return *l; });
}

// A delivery that does not exist yet always counts as changed. Service products are stripped from
// both sides because saveSteps tracks them separately as servicesChanged.
bool OrderDeliveryState::hasChanged() const
{
    if (!delivery || !initialFormData)
        return true;
    return formData.withoutServiceProducts() != initialFormData->withoutServiceProducts();
}

bool OrderDeliveryState::isTouched() const
{
    if (!move.itemsToPutOn.isEmpty() || !move.itemsToTakeOff.isEmpty() || markedForDeletion
        || !itemsWithChangedWarehouse().isEmpty())
        return true;
    // hasChanged would answer true for every new delivery, so without this test an untouched new
    // tile would count as touched.
    return delivery ? hasChanged() : false;
}

// Taking off the last line deletes the delivery, but one that was already empty, with nothing
// taken off, stays unless it is marked for deletion.
bool OrderDeliveryState::willBeDeleted() const
{
    if (!delivery)
        return false;
    if (markedForDeletion)
        return true;
    return !move.itemsToTakeOff.isEmpty() && deliveryLinesAfterChange(*this).isEmpty();
}

bool OrderDeliveryState::setsCustomer() const
{
    return !isStorePickup && customer.has_value() && sharedData.order.customerUid.isEmpty();
}

bool OrderDeliveryState::hasAvailableTimeslots() const
{
    return availableTimeslots.data && !availableTimeslots.data->isEmpty();
}

bool OrderDeliveryState::hasProviderTimeslots() const
{
    return providerTimeslots.data && !providerTimeslots.data->isEmpty();
}

// Deletion is checked first so that an incomplete form cannot block it.
bool OrderDeliveryState::canSubmit() const
{
    if (willBeDeleted())
        return true;
    if (isStorePickup) {
        if (delivery && !hasChanged())
            return true;
        return formData.agreedPickupDate.has_value();
    }
    // An unselected tile with nothing joining may pass despite an incomplete form. hasChanged is
    // true without a delivery, so this applies to existing deliveries only.
    if (!isSelected && move.itemsToPutOn.isEmpty() && !useDeliveryOptionsLookup() && !hasChanged())
        return true;
    if (!formData.deliveryProviderMethodUid || !formData.address || deliveryLinesAfterChange(*this).isEmpty())
        return false;
    if (selectedItemsIsMixOfCentralAndNotCentralWarehouse() || hasNoWarehouseForDeliveryMethod()
        || hasTooManyWarehousesForDeliveryMethod() || isMissingWarehouse())
        return false;
    // A method with dynamic options also needs a freight product chosen.
    return !useDeliveryOptionsLookup() || formData.freightProductUid.has_value();
}

QList<OrderDeliverySaveStep> OrderDeliveryState::saveSteps() const
{
    SaveStepConditions c;
    c.servicesChanged = !serviceItemsToDelete().isEmpty() || !serviceProductsToCreate().isEmpty();
    c.warehousesChanged = !itemsWithChangedWarehouse().isEmpty();
    c.changed = hasChanged();
    c.putOn = !move.itemsToPutOn.isEmpty();
    c.takeOff = !move.itemsToTakeOff.isEmpty();
    c.isNew = !delivery.has_value();
    c.isStorePickup = isStorePickup;
    c.setsCustomer = setsCustomer();
    c.willBeDeleted = willBeDeleted();
    return saveStepsFor(c);
}

} // namespace tallyra
