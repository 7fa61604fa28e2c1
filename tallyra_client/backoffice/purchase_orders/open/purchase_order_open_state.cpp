/*
 * Works out what the open purchase order dialog may show and do from one immutable snapshot.
 * copyWith builds the next snapshot, carrying loaded data over and dropping operation outcomes
 * that aren't given again. The status and line rules reach the order through order() and status(),
 * which yield nothing until loading is complete, so those rules then answer false. The currency
 * fallback and the label printer check also consult the shared DeviceManager, so their answers can
 * change without a new state.
 */
#include "backoffice/purchase_orders/open/purchase_order_open_state.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "core/enums/order_enums.h"
#include "core/money/decimal.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

using Status = PurchaseOrderStatusENUM;

bool isOneOf(Status status, std::initializer_list<Status> statuses)
{
    return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
}

// Null while the device manager has no device info, so callers test the pointer first.
const DeviceInfo* openOrderDevice()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? &device.deviceInfo() : nullptr;
}

QString deviceCurrencyCode()
{
    const DeviceInfo* device = openOrderDevice();
    return device ? device->currencyCode() : QString();
}

// An absent value means keep, but a given empty value still replaces. Passing an empty string is
// therefore how a text field is cleared.
template <class T>
T keptOr(const std::optional<T>& given, const T& current)
{
    return given ? *given : current;
}

// Outcomes are not carried over: a completed save is idle again in the next copy unless the caller
// passes it once more. The listener depends on this to announce each outcome once.
template <class S>
S givenOrIdle(const std::optional<S>& given)
{
    return given ? *given : S::idle();
}

} // namespace

// Each entry holds a copy of its line, so later changes to the order don't reach it. Lines costing
// 500 and 700 give entries with unit costs 500 and 700, each with quantity 0, no serial numbers
// and no note.
ReceivementItemForms receivementItemFormsOf(const PurchaseOrder& order)
{
    ReceivementItemForms forms;
    for (const PurchaseOrderItem& line : order.items)
        forms.append({line, ReceivementItemForm{line.unitCost, 0, {}, {}}});
    return forms;
}

QString label(PurchaseOrderActiveActionENUM action, int confirmedReceivementsCount)
{
    const AppLocalizations& l10n = AppLocalizations::current();
    switch (action) {
    case PurchaseOrderActiveActionENUM::receive:
        if (confirmedReceivementsCount < 1)
            return l10n.receive();
        // With 2 confirmed receivements the button gets a second line that starts with "(2 " and
        // ends with the lower-cased label and a closing bracket. A count below 1 leaves just the
        // plain text.
        return l10n.receive() + u'\n' + u'(' + QString::number(confirmedReceivementsCount) + u' '
            + l10n.confirmedReceivementsButtonLabel().toLower() + u')';
    case PurchaseOrderActiveActionENUM::directReceive:
        return l10n.directReceive();
    case PurchaseOrderActiveActionENUM::sendToSupplier:
        return l10n.sendToSupplier();
    case PurchaseOrderActiveActionENUM::setAsReceived:
        return l10n.setAsReceived();
    }
    // Reached only for a value outside the enumerators. Leaving default out of the switch lets the
    // compiler warn when a new action has no label.
    return {};
}

