/*
 * Turns the sale state's order into the flat list of lines the sale shows, and answers questions
 * about those lines: what is selected, which actions are open, and which items may enter the item
 * flow. Building walks the order's items once, attaches add-ons, package components and notes
 * through the order links, and takes add-on counterparts on earlier orders from linkedOrders. The
 * result is cached per layout, packed or flat, and the selection methods read that cached list and
 * match it by line id against selectedOrderItemUids. Rights and flow checks work on the order
 * items themselves, mostly through their allowedActions, quantities and warehouse movement.
 */
#include <QSet>

#include "features/orders/order_additional_data.h"
#include "features/sale/sale_cubit/sale_state.h"
#include "l10n/app_localizations.h"

namespace tallyra {

// ---- OrderLine and its companions

bool OrderLine::isReordable() const
{
    // Add-ons and package components follow the line they belong to, and a line with a linkedOrder
    // comes from another order, so none of these has a place of its own to move to. Note lines are
    // not ruled out here.
    const bool addonLine =
        type == OrderLineType::insurance || type == OrderLineType::service || type == OrderLineType::freightService;
    return !addonLine && !isPackageComponent() && !linkedOrder;
}

// A note line carries the same orderItem as the line it annotates, so the uid alone would give
// both the same id. Prefixing the note text separates them; it also means that editing the note
// changes the id of its line.
QString OrderLine::uniqueId() const
{
    if (type == OrderLineType::note)
        return orderItem.note + orderItem.orderItemUid;
    return orderItem.orderItemUid;
}

// Linked orders are compared by presence and orderUid only, so two lines stay equal when other
// contents of the same linked order differ. The has_value comparison keeps a missing linked order
// apart from one whose uid is empty, since both give an empty string here.
bool OrderLine::operator==(const OrderLine& other) const
{
    const QString ownLinked = linkedOrder ? linkedOrder->orderUid : QString();
    const QString otherLinked = other.linkedOrder ? other.linkedOrder->orderUid : QString();
    return type == other.type && discount == other.discount && delivery == other.delivery
        && orderItem == other.orderItem && linkedOrder.has_value() == other.linkedOrder.has_value()
        && ownLinked == otherLinked;
}

bool ItemFlowSelection::mixesSaleAndReturn() const
{
    bool sale = false;
    bool ret = false;
    for (const OrderItem& item : allowed) {
        // Zero counts as a sale: quantities 0 and 2 are not mixed, while 0 and -1 are.
        if (item.quantityOrdered >= 0)
            sale = true;
        else
            ret = true;
    }
    return sale && ret;
}

QString deliveryNotAllowedReasonLabel(DeliveryNotAllowedReason reason, const QString& productName)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (reason) {
    case DeliveryNotAllowedReason::notDeliverable:
        return l.selectedItemsItemFlowNotAllowedNotDeliverable(productName);
    case DeliveryNotAllowedReason::freight:
        return l.selectedItemsItemFlowNotAllowedFreight(productName);
    case DeliveryNotAllowedReason::delivered:
        return l.selectedItemsItemFlowNotAllowedDelivered(productName);
    case DeliveryNotAllowedReason::received:
        return l.selectedItemsItemFlowNotAllowedReceived(productName);
    case DeliveryNotAllowedReason::credited:
        return l.selectedItemsItemFlowNotAllowedCredited(productName);
    }
    // Reached only for a value outside the listed cases; the caller then gets an empty text.
    return {};
}

QString deliveryNotAllowedReasonShortLabel(DeliveryNotAllowedReason reason)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (reason) {
    case DeliveryNotAllowedReason::notDeliverable:
        return l.itemFlowNotAllowedReasonNotDeliverable();
    case DeliveryNotAllowedReason::freight:
        return l.itemFlowNotAllowedReasonFreight();
    case DeliveryNotAllowedReason::delivered:
        return l.itemFlowNotAllowedReasonDelivered();
    case DeliveryNotAllowedReason::received:
        return l.itemFlowNotAllowedReasonReceived();
    case DeliveryNotAllowedReason::credited:
        return l.itemFlowNotAllowedReasonCredited();
    }
    return {};
}

