// Serial-number checks of the change-delivery controller.

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "features/sale/change_delivery/order_item_change_delivery_cubit.h"
#include "features/sale/order_delivery/order_delivery_cubit.h"
#include "features/serialnumber/serialnumber_availability.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {
const QString kSerialCheckWhere = QStringLiteral("OrderItemChangeDeliveryCubit serial check");
}

// The selected tile answers first, since it can give a line its own warehouse; the dialog's
// warehouse is the fallback. The answer can be empty, which onSerialnumberValidated reports as a
// missing warehouse.
QString OrderItemChangeDeliveryCubit::serialWarehouseOf(const OrderItem& line) const
{
    if (const OrderDeliveryState* tile = state().selectedTileState())
        if (const std::optional<QString> w = tile->warehouseOfItem(line))
            return *w;
    return state().warehouseUid;
}

bool OrderItemChangeDeliveryCubit::needsSerialChecking(const OrderItem& line) const
{
    return state().showSerialnumberField(line);
}

// Compares the numbers trimmed and in lower case and returns all lines of a group, not just the
// later ones. " ab1" on one line and "AB1" on another share the key "ab1", so both uids come back.
// Empty numbers are never duplicates.
QSet<QString> OrderItemChangeDeliveryCubit::duplicateSerialLines() const
{
    QHash<QString, QList<QString>> groups;
    const QHash<QString, QString>& serials = state().serialnumbers;
    for (auto it = serials.cbegin(); it != serials.cend(); ++it) {
        const QString key = it.value().trimmed().toLower();
        if (!key.isEmpty())
            groups[key].append(it.key());
    }
    QSet<QString> out;
    for (const QList<QString>& uids : std::as_const(groups))
        if (uids.size() >= 2)
            for (const QString& uid : uids)
                out.insert(uid);
    return out;
}

// The old error belonged to the old text, so it goes at once. No check starts here, and one still
// running for the old text cannot bring its error back, because its end compares the text again.
void OrderItemChangeDeliveryCubit::onSerialnumberChanged(const QString& orderItemUid, const QString& text)
{
    QHash<QString, QString> serials = state().serialnumbers;
    serials.insert(orderItemUid, text);
    QHash<QString, QString> errors = state().serialnumberErrors;
    errors.remove(orderItemUid);
    OrderItemChangeDeliveryState::Changes c;
    c.serialnumbers = std::move(serials);
    c.serialnumberErrors = std::move(errors);
    publish(c);
}