PurchaseOrderOpenState PurchaseOrderOpenState::copyWith(PurchaseOrderOpenStateChange c) const
{
    // The copy starts from a default state rather than from this one. A field added to the struct
    // must also be assigned below, or every copy silently resets it.
    PurchaseOrderOpenState s;
    s.purchaseOrder = keptOr(c.purchaseOrder, purchaseOrder);
    s.supplier = keptOr(c.supplier, supplier);
    s.updateStatusState = givenOrIdle(c.updateStatusState);
    s.updateGeneralDataState = givenOrIdle(c.updateGeneralDataState);
    s.archiveOrderState = givenOrIdle(c.archiveOrderState);
    s.setToInTransitState = givenOrIdle(c.setToInTransitState);
    s.setToPartiallyReceivedState = givenOrIdle(c.setToPartiallyReceivedState);
    s.deleteOrderState = givenOrIdle(c.deleteOrderState);
    s.sendOrderToEmailState = givenOrIdle(c.sendOrderToEmailState);
    s.downloadOrderAsPdfState = givenOrIdle(c.downloadOrderAsPdfState);
    s.printOrderAsPdfState = givenOrIdle(c.printOrderAsPdfState);
    s.addItemState = givenOrIdle(c.addItemState);
    s.addPastedTableItemsState = givenOrIdle(c.addPastedTableItemsState);
    s.updateItemState = givenOrIdle(c.updateItemState);
    s.updateExpectedDeliveryDateOnAllItemsState = givenOrIdle(c.updateExpectedDeliveryDateOnAllItemsState);
    s.deleteItemState = givenOrIdle(c.deleteItemState);
    s.updateSupplierProductPurchasePriceState = givenOrIdle(c.updateSupplierProductPurchasePriceState);
    s.promptUpdateSupplierProductPurchasePriceState = givenOrIdle(c.promptUpdateSupplierProductPurchasePriceState);
    s.recalculateFreightCostState = givenOrIdle(c.recalculateFreightCostState);
    s.lastSetExpectedDeliveryDate =
        c.lastSetExpectedDeliveryDate ? c.lastSetExpectedDeliveryDate : lastSetExpectedDeliveryDate;
    s.addItemMayStillLandProductUid = keptOr(c.addItemMayStillLandProductUid, addItemMayStillLandProductUid);
    s.refreshPurchaseOrderState = givenOrIdle(c.refreshPurchaseOrderState);
    s.receivementItems = keptOr(c.receivementItems, receivementItems);
    s.warehouseUidToReceiveAt = keptOr(c.warehouseUidToReceiveAt, warehouseUidToReceiveAt);
    s.showDetailedAmounts = keptOr(c.showDetailedAmounts, showDetailedAmounts);
    s.confirmedReceivements = keptOr(c.confirmedReceivements, confirmedReceivements);
    s.itemSortingSetting = keptOr(c.itemSortingSetting, itemSortingSetting);
    return s;
}

// Data alone is not enough: while purchaseOrder is not complete this is null even if older data is
// still held, whereas the listener reads that data directly. The pointer leads into this state and
// must not outlive it.
const PurchaseOrder* PurchaseOrderOpenState::order() const
{
    return purchaseOrder.isComplete() && purchaseOrder.data ? &*purchaseOrder.data : nullptr;
}

// An empty optional compares unequal to every status, so rules written as status() == X are false
// without an order and need no check of their own.
std::optional<PurchaseOrderStatusENUM> PurchaseOrderOpenState::status() const
{
    const PurchaseOrder* o = order();
    return o ? std::optional(o->status) : std::nullopt;
}

bool PurchaseOrderOpenState::hasReceivedReceivements() const
{
    const PurchaseOrder* o = order();
    return o && std::any_of(o->items.begin(), o->items.end(), [](const PurchaseOrderItem& l) {
               return l.quantityReceived > 0;
           });
}

// For a partially received order this is the exact opposite of primaryActionIsReceive(): one line
// with quantityReceived of 1 is enough to switch from receive to continue.
bool PurchaseOrderOpenState::primaryActionIsContinue() const
{
    const auto st = status();
    if (st == Status::partiallyReceived)
        return hasReceivedReceivements();
    // order() can't be null here, since a status was found. A new order without lines has nothing
    // to continue with and ends up with the primary action none.
    if (st == Status::new_)
        return order()->hasItems();
    return false;
}

bool PurchaseOrderOpenState::primaryActionIsReceive() const
{
    const auto st = status();
    if (st == Status::partiallyReceived)
        return !hasReceivedReceivements();
    return st == Status::sentToSupplier || st == Status::inTransit;
}

PurchaseOrderPrimaryActionENUM PurchaseOrderOpenState::primaryAction() const
{
    if (primaryActionIsContinue())
        return PurchaseOrderPrimaryActionENUM::continue_;
    if (primaryActionIsReceive())
        return PurchaseOrderPrimaryActionENUM::receive;
    return PurchaseOrderPrimaryActionENUM::none;
}