QString selectedOrderItemActionLabel(SelectedOrderItemActionENUM action)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (action) {
    case SelectedOrderItemActionENUM::partialPay:
        return l.partialPayment();
    case SelectedOrderItemActionENUM::delivery:
        return l.itemFlow();
    case SelectedOrderItemActionENUM::remove:
        return l.remove();
    }
    return {};
}

// ---- Building the displayed lines

namespace {

// Compares the item uid alone and ignores the link's orderUid, so it relies on item uids not
// repeating between orders. The builder uses the answer to decide whether an add-on is placed
// under its parent here or shown through an earlier order.
bool saleLinkIsOnOrder(const Order& order, const OrderLinkType& link)
{
    for (const OrderItem& item : order.items) {
        if (item.orderItemUid == link.orderItemUid)
            return true;
    }
    return false;
}

bool saleItemHasLink(const OrderItem& item, OrderLinkTypeResponseENUM type)
{
    for (const OrderLinkType& link : item.orderLinks) {
        if (link.type == type)
            return true;
    }
    return false;
}

// The items of the order that the links of the type point to, in the order's sequence.
QList<OrderItem> saleLinkTargets(const Order& order, const OrderItem& item, OrderLinkTypeResponseENUM type)
{
    // Collecting the uids first makes the result follow the order's sequence rather than that of
    // the links. Two links to one item yield it once, and links to items outside this order drop
    // out.
    QSet<QString> targets;
    for (const OrderLinkType& link : item.orderLinks) {
        if (link.type == type)
            targets.insert(link.orderItemUid);
    }
    QList<OrderItem> out;
    if (targets.isEmpty())
        return out;
    for (const OrderItem& candidate : order.items) {
        if (targets.contains(candidate.orderItemUid))
            out.append(candidate);
    }
    return out;
}

OrderLine saleNoteLine(const OrderItem& item, const std::optional<Order>& linkedOrder = std::nullopt)
{
    OrderLine line;
    line.type = OrderLineType::note;
    line.orderItem = item;
    line.linkedOrder = linkedOrder;
    return line;
}

void appendSaleNoteLine(QList<OrderLine>& lines, const OrderItem& item,
                        const std::optional<Order>& linkedOrder = std::nullopt)
{
    if (!item.note.isEmpty())
        lines.append(saleNoteLine(item, linkedOrder));
}

} // namespace

// With trimmed set, a uid that is empty or only whitespace means no delivery and skips the lookup.
// The uid is passed on to getDelivery as it stands in either mode, not trimmed.
std::optional<OrderDeliveryWithDetails> SaleState::deliveryOfLine(const QString& deliveryUid, bool trimmed) const
{
    if (trimmed && deliveryUid.trimmed().isEmpty())
        return std::nullopt;
    return getDelivery(deliveryUid);
}