// Tries the answers that need no request first: duplicate, empty or unchanged, no warehouse, then
// the remembered result. Only after those does it ask the repository.
QCoro::Task<void> OrderItemChangeDeliveryCubit::onSerialnumberValidated(QString orderItemUid)
{
    auto self = selfPtr(this);
    const std::optional<OrderItem> found = dialogLine(orderItemUid);
    if (!found || !state().showSerialnumberField(*found))
        co_return;
    const OrderItem line = *found;
    const AppLocalizations& l = AppLocalizations::current();
    const QString serial = state().serialnumberOf(line).trimmed();
    const QString warehouse = serialWarehouseOf(line);
    QHash<QString, QString> errors = state().serialnumberErrors;
    errors.remove(orderItemUid);
    OrderItemChangeDeliveryState::Changes c;

    // Marks only the line being checked. The other line of the pair gets its error when it is
    // checked itself.
    if (duplicateSerialLines().contains(orderItemUid)) {
        errors.insert(orderItemUid, l.serialnumberValidationErrorDuplicate());
        c.serialnumberErrors = errors;
        publish(c);
        co_return;
    }
    // A number the line already has in the same warehouse needs no question. The warehouse is
    // still noted as validated, so that recheckSerialsAfterWarehouseChange picks the line up when
    // the warehouse changes.
    if (serial.isEmpty() || (serial == line.serialnumber && warehouse == line.warehouseUid.value_or(QString()))) {
        m_validatedSerialnumberWarehouses.insert(orderItemUid, warehouse);
        QSet<QString> checking = state().serialnumberChecksInProgress;
        checking.remove(orderItemUid);
        c.serialnumberErrors = errors;
        c.serialnumberChecksInProgress = checking;
        publish(c);
        co_return;
    }
    if (warehouse.isEmpty()) {
        errors.insert(orderItemUid, l.serialnumberValidationErrorMissingWarehouse());
        c.serialnumberErrors = errors;
        publish(c);
        co_return;
    }
    // The last answer is reused, a pass as well as a refusal, but only for the same number in the
    // same warehouse.
    auto stored = m_serialnumberCheckResults.constFind(orderItemUid);
    if (stored != m_serialnumberCheckResults.cend() && stored->serialnumber == serial
        && stored->warehouseUid == warehouse) {
        if (stored->error)
            errors.insert(orderItemUid, *stored->error);
        c.serialnumberErrors = errors;
        publish(c);
        co_return;
    }

    // Numbers the checks of a line so that only the latest may report. If check 1 is still waiting
    // when check 2 starts, the answer to 1 finds 2 stored and is dropped. The in-progress mark
    // then stays until 2 ends.
    const quint64 generation = ++m_serialnumberCheckGenerations[orderItemUid];
    QSet<QString> checking = state().serialnumberChecksInProgress;
    checking.insert(orderItemUid);
    c.serialnumberErrors = errors;
    c.serialnumberChecksInProgress = checking;
    publish(c);

    // A negative quantity is a return, where the number comes into the warehouse and does not
    // leave it.
    const AvailabilityTypeENUM direction =
        line.quantityOrdered < 0 ? AvailabilityTypeENUM::receive : AvailabilityTypeENUM::deliver;
    std::optional<QString> refusal;
    try {
        co_await m_repositories.warehouses.checkAvailableSerialnumber(direction, line.productUid, serial,
                                                                      state().order.storeUid, tenantUid(), warehouse);
    } catch (...) {
        refusal = availabilityErrorText(std::current_exception(), direction);
    }
    if (m_serialnumberCheckGenerations.value(orderItemUid) != generation)
        co_return;
    m_validatedSerialnumberWarehouses.insert(orderItemUid, warehouse);
    m_serialnumberCheckResults.insert(orderItemUid, {refusal, serial, warehouse});
    // Read again after the await, since other lines may have gained or lost errors while this one
    // waited.
    QHash<QString, QString> nowErrors = state().serialnumberErrors;
    if (refusal) {
        const std::optional<OrderItem> fresh = dialogLine(orderItemUid);
        // The text or the warehouse can change without a new check being started. The refusal is
        // then remembered but not shown, as it speaks of a number that is no longer entered.
        if (fresh && state().serialnumberOf(*fresh).trimmed() == serial && serialWarehouseOf(*fresh) == warehouse)
            nowErrors.insert(orderItemUid, *refusal);
    }
    QSet<QString> nowChecking = state().serialnumberChecksInProgress;
    nowChecking.remove(orderItemUid);
    OrderItemChangeDeliveryState::Changes done;
    done.serialnumberErrors = nowErrors;
    done.serialnumberChecksInProgress = nowChecking;
    publish(done);
}

// Looks only at lines that were validated before and still have a number, so a field the user has
// not finished is not checked early.
void OrderItemChangeDeliveryCubit::recheckSerialsAfterWarehouseChange()
{
    for (const OrderItem& line : dialogLines()) {
        if (!needsSerialChecking(line))
            continue;
        auto validated = m_validatedSerialnumberWarehouses.constFind(line.orderItemUid);
        if (validated == m_validatedSerialnumberWarehouses.cend())
            continue;
        if (state().serialnumberOf(line).trimmed().isEmpty())
            continue;
        const QString current = serialWarehouseOf(line);
        // An empty warehouse is checked too, which puts the missing-warehouse error on the line.
        // The checks are spawned and not awaited.
        if (current.isEmpty() || *validated != current)
            spawn(onSerialnumberValidated(line.orderItemUid), kSerialCheckWhere);
    }
}

// Asks canSubmit twice: first to refuse before any request is sent, and again at the end because
// the checks in between may have added errors. The lines are checked one after the other.
QCoro::Task<bool> OrderItemChangeDeliveryCubit::onValidated()
{
    auto self = selfPtr(this);
    if (!state().canSubmit())
        co_return false;
    for (const OrderItem& line : dialogLines()) {
        if (!needsSerialChecking(line))
            continue;
        const QString serial = state().serialnumberOf(line).trimmed();
        if (serial.isEmpty())
            continue;
        // Only a new number or a new warehouse needs a check.
        if (serial != line.serialnumber || serialWarehouseOf(line) != line.warehouseUid.value_or(QString()))
            co_await onSerialnumberValidated(line.orderItemUid);
        if (isClosed())
            co_return false;
    }
    co_return state().canSubmit();
}

} // namespace tallyra