// The choices behind the continue action. A partially received order can always receive more, but
// setting it as received is offered only once some quantity has come in.
QList<PurchaseOrderActiveActionENUM> PurchaseOrderOpenState::continueActions() const
{
    const auto st = status();
    if (st == Status::new_ && order()->hasItems())
        return {PurchaseOrderActiveActionENUM::sendToSupplier, PurchaseOrderActiveActionENUM::directReceive};
    if (st == Status::partiallyReceived) {
        QList<PurchaseOrderActiveActionENUM> actions{PurchaseOrderActiveActionENUM::receive};
        if (hasReceivedReceivements())
            actions.append(PurchaseOrderActiveActionENUM::setAsReceived);
        return actions;
    }
    return {};
}

// Confirmed receivements are enough by themselves, whatever the status and even before the order
// is loaded.
bool PurchaseOrderOpenState::canShowConfirmReceivement() const
{
    const auto st = status();
    return (st && isOneOf(*st, {Status::sentToSupplier, Status::inTransit, Status::partiallyReceived}))
        || hasConfirmedReceivements();
}

bool PurchaseOrderOpenState::hasNote() const { return order() && !order()->note.isEmpty(); }

bool PurchaseOrderOpenState::canSetPurchaseOrderToInTransit() const { return status() == Status::sentToSupplier; }

bool PurchaseOrderOpenState::canSetPurchaseOrderToPartiallyReceived() const { return status() == Status::received; }

// Also false while no order is loaded, so a false answer doesn't prove that the order is complete.
bool PurchaseOrderOpenState::purchaseOrderIsNotComplete() const
{
    const auto st = status();
    return st && !isOneOf(*st, {Status::received, Status::closed});
}

// A new order can be deleted whatever its lines hold. In any other status a single line with
// receivements blocks it, while an order without lines passes because none_of is true for an empty
// list.
bool PurchaseOrderOpenState::canDeletePurchaseOrder() const
{
    const PurchaseOrder* o = order();
    if (!o)
        return false;
    return o->status == Status::new_ || std::none_of(o->items.begin(), o->items.end(), [](const PurchaseOrderItem& l) {
               return l.hasReceivements();
           });
}

bool PurchaseOrderOpenState::canArchivePurchaseOrder() const
{
    const auto st = status();
    return st && isOneOf(*st, {Status::new_, Status::sentToSupplier});
}

bool PurchaseOrderOpenState::canCompletePurchaseOrder() const { return status() == Status::partiallyReceived; }

bool PurchaseOrderOpenState::canCreateRMA() const
{
    const auto st = status();
    return st && isOneOf(*st, {Status::partiallyReceived, Status::received});
}

// Borrows the status rule of canCreateRMA(), so changing which statuses allow an RMA also changes
// when labels can be printed.
bool PurchaseOrderOpenState::canPrintProductLabels() const
{
    const DeviceInfo* device = openOrderDevice();
    return canCreateRMA() && device && device->hasPrinterForAction(AvailablePrintActionENUM::product);
}

bool PurchaseOrderOpenState::canEditFreightCost() const
{
    const auto st = status();
    return st && !isOneOf(*st, {Status::received, Status::closed, Status::cancelledBySupplier});
}

// Applies the supplier's percentage to the line totals less the freight now on the order. Line
// totals of 11000 with freight 1000 leave a base of 10000, and a percentage of 1250 then gives
// 1250.
qint64 PurchaseOrderOpenState::freightCostCalculatedFromSupplierFreightPercentage() const
{
    const PurchaseOrder* o = order();
    if (!o || !supplier.data)
        return 0;
    qint64 lines = 0;
    for (const PurchaseOrderItem& l : o->items)
        lines += l.totalLinePrice;
    const Price base = Price::fromInt(lines - o->freight);
    // Hundredths of a percent as a fraction: 1250 is 0.125.
    exact::i128 scaled = exact::i128(supplier.data->freightPercentage);
    // The percentage already has four decimal places as a fraction, so only the remaining places
    // are added. If the scale were 6, 1250 would become 125000, again 0.125. The 128-bit type
    // leaves room for these multiplications.
    for (int i = 0; i < Decimal::scale - 4; ++i)
        scaled *= 10;
    return (base * Decimal::fromScaled(scaled)).asIntApiValue();
}