// Emits each group in a fixed sequence: the product, its components, its insurance, its services,
// add-ons from earlier orders, freight, and last the product's note. Items that belong to another
// item are skipped in the outer loop, because the pass over their parent adds them. Without order
// data the list is empty.
QList<OrderLine> SaleState::buildOrderLines(bool packed) const
{
    QList<OrderLine> lines;
    if (!order.data)
        return lines;
    const Order& o = *order.data;
    QSet<QString> seenLinked; // "orderUid/orderItemUid" of earlier-order lines already shown

    auto lineOf = [&](OrderLineType type, const OrderItem& item, std::optional<OrderDeliveryWithDetails> delivery,
                      std::optional<OrderDiscount> discount) {
        OrderLine line;
        line.type = type;
        line.orderItem = item;
        line.delivery = std::move(delivery);
        line.discount = std::move(discount);
        return line;
    };
    auto addonTypeOf = [](const OrderItem& item) {
        // The add-on itself carries a link of type insurance, while the product it covers carries
        // one of type insured. Anything without the former is treated as a service.
        return saleItemHasLink(item, OrderLinkTypeResponseENUM::insurance) ? OrderLineType::insurance
                                                                           : OrderLineType::service;
    };

    for (const OrderItem& item : o.items) {
        if (const std::optional<OrderLinkType> parent = item.addonParentLink()) {
            // The parent is an item of this order, so its own pass adds this add-on; adding it
            // here too would show it twice.
            if (saleLinkIsOnOrder(o, *parent))
                continue;
            const Order* linkedOrder = findLinkedOrder(linkedOrders, *parent);
            const OrderItem* linkedItem = findLinkedOrderItem(linkedOrders, *parent);
            // The earlier order or its item is not in linkedOrders, so there is no parent line to
            // group under. The add-on is shown by itself with its own discount, so that it does
            // not vanish from the sale.
            if (!linkedItem || !linkedOrder) {
                lines.append(lineOf(addonTypeOf(item), item, deliveryOfLine(item.deliveryUid, false),
                                    o.getOrderItemDiscount(item.orderItemUid)));
                appendSaleNoteLine(lines, item);
                continue;
            }
            const QString seenKey = linkedOrder->orderUid + QLatin1Char('/') + linkedItem->orderItemUid;
            // The first add-on that points to an earlier line emits the whole group. If an
            // insurance and a service both belong to earlier item A, the insurance adds A and both
            // add-ons, and the service then stops here.
            if (seenLinked.contains(seenKey))
                continue;
            seenLinked.insert(seenKey);

            OrderLine earlier = lineOf(OrderLineType::product, *linkedItem, std::nullopt, std::nullopt);
            // Marks the line as belonging to an earlier order, which locks its price, discount and
            // quantity and keeps it from being reordered.
            earlier.linkedOrder = *linkedOrder;
            lines.append(earlier);
            // Every add-on of this order for that earlier line: insurances first, then the others.
            for (const bool insurances : {true, false}) {
                for (const OrderItem& addon : o.items) {
                    const std::optional<OrderLinkType> addonParent = addon.addonParentLink();
                    // Both the order uid and the item uid have to match, the same pair that forms
                    // seenKey, so the group holds exactly the add-ons that the seen check will
                    // later skip.
                    if (!addonParent || addonParent->orderUid != linkedOrder->orderUid
                        || addonParent->orderItemUid != linkedItem->orderItemUid)
                        continue;
                    if (saleItemHasLink(addon, OrderLinkTypeResponseENUM::insurance) != insurances)
                        continue;
                    lines.append(lineOf(addonTypeOf(addon), addon, deliveryOfLine(addon.deliveryUid, false),
                                        o.getOrderItemDiscount(addon.orderItemUid)));
                    appendSaleNoteLine(lines, addon);
                }
            }
            appendSaleNoteLine(lines, *linkedItem, *linkedOrder);
            continue;
        }
        // Components come in through their package's packageComponent links and freight through
        // hasFreightService links, both further down.
        if (item.isPackageComponent() || item.isFreightService())
            continue;

        // Also passed to the insurance, service and freight lines of this product, whereas
        // components look up a discount of their own.
        const std::optional<OrderDiscount> mainDiscount = o.getOrderItemDiscount(item.orderItemUid);
        OrderLine main = lineOf(OrderLineType::product, item, deliveryOfLine(item.deliveryUid, true), mainDiscount);
        // The list stores copies, so the packed layout has to wait until the components are filled
        // in. A package P with C1 and C2 gives P, C1, C2 when flat, and a single P holding both
        // when packed.
        if (!packed)
            lines.append(main);

        QList<OrderLine> components;
        for (const OrderItem& component : saleLinkTargets(o, item, OrderLinkTypeResponseENUM::packageComponent)) {
            components.append(lineOf(OrderLineType::product, component, deliveryOfLine(component.deliveryUid, true),
                                     o.getOrderItemDiscount(component.orderItemUid)));
        }
        if (packed) {
            main.components = components;
            lines.append(main);
        } else {
            lines.append(components);
        }

        for (const OrderLinkType& link : item.addonChildLinks()) {
            // Links that lead to another order are passed over here and picked up by the loop over
            // earlier-order add-ons below.
            if (link.type != OrderLinkTypeResponseENUM::insured || !saleLinkIsOnOrder(o, link))
                continue;
            if (std::optional<OrderItem> insurance = getOrderItem(link.orderItemUid))
                lines.append(lineOf(OrderLineType::insurance, *insurance, deliveryOfLine(insurance->deliveryUid, false),
                                    mainDiscount));
            // Only the first insurance link that lands on this order is used, so a product gets at
            // most one insurance line of its own.
            break;
        }

        for (const OrderItem& service : saleLinkTargets(o, item, OrderLinkTypeResponseENUM::hasService)) {
            lines.append(
                lineOf(OrderLineType::service, service, deliveryOfLine(service.deliveryUid, false), mainDiscount));
        }

        // Add-ons sold on other orders for this product, insurances before services. They are the
        // reverse of the case at the top of the loop, where the add-on is on this order and the
        // product is not.
        for (const OrderLinkTypeResponseENUM type :
             {OrderLinkTypeResponseENUM::insured, OrderLinkTypeResponseENUM::hasService}) {
            for (const OrderLinkType& link : item.orderLinks) {
                if (link.type != type || saleLinkIsOnOrder(o, link))
                    continue;
                const Order* linkedOrder = findLinkedOrder(linkedOrders, link);
                const OrderItem* linkedItem = findLinkedOrderItem(linkedOrders, link);
                // An add-on that is fully credited no longer counts: 2 ordered and 2 credited is
                // left out, 2 ordered and 1 credited is still shown. One that cannot be found in
                // linkedOrders is left out as well.
                if (!linkedOrder || !linkedItem || linkedItem->quantityOrdered == linkedItem->quantityCredited)
                    continue;
                // The discount is read from the earlier order, since that is where the add-on was
                // sold; no delivery is attached.
                OrderLine earlier = lineOf(
                    type == OrderLinkTypeResponseENUM::insured ? OrderLineType::insurance : OrderLineType::service,
                    *linkedItem, std::nullopt, linkedOrder->getOrderItemDiscount(linkedItem->orderItemUid));
                earlier.linkedOrder = *linkedOrder;
                lines.append(earlier);
                appendSaleNoteLine(lines, *linkedItem, *linkedOrder);
            }
        }

        for (const OrderItem& freight : saleLinkTargets(o, item, OrderLinkTypeResponseENUM::hasFreightService)) {
            lines.append(lineOf(OrderLineType::freightService, freight, deliveryOfLine(freight.deliveryUid, false),
                                mainDiscount));
            appendSaleNoteLine(lines, freight);
        }

        appendSaleNoteLine(lines, item);
    }
    return lines;
}

