/*
 * Pure decisions about the parts of a case, plus one stateful piece, the sender that adds units
 * one by one. The line rules all rest on serviceOrderItemIsBilled, so a change there moves
 * removing, price, quantity and serial edits together. The sender keeps its callbacks and the
 * remembered price in one shared state, which each unit's coroutine reads and may update. The
 * warehouse rules run in sequence: the pickable list is built first, and the preselection is then
 * checked against that list.
 */
#include "service/service_order_case/rules/service_order_part_rules.h"

#include <QSet>
#include <algorithm>
#include <memory>

#include "data/repository/exceptions.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

// The first reason with the code wins. The pointer points into the caller's list, so it may be
// used only while that list lives unchanged; null means no reason has the code.
const DeviceReason* partRulesReasonOf(const QString& code, const QList<DeviceReason>& reasons)
{
    for (const DeviceReason& reason : reasons)
        if (reason.code == code)
            return &reason;
    return nullptr;
}

// Both uids must match on the same entry: a warehouse listed under another store does not count
// for this one.
bool partRulesPickableInStore(const QList<WarehouseAccess>& pickable, const QString& warehouseUid,
                              const QString& storeUid)
{
    return std::any_of(pickable.begin(), pickable.end(), [&](const WarehouseAccess& w) {
        return w.warehouseUid == warehouseUid && w.storeUid == storeUid;
    });
}

// Shared by every unit sent through one sender. rememberedPrice stays empty until a price question
// has ended with a price.
struct PartUnitSenderState {
    ServiceOrderPartPriceQuestion askPrice;
    bool isWarehouseRequired = false;
    ServiceOrderPartAdd onPartAdded;
    ServiceOrderPartPrice onPartPriced;
    std::optional<qint64> rememberedPrice;
};

// Wraps the priced send so that the price which really went through is noted in succeeded,
// whatever the question later answers. Parameters are taken by value because the coroutine can
// outlive the call that started it.
QCoro::Task<ServiceOrderPartAddOutcome> partUnitSendPriced(std::shared_ptr<PartUnitSenderState> state,
                                                           std::shared_ptr<std::optional<qint64>> succeeded,
                                                           ServiceOrderPartDraft part, QString serviceOrderItemUid,
                                                           qint64 price)
{
    auto send = state->onPartPriced(part, serviceOrderItemUid, price);
    ServiceOrderPartAddOutcome outcome = co_await std::move(send);
    // A failed try leaves the note as it was, so the user can be asked again with another price.
    if (outcome.kind == ServiceOrderPartAddENUM::added)
        *succeeded = price;
    co_return outcome;
}

// Sends one unit: first the warehouse check, then a plain add, and only when that add answers
// priceRequired the price question. The result is added, refused with a text to show, or stopped
// when the user gives no price.
QCoro::Task<ServiceOrderPartUnitResult> partUnitSend(std::shared_ptr<PartUnitSenderState> state,
                                                     ServiceOrderPartDraft part)
{
    // A part from the supplier needs no warehouse, and neither does any part when the sender was
    // built without the requirement.
    if (state->isWarehouseRequired && part.warehouseUid.isEmpty() && !part.fromSupplier)
        co_return ServiceOrderPartUnitRefused{AppLocalizations::current().selectWarehouse()};
    // Replaces whatever price the draft carries. After a first unit went through at 4500, the
    // second is sent with 4500 straight away.
    if (state->rememberedPrice)
        part = part.withPrice(*state->rememberedPrice);

    auto add = state->onPartAdded(part);
    const ServiceOrderPartAddOutcome outcome = co_await std::move(add);
    switch (outcome.kind) {
    case ServiceOrderPartAddENUM::added:
        co_return ServiceOrderPartUnitAdded{};
    case ServiceOrderPartAddENUM::notAdded:
        // A missing or empty message falls back to the general error text, so a refusal is not
        // shown blank.
        co_return ServiceOrderPartUnitRefused{outcome.message && !outcome.message->isEmpty()
                                                  ? *outcome.message
                                                  : AppLocalizations::current().somethingWentWrong()};
    // Leaves the switch for the price question below; the other two outcomes have already
    // returned.
    case ServiceOrderPartAddENUM::priceRequired:
        break;
    }

    // Lives on the heap because the send function and its coroutines write to it while this
    // coroutine is suspended in the question.
    auto succeeded = std::make_shared<std::optional<qint64>>();
    // The function holds its own copies of the part and of the line uid the refused add came back
    // with, so every try prices that same line.
    ServiceOrderPartPricedSend sendPricedLine = [state, succeeded, part,
                                                 uid = outcome.serviceOrderItemUid](qint64 price) {
        return partUnitSendPriced(state, succeeded, part, uid, price);
    };
    auto ask = state->askPrice(std::move(sendPricedLine));
    const std::optional<qint64> answered = co_await std::move(ask);
    // Giving up leaves the remembered price unset, so a later unit sent without a price can lead
    // to the question again.
    if (!answered)
        co_return ServiceOrderPartUnitStopped{};
    // The price noted by the successful send goes before the answered one. The answer is used only
    // when no send was noted.
    state->rememberedPrice = succeeded->has_value() ? **succeeded : *answered;
    co_return ServiceOrderPartUnitAdded{};
}

} // namespace