// canEditFreightCost() must come first: it is true only with a loaded order, which lets the last
// comparison dereference order(). A result equal to the current freight offers nothing to
// recalculate.
bool PurchaseOrderOpenState::canRecalculateFreightFromSupplierFreightPercentage() const
{
    return canEditFreightCost() && supplier.data && supplier.data->freightPercentage > 0
        && freightCostCalculatedFromSupplierFreightPercentage() != order()->freight;
}

// Lines of an ordinary order can always be edited. When the order belongs to an inter-store sales
// order, one reservation of the listed types locks its line, and a line without reservations stays
// editable.
bool PurchaseOrderOpenState::canEditItem(const PurchaseOrderItem& line) const
{
    const PurchaseOrder* o = order();
    if (!o)
        return false;
    if (!o->interStoreSalesOrder)
        return true;
    return std::none_of(line.reservations.begin(), line.reservations.end(), [](const OrderItemReservation& r) {
        return r.reservationType == SalesReservationTypeENUM::purchaseorder
            || r.reservationType == SalesReservationTypeENUM::purchaseOrderConfirmed
            || r.reservationType == SalesReservationTypeENUM::warehouse;
    });
}

bool PurchaseOrderOpenState::canDeleteItem(const PurchaseOrderItem& line) const
{
    const PurchaseOrder* o = order();
    return o && o->status != Status::closed && !line.hasReceivements();
}

// Sorts a copy, then regroups it so that components follow their package. Sorted as A, c2, P, c1,
// with c1 and c2 belonging to P and their sortOrder 1 and 2, the result is A, P, c1, c2. The work
// is repeated on each call and scans all lines for each top-level one, so callers in a loop should
// keep the result.
QList<PurchaseOrderItem> PurchaseOrderOpenState::items() const
{
    const PurchaseOrder* o = order();
    if (!o || o->items.isEmpty())
        return {};
    QList<PurchaseOrderItem> sorted = o->items;
    const auto byLowerCase = [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); };
    switch (itemSortingSetting) {
    case PurchaseOrderItemSortingSetting::manual:
        break;
    case PurchaseOrderItemSortingSetting::dateAdded:
        // Stable sorting keeps lines with equal keys in the order's own sequence, so they don't
        // jump about between calls.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return a.createdAt < b.createdAt; });
        break;
    case PurchaseOrderItemSortingSetting::productName:
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const auto& a, const auto& b) { return byLowerCase(a.productName, b.productName); });
        break;
    case PurchaseOrderItemSortingSetting::productSku:
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const auto& a, const auto& b) { return byLowerCase(a.productSku, b.productSku); });
        break;
    // The one descending setting: the largest quantity comes first.
    case PurchaseOrderItemSortingSetting::quantityOrdered:
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return a.quantityOrdered > b.quantityOrdered; });
        break;
    }

    QSet<QString> uids;
    for (const PurchaseOrderItem& l : sorted)
        uids.insert(l.purchaseOrderItemUid);
    // A parent counts only if its line is in this order. A component whose package is absent is
    // treated as a top-level line and so still appears.
    const auto parentOf = [&](const PurchaseOrderItem& l) -> std::optional<QString> {
        const auto parent = l.packageParentPurchaseOrderItemUid();
        return parent && uids.contains(*parent) ? parent : std::nullopt;
    };

    QList<PurchaseOrderItem> listed;
    QSet<QString> appended;
    for (const PurchaseOrderItem& line : sorted) {
        if (parentOf(line))
            continue;
        // Uids are taken to be unique within an order; a second line with the same uid is left
        // out.
        if (appended.contains(line.purchaseOrderItemUid))
            continue;
        listed.append(line);
        appended.insert(line.purchaseOrderItemUid);
        QList<PurchaseOrderItem> components;
        for (const PurchaseOrderItem& c : sorted)
            if (parentOf(c) == line.purchaseOrderItemUid)
                components.append(c);
        // Components follow their own sortOrder whatever setting is chosen, so the setting moves
        // whole packages and not the parts inside them.
        std::stable_sort(components.begin(), components.end(),
                         [](const auto& a, const auto& b) { return a.sortOrder < b.sortOrder; });
        for (const PurchaseOrderItem& c : components) {
            if (appended.contains(c.purchaseOrderItemUid))
                continue;
            listed.append(c);
            appended.insert(c.purchaseOrderItemUid);
        }
    }
    return listed;
}