// Builds a layout on first use and returns a reference into the cache, so the reference lasts only
// as long as that slot is left alone. A filled slot is not compared with the current order or
// linkedOrders, so a state in which these change needs its cache emptied.
const QList<OrderLine>& SaleState::getOrderLines(bool packComponentsInsideParent) const
{
    std::optional<QList<OrderLine>>& slot = packComponentsInsideParent ? m_linesCache.packed : m_linesCache.flat;
    if (!slot)
        slot = buildOrderLines(packComponentsInsideParent);
    return *slot;
}

// ---- Lines and selection

std::optional<OrderLine> SaleState::getOwnInsuranceLine(const OrderItem& item) const
{
    // Lines with a linkedOrder are skipped, so an insurance sold on an earlier order is not
    // reported as the item's own.
    for (const OrderLine& line : getOrderLines()) {
        if (line.linkedOrder)
            continue;
        const std::optional<OrderLinkType> link = line.orderItem.insuredLink();
        if (link && link->orderItemUid == item.orderItemUid)
            return line;
    }
    return std::nullopt;
}

QList<QString> SaleState::selectableOrderLineUids() const
{
    QList<QString> out;
    for (const OrderLine& line : getOrderLines()) {
        if (line.isSelectable())
            out.append(line.uniqueId());
    }
    return out;
}

bool SaleState::isOrderLineSelected(const OrderLine& line) const
{
    return selectedOrderItemUids.contains(line.uniqueId());
}