bool serviceOrderItemIsBilled(const ServiceOrderItem& line, const std::optional<QList<Order>>& salesOrders)
{
    if (line.salesOrderUid.isEmpty())
        return false;
    // With the sales orders unread, billing cannot be ruled out, so the line counts as billed and
    // its edits stay locked.
    if (!salesOrders)
        return true;
    return std::any_of(salesOrders->begin(), salesOrders->end(), [&](const Order& order) {
        return order.orderUid == line.salesOrderUid && order.orderState != OrderOrderStateENUM::canceled;
    });
}

bool serviceOrderItemCanRemove(const ServiceOrderItem& line, const std::optional<QList<Order>>& salesOrders)
{
    return !serviceOrderItemIsBilled(line, salesOrders);
}

// A line from the supplier keeps its price, and so does a line without priceOverride, even when it
// is not billed.
bool serviceOrderItemCanChangePrice(const ServiceOrderItem& line, const std::optional<QList<Order>>& salesOrders)
{
    return !serviceOrderItemIsBilled(line, salesOrders) && !line.fromSupplier && line.priceOverride;
}

// A line holds a single serial number, so its quantity stays fixed as long as it has one.
bool serviceOrderItemCanChangeQuantity(const ServiceOrderItem& line, const std::optional<QList<Order>>& salesOrders)
{
    return !serviceOrderItemIsBilled(line, salesOrders) && !serviceOrderItemHasSerial(line);
}

bool serviceOrderItemHasSerial(const ServiceOrderItem& line) { return !line.serialNumber.isEmpty(); }

bool serviceOrderItemCanChangeRemovedSerial(const ServiceOrderItem& line,
                                            const std::optional<QList<Order>>& salesOrders)
{
    return serviceOrderItemHasSerial(line) && !serviceOrderItemIsBilled(line, salesOrders);
}

bool serviceOrderItemCanReplaceFittedSerial(const ServiceOrderItem& line,
                                            const std::optional<QList<Order>>& salesOrders)
{
    return serviceOrderItemHasSerial(line) && serviceOrderItemCanRemove(line, salesOrders);
}

QList<QString> serviceOrderItemSerials(const QList<ServiceOrderItem>& lines)
{
    QList<QString> serials;
    for (const ServiceOrderItem& line : lines)
        if (serviceOrderItemHasSerial(line))
            serials.append(line.serialNumber);
    return serials;
}