// Entries are kept apart from the order, so a line added since they were built has none until
// receivementItems is replaced.
std::optional<ReceivementItemForm> PurchaseOrderOpenState::getReceivementItemForm(const QString& uid) const
{
    for (const auto& [line, form] : receivementItems)
        if (line.purchaseOrderItemUid == uid)
            return form;
    return std::nullopt;
}

// Follows the order's own line sequence, not the sorted and grouped one from items().
QList<LabelPrintProduct> PurchaseOrderOpenState::getLabelPrintDataFromItems() const
{
    QList<LabelPrintProduct> out;
    if (const PurchaseOrder* o = order())
        for (const PurchaseOrderItem& l : o->items)
            out.append(LabelPrintProduct::fromPurchaseOrderItem(l));
    return out;
}

std::optional<QString> PurchaseOrderOpenState::actionError() const
{
    // The first error in this sequence wins and hides the rest. Operations not named here, such as
    // pasted rows, the in-transit change and the freight recalculation, are reported by the
    // listener from their own states. An error that is present but empty is returned as well, and
    // the listener then shows no banner for it.
    for (const std::optional<QString>* e :
         {&updateStatusState.error, &updateGeneralDataState.error, &deleteOrderState.error, &archiveOrderState.error,
          &addItemState.error, &updateItemState.error, &updateExpectedDeliveryDateOnAllItemsState.error,
          &sendOrderToEmailState.error, &deleteItemState.error, &downloadOrderAsPdfState.error,
          &printOrderAsPdfState.error, &refreshPurchaseOrderState.error})
        if (*e)
            return **e;
    return std::nullopt;
}

QString PurchaseOrderOpenState::currencyCode() const
{
    const PurchaseOrder* o = order();
    if (o && !o->currency.code.isEmpty())
        return o->currency.code;
    return deviceCurrencyCode();
}

// True as well before the order is loaded or when it has no currency code, because currencyCode()
// then falls back to the very device code it is compared with.
bool PurchaseOrderOpenState::isCurrencyDefault() const { return currencyCode() == deviceCurrencyCode(); }

qint64 PurchaseOrderOpenState::currencyExchangeRate() const
{
    const PurchaseOrder* o = order();
    return o ? o->currency.exchangeRate : 1;
}

qint64 PurchaseOrderOpenState::supplierDisountRate() const
{
    const PurchaseOrder* o = order();
    return o ? o->discountRate : 0;
}

// Adds integer amounts, so nothing is rounded here, and gives 0 without an order. Freight is not
// added on top; the freight calculation above subtracts it from this same sum.
Price PurchaseOrderOpenState::totalCost() const
{
    qint64 sum = 0;
    if (const PurchaseOrder* o = order())
        for (const PurchaseOrderItem& l : o->items)
            sum += l.totalLinePrice;
    return Price::fromInt(sum);
}

// Sums the local amounts stored on the lines instead of converting totalCost(), so
// currencyExchangeRate() plays no part in the result.
Price PurchaseOrderOpenState::totalCostInDefaultCurrency() const
{
    qint64 sum = 0;
    if (const PurchaseOrder* o = order())
        for (const PurchaseOrderItem& l : o->items)
            sum += l.localCurrency.totalLinePrice;
    return Price::fromInt(sum);
}

} // namespace tallyra