// Also true when there is no selectable line at all, which callers have to rule out where it
// matters.
bool SaleState::areAllOrderLinesSelected() const
{
    for (const QString& uid : selectableOrderLineUids()) {
        if (!selectedOrderItemUids.contains(uid))
            return false;
    }
    return true;
}

// Three states, as for a header checkbox: false for no selection, true for all, and nullopt for a
// part. The empty check comes first because areAllOrderLinesSelected is true for a sale without
// selectable lines.
std::optional<bool> SaleState::allOrderLinesSelectedState() const
{
    if (selectedOrderItemUids.isEmpty())
        return false;
    if (areAllOrderLinesSelected())
        return true;
    return std::nullopt;
}

bool SaleState::hasSelectedAllOrderLinesSince(const SaleState& previous) const
{
    // The selection must have grown, so that removing the last unselected line does not count.
    // With A and B selected out of A, B, C, deleting C leaves everything selected but the size
    // stays at 2, giving false; selecting C raises it to 3, giving true. A sale with a single
    // selectable line never qualifies.
    return selectableOrderLineUids().size() >= 2 && !previous.areAllOrderLinesSelected() && areAllOrderLinesSelected()
        && selectedOrderItemUids.size() > previous.selectedOrderItemUids.size();
}

QList<OrderItem> SaleState::selectedOrderItems() const
{
    QList<OrderItem> out;
    if (!order.data)
        return out;
    for (const QString& uid : selectedOrderItemUids) {
        // Selected ids that resolve to no order item are dropped, so the result can be shorter
        // than the selection and even empty while something is selected.
        if (std::optional<OrderItem> item = getOrderItem(uid))
            out.append(*item);
    }
    return out;
}

QList<SelectedOrderItemActionENUM> SaleState::selectedOrderItemActions() const
{
    // The sequence matters: firstEnabledSelectedOrderItemAction takes the first one that is not
    // disabled, so delivery wins over partial payment, and removal comes last.
    return {SelectedOrderItemActionENUM::delivery, SelectedOrderItemActionENUM::partialPay,
            SelectedOrderItemActionENUM::remove};
}

bool SaleState::isSelectedOrderItemActionDisabled(SelectedOrderItemActionENUM action) const
{
    switch (action) {
    case SelectedOrderItemActionENUM::remove:
        return !areAllSelectedItemsDeletable();
    case SelectedOrderItemActionENUM::delivery:
        return !selectedItemFlowSelection().isAllowed();
    case SelectedOrderItemActionENUM::partialPay:
        // One item that is not payable blocks the action for the whole selection. With no items
        // the loop finds no obstacle and the action counts as enabled.
        for (const OrderItem& item : selectedOrderItems()) {
            if (!item.isPayableAllowed())
                return true;
        }
        return false;
    }
    return true;
}

bool SaleState::isAnySelectedOrderItemActionEnabled() const
{
    // The selection check is needed because partial payment reports itself enabled for an empty
    // selection.
    return isAnyOrderItemSelected() && firstEnabledSelectedOrderItemAction().has_value();
}

std::optional<SelectedOrderItemActionENUM> SaleState::firstEnabledSelectedOrderItemAction() const
{
    for (const SelectedOrderItemActionENUM action : selectedOrderItemActions()) {
        if (!isSelectedOrderItemActionDisabled(action))
            return action;
    }
    return std::nullopt;
}

// Freight is refused even when the item's allowed actions include deletion.
bool SaleState::orderItemCanDelete(const OrderItem& item) const
{
    return item.allowedActions.contains(AllowedActionENUM::delete_) && !orderItemIsFreight(item);
}

bool SaleState::areAllSelectedItemsDeletable() const
{
    if (!isAnyOrderItemSelected())
        return false;
    for (const OrderItem& item : selectedOrderItems()) {
        // A component cannot be removed apart from its package, so one selected component disables
        // removal for the whole selection. selectedDeletableOrderItems applies the same two tests
        // but filters instead of refusing.
        if (!orderItemCanDelete(item) || item.isPackageComponent())
            return false;
    }
    return true;
}