// Compares the edit with the line field by field and sets only what differs. For a line at 5000
// without a discount, a reduction to 4500 with a reason and the reference " A7 " gives price 4500,
// that reason and "A7"; the quantity stays unset.
std::optional<ServiceOrderItemUpdate> serviceOrderPartUpdate(const ServiceOrderItem& line,
                                                             const ServiceOrderPartEdit& edit)
{
    ServiceOrderItemUpdate update;
    if (edit.quantity && *edit.quantity != line.quantity)
        update.quantity = edit.quantity;
    if (edit.unitPrice && *edit.unitPrice != line.price)
        update.price = edit.unitPrice;
    if (edit.removedSerialNumber) {
        // Trimmed before comparing, so added spaces alone are no change. An empty text is a change
        // when the line has a removed serial, and clears it.
        const QString removed = edit.removedSerialNumber->trimmed();
        if (removed != line.removedSerialNumber)
            update.removedSerialNumber = removed;
    }
    if (edit.unitPrice) {
        // A reason or a reference alone is enough to count as a discount that may have to be
        // cleared.
        const bool hadDiscount = !line.discountReasonCode.isEmpty() || !line.discountReference.isEmpty();
        // Reached with an unchanged price too, so a reason or reference can be corrected without
        // touching the price.
        if (edit.isReduction && !edit.discountReasonCode.isEmpty()) {
            if (edit.discountReasonCode != line.discountReasonCode)
                update.discountReasonCode = edit.discountReasonCode;
            const QString reference = edit.discountReference.trimmed();
            if (reference != line.discountReference)
                update.discountReference = reference;
        } else if ((edit.isReduction || update.price) && hadDiscount) {
            update.discountReasonCode = QString();
            update.discountReference = QString();
        }
    }
    // Comparing with a default update catches every field at once, so a field added to the update
    // is covered too if its equality includes it.
    if (update == ServiceOrderItemUpdate{})
        return std::nullopt;
    return update;
}

// A code that no reason has needs no reference.
bool serviceOrderDiscountReasonNeedsReference(const QString& code, const QList<DeviceReason>& reasons)
{
    const DeviceReason* reason = partRulesReasonOf(code, reasons);
    return reason && reason->requiresReference;
}

QString serviceOrderDiscountReasonLabel(const QString& code, const QList<DeviceReason>& reasons)
{
    if (code.isEmpty())
        return QString();
    const DeviceReason* reason = partRulesReasonOf(code, reasons);
    return reason ? reason->description : code;
}

QHash<QString, qint64> serviceOrderPartAvailableStock(const QList<WarehouseStockDetails>& stock)
{
    QHash<QString, qint64> available;
    // A warehouse can have several entries; they add up, starting from the 0 that operator[]
    // inserts. Entries of 500 with 200 reserved and 100 with 300 reserved give 300 - 200 = 100.
    for (const WarehouseStockDetails& entry : stock)
        available[entry.warehouseUid] += entry.quantityStock - entry.quantityReserved;
    return available;
}

bool serviceOrderPartNeedsSerial(const StoreProduct& product)
{
    return product.serialNoRequired == SerialNoRequiredENUM::onSale
        || product.serialNoRequired == SerialNoRequiredENUM::onReceive;
}

bool serviceOrderPartIsUnsupported(const StoreProduct& product)
{
    switch (product.productType) {
    case ProductTypeENUM::tallyragiftcard:
    case ProductTypeENUM::payexGiftcard:
    case ProductTypeENUM::packageFixed:
    case ProductTypeENUM::packageDynamic:
        return true;
    default:
        return false;
    }
}

// The date counts only with notBeforeDate. Without a date the product is for sale, and at the
// exact moment of the date it is for sale already, because the comparison is strict.
bool serviceOrderPartIsNotForSale(const StoreProduct& product, const QDateTime& now)
{
    if (product.allowSale == AllowSaleENUM::no)
        return true;
    return product.allowSale == AllowSaleENUM::notBeforeDate && product.allowSaleDate
        && product.allowSaleDate->toQDateTime() > now;
}

bool serviceOrderPartPriceIsRequired(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so no error is answered before the
    // try.
    if (!error)
        return false;
    // An exception_ptr can only be inspected by rethrowing it. Nothing escapes from here: any
    // other exception type ends in the catch-all as false.
    try {
        std::rethrow_exception(error);
    } catch (const TallyraCoreApiException& refusal) {
        return refusal.statusCode() == 400
            && refusal.errorCode() == std::optional<QString>(QStringLiteral("ErrServiceOrderItemPriceRequired"));
    } catch (...) {
        return false;
    }
}