QList<OrderItem> SaleState::selectedDeletableOrderItems() const
{
    QList<OrderItem> out;
    for (const OrderItem& item : selectedOrderItems()) {
        if (orderItemCanDelete(item) && !item.isPackageComponent())
            out.append(item);
    }
    return out;
}

// ---- Rights of one line

bool SaleState::orderLineCanEditPrice(const OrderLine& line) const
{
    // A line from an earlier order is shown for context only, so its price stays fixed whatever
    // its allowed actions say. The discount follows the same rule.
    return !line.linkedOrder && line.orderItem.allowedActions.contains(AllowedActionENUM::priceSale);
}

bool SaleState::orderLineCanEditDiscount(const OrderLine& line) const
{
    return !line.linkedOrder && line.orderItem.allowedActions.contains(AllowedActionENUM::discount);
}

bool SaleState::orderLineQuantityLimitedToOne(const OrderLine& line) const
{
    return !line.orderItem.isQuantitySoldAllowed();
}

bool SaleState::orderLineCanIncreaseQuantity(const OrderLine& line) const
{
    // Together with orderLineCanDecreaseQuantity this keeps a limited item between -1 and 1: at 1
    // it can only go down, at -1 only up, and at 0 both ways. Items without the limit are not
    // bounded here.
    return !(orderLineQuantityLimitedToOne(line) && line.orderItem.quantityOrderedDisplayableDecimal() >= 1);
}

bool SaleState::orderLineCanDecreaseQuantity(const OrderLine& line) const
{
    return !(orderLineQuantityLimitedToOne(line) && line.orderItem.quantityOrderedDisplayableDecimal() <= -1);
}

bool SaleState::orderLineCanEditQuantity(const OrderLine& line) const
{
    const OrderItem& item = line.orderItem;
    // The insured and insurance links lock both sides of an insurance, the product and the cover,
    // so their quantities cannot drift apart. A payment-only reservation is locked only if the
    // item also disallows a sold quantity.
    if (line.linkedOrder || item.productType == ProductTypeENUM::tallyragiftcard
        || item.productType == ProductTypeENUM::payexGiftcard
        || saleItemHasLink(item, OrderLinkTypeResponseENUM::insured)
        || saleItemHasLink(item, OrderLinkTypeResponseENUM::insurance) || line.type == OrderLineType::note
        || line.isPackageComponent()
        || (item.reservationType == SalesReservationTypeENUM::paymentOnly && !item.isQuantitySoldAllowed()))
        return false;
    // An item that already has a receipt uid keeps its quantity.
    return !orderItemIsFreight(item) && item.orderReceiptUid.isEmpty();
}

// ---- Item flow

std::optional<DeliveryNotAllowedReason> SaleState::deliveryNotAllowedReasonOf(const OrderItem& item) const
{
    // The tests run from most to least specific reason and the first match is the one the user
    // sees. A fully credited item that is also not deliverable is therefore reported as credited.
    if (orderItemIsFreight(item))
        return DeliveryNotAllowedReason::freight;
    // The zero test keeps an item with 0 ordered and 0 credited from passing as credited; 3 and 3
    // does, 3 and 1 goes on to the next tests.
    if (item.quantityOrdered != 0 && item.quantityOrdered == item.quantityCredited)
        return DeliveryNotAllowedReason::credited;
    if (!item.isDeliverable())
        return DeliveryNotAllowedReason::notDeliverable;
    const OrderItemWarehouseTransaction movement = item.warehouseTransaction();
    // A partial movement counts as moved, so an item delivered in part is refused just like one
    // delivered in full.
    const bool moved = movement == OrderItemWarehouseTransaction::delivered
        || movement == OrderItemWarehouseTransaction::deliverPartial
        || movement == OrderItemWarehouseTransaction::received
        || movement == OrderItemWarehouseTransaction::receivePartial;
    // An item without a recorded movement is also refused if it has no reservation type and sits
    // on a collected delivery. The sign picks the wording: a negative quantity is a return and so
    // was received, otherwise it was delivered.
    if (moved || (!isAny(item.reservationType) && isOnCollectedDelivery(item)))
        return item.quantityOrdered < 0 ? DeliveryNotAllowedReason::received : DeliveryNotAllowedReason::delivered;
    return std::nullopt;
}

ItemFlowSelection SaleState::itemFlowSelectionOf(const QList<OrderItem>& items) const
{
    QList<OrderItem> expanded;
    QSet<QString> seen;
    // Selecting a package together with one of its components would bring that component in twice;
    // the first occurrence wins and sets the position.
    auto keep = [&](const OrderItem& item) {
        if (seen.contains(item.orderItemUid))
            return;
        seen.insert(item.orderItemUid);
        expanded.append(item);
    };
    for (const OrderItem& item : items) {
        const bool package =
            item.productType == ProductTypeENUM::packageFixed || item.productType == ProductTypeENUM::packageDynamic;
        // A package is replaced by its components and appears in neither result list itself. If
        // order data is absent or no component is linked, it contributes nothing.
        if (package && order.data) {
            for (const OrderItem& component :
                 saleLinkTargets(*order.data, item, OrderLinkTypeResponseENUM::packageComponent))
                keep(component);
        } else if (!package) {
            keep(item);
        }
    }
    ItemFlowSelection selection;
    for (const OrderItem& item : expanded) {
        // Each remaining item lands in exactly one of the two lists, and the refused ones keep
        // their reason for the labels.
        if (const std::optional<DeliveryNotAllowedReason> reason = deliveryNotAllowedReasonOf(item))
            selection.notAllowed.append({item, *reason});
        else
            selection.allowed.append(item);
    }
    return selection;
}

// ---- Customer information a line needs

QList<MissingCustomerInfo> SaleState::getMissingCustomerInfo(const QList<OrderItem>& items) const
{
    QList<MissingCustomerInfo> out;
    if (!order.data)
        return out;
    const OrderAddress& address = order.data->customerAddress;
    // A selected customer replaces the order's address completely: if the customer has no email,
    // it counts as missing even when the address holds one.
    const bool missingEmail =
        selectedCustomer ? selectedCustomer->email.isEmpty() : address.email.value_or(QString()).isEmpty();
    const bool missingMobile = selectedCustomer ? selectedCustomer->mobile.isEmpty() : address.mobile.isEmpty();
    const bool missingPostalCode =
        selectedCustomer ? selectedCustomer->postalCode.isEmpty() : address.postalCode.isEmpty();
    auto add = [&](MissingCustomerInfo info) {
        if (!out.contains(info))
            out.append(info);
    };
    for (const OrderItem& item : items) {
        const QList<AllowedActionENUM>& actions = item.allowedActions;
        // Depends on a customer being selected, not on the address, and does not stop the finer
        // checks. Without a customer, an item that requires both a customer and an email gives all
        // and email if the address has no email either.
        if (!selectedCustomer && actions.contains(AllowedActionENUM::customerRequired))
            add(MissingCustomerInfo::all);
        if (missingEmail && actions.contains(AllowedActionENUM::customerEmailRequired))
            add(MissingCustomerInfo::email);
        if (missingMobile && actions.contains(AllowedActionENUM::customerMobileRequired))
            add(MissingCustomerInfo::phone);
        if (missingPostalCode && actions.contains(AllowedActionENUM::deliveryPostalAddressRequired))
            add(MissingCustomerInfo::address);
    }
    return out;
}

bool SaleState::isRefundPrePaymentEnabled() const
{
    // Tests the resolved items rather than the selected ids, so ids that match no order item do
    // not block the refund.
    return hasRefundablePrePayments() && selectedOrderItems().isEmpty();
}

bool SaleState::isAddPrePaymentEnabled() const
{
    // A grand total below 1, including zero and the negative total of a return, offers no
    // prepayment. The order data test comes first because the total is read through it.
    return order.data && order.data->orderTotals.grandTotal >= 1 && selectedOrderItems().isEmpty();
}

} // namespace tallyra