// A part that already carries a price is not asked about again, even when the backend gives the
// same refusal.
bool serviceOrderPartAsksForPrice(const std::exception_ptr& error, const ServiceOrderPartDraft& part)
{
    return serviceOrderPartPriceIsRequired(error) && !part.price && !part.fromSupplier;
}

ServiceOrderPartUnitSender serviceOrderPartUnitSender(ServiceOrderPartPriceQuestion askPrice, bool isWarehouseRequired,
                                                      ServiceOrderPartAdd onPartAdded,
                                                      ServiceOrderPartPrice onPartPriced)
{
    // Each call of this function starts a fresh state without a price, while copies of the
    // returned function share one. Use one sender per batch, or the price of one batch is carried
    // into the next.
    auto state = std::make_shared<PartUnitSenderState>();
    state->askPrice = std::move(askPrice);
    state->isWarehouseRequired = isWarehouseRequired;
    state->onPartAdded = std::move(onPartAdded);
    state->onPartPriced = std::move(onPartPriced);
    return [state](ServiceOrderPartDraft part) { return partUnitSend(state, std::move(part)); };
}

// With store warehouses W1, W2, W3, accesses to W3, W1, W9 and the setting W2, the list is W1, W2,
// W3, W9. Each warehouse uid appears once.
QList<WarehouseAccess> serviceOrderPartPickableWarehouses(const QList<WarehouseAccess>& accesses,
                                                          const QList<Warehouse>& storeWarehouses,
                                                          const QString& storeUid, const QString& settingWarehouseUid)
{
    QList<WarehouseAccess> pickable;
    QSet<QString> taken;
    for (const Warehouse& warehouse : storeWarehouses) {
        if (taken.contains(warehouse.warehouseUid))
            continue;
        // Matched by warehouse uid alone; the store named on the access plays no part here.
        const bool hasAccess = std::any_of(accesses.begin(), accesses.end(), [&](const WarehouseAccess& a) {
            return a.warehouseUid == warehouse.warehouseUid;
        });
        const bool isSetting = !settingWarehouseUid.isEmpty() && warehouse.warehouseUid == settingWarehouseUid;
        if (!hasAccess && !isSetting)
            continue;
        // Built anew with this store's uid instead of copying the access, so that the
        // preselection, which compares the store uid as well, finds the store's own warehouses.
        WarehouseAccess entry;
        entry.role = WarehouseAccessRoleENUM::deliver;
        entry.storeUid = storeUid;
        entry.warehouseUid = warehouse.warehouseUid;
        entry.warehouseName = warehouse.name;
        pickable.append(entry);
        taken.insert(warehouse.warehouseUid);
    }
    // What is left keeps the user's order and its own store uid and role.
    for (const WarehouseAccess& access : accesses) {
        if (taken.contains(access.warehouseUid))
            continue;
        pickable.append(access);
        taken.insert(access.warehouseUid);
    }
    return pickable;
}

ServiceOrderPartWarehouseChoice serviceOrderPartWarehouseChoice(const QString& storeUid,
                                                                const QString& settingWarehouseUid,
                                                                const QString& defaultWarehouseUid,
                                                                const QList<WarehouseAccess>& pickable)
{
    ServiceOrderPartWarehouseChoice choice;
    choice.warehouses = pickable;
    choice.storeUid = storeUid;
    // A setting decides alone: when it is stale, the store's default is not tried, and the flag
    // lets the caller tell this from having no setting.
    if (!settingWarehouseUid.isEmpty()) {
        if (partRulesPickableInStore(pickable, settingWarehouseUid, storeUid))
            choice.warehouseUid = settingWarehouseUid;
        else
            choice.isSettingStale = true;
    } else if (!defaultWarehouseUid.isEmpty() && partRulesPickableInStore(pickable, defaultWarehouseUid, storeUid)) {
        choice.warehouseUid = defaultWarehouseUid;
    }
    return choice;
}

} // namespace tallyra
