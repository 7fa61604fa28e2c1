/*
 * Derives the next state of an intake's batch of units from the current one, without changing the
 * batch passed in. Units are found by row id when an outcome arrives and by their 1-based number
 * when a value is typed. A run moves units out of pending; those left unknown can be sent again or
 * released, and ending the batch turns the created orders into a receipt and starts over with one
 * unit.
 */
#include "service/service_order_intake/rules/service_intake_batch.h"

#include <algorithm>

namespace tallyra {

using UnitState = ServiceIntakeUnitStateENUM;

bool serviceIntakeBatchIsResendOnly(const ServiceIntakeBatch& batch)
{
    // Units past the quantity don't count here, so a spare pending unit doesn't block a resend.
    // With no active units the answer is false.
    const QList<ServiceIntakeUnit> active = batch.activeUnits();
    const auto is = [](UnitState state) {
        return [state](const ServiceIntakeUnit& u) { return u.outcome.state == state; };
    };
    return std::any_of(active.begin(), active.end(), is(UnitState::unknown))
        && std::none_of(active.begin(), active.end(), is(UnitState::pending));
}

ServiceIntakeBatch serviceIntakeBatchWithOutcome(const ServiceIntakeBatch& batch,
                                                 const ServiceIntakeUnitOutcome& outcome, const QString& rowId)
{
    QList<ServiceIntakeUnit> units = batch.units;
    for (ServiceIntakeUnit& unit : units)
        if (unit.rowId == rowId)
            unit.outcome = outcome;
    return batch.copyWith(std::nullopt, std::move(units));
}

ServiceIntakeBatch serviceIntakeBatchWithQuantity(const ServiceIntakeBatch& batch, int count,
                                                  const std::function<QString()>& newRowId)
{
    if (batch.isFrozen())
        return batch;
    // Units are added but not removed: with 2 units, a count of 5 asks for three new row ids, and
    // a count of 1 keeps both units while the quantity becomes 1, so values typed for unit 2
    // return when the count goes up again.
    const int quantity = std::max(count, 1);
    QList<ServiceIntakeUnit> units = batch.units;
    while (units.size() < quantity) {
        ServiceIntakeUnit unit;
        unit.rowId = newRowId();
        units.append(std::move(unit));
    }
    return batch.copyWith(quantity, std::move(units));
}

ServiceIntakeBatch serviceIntakeBatchWithValue(const ServiceIntakeBatch& batch, const QString& fieldUid, int unitNumber,
                                               const QString& text)
{
    // Unit numbers start at 1 and list positions at 0, so unit 2 is at position 1. A number past
    // the list changes nothing.
    if (unitNumber <= 1 || batch.units.size() < unitNumber)
        return batch;
    QList<ServiceIntakeUnit> units = batch.units;
    units[unitNumber - 1].values.insert(fieldUid, text);
    return batch.copyWith(std::nullopt, std::move(units));
}

ServiceIntakeBatch serviceIntakeBatchWithUnknownReleased(const ServiceIntakeBatch& batch)
{
    // This looks at all units, including those past the quantity, and hands back the same batch
    // when there is nothing to release.
    const bool any = std::any_of(batch.units.begin(), batch.units.end(),
                                 [](const ServiceIntakeUnit& u) { return u.outcome.state == UnitState::unknown; });
    if (!any)
        return batch;
    QList<ServiceIntakeUnit> units = batch.units;
    for (ServiceIntakeUnit& unit : units)
        if (unit.outcome.state == UnitState::unknown)
            unit.outcome = ServiceIntakeUnitOutcome::pending();
    return batch.copyWith(std::nullopt, std::move(units));
}

QList<QString> serviceIntakeBatchRegisteredLines(const ServiceIntakeBatch& batch)
{
    QList<QString> lines;
    // An unknown outcome counts as sent too, since its order may exist. Repeated lines are kept
    // here; ending the batch drops them.
    for (const ServiceIntakeUnit& unit : batch.activeUnits())
        if (unit.outcome.state != UnitState::pending && !unit.outcome.sentLineUid.isEmpty())
            lines.append(unit.outcome.sentLineUid);
    return lines;
}

ServiceIntakeBatch serviceIntakeBatchEnded(const ServiceIntakeBatch& batch,
                                           const QHash<QString, QString>& firstUnitValues,
                                           const QList<QString>& perUnitFieldUids, const QString& rowId)
{
    QList<ServiceIntakeReceiptUnit> receipt;
    const QList<ServiceIntakeUnit> active = batch.activeUnits();
    // The receipt keeps each unit's place in the batch: if units 1 and 3 got orders and unit 2 did
    // not, the numbers are 1 and 3.
    for (qsizetype i = 0; i < active.size(); ++i) {
        const ServiceIntakeUnit& unit = active.at(i);
        if (!unit.outcome.serviceOrder)
            continue;
        const QHash<QString, QString>& values = i == 0 ? firstUnitValues : unit.values;
        QString label;
        for (const QString& uid : perUnitFieldUids) {
            const QString value = values.value(uid);
            if (!value.trimmed().isEmpty()) {
                label = value;
                break;
            }
        }
        receipt.append({unit.rowId, int(i + 1), label, *unit.outcome.serviceOrder});
    }
    // Lines from earlier runs come first and a line is added once: "A" followed by a run with "A"
    // and "B" gives "A", "B". These lines and the sale key outlive the reset, while the receipt
    // holds this run's orders alone.
    QList<QString> registered = batch.registeredLineUids;
    for (const QString& line : serviceIntakeBatchRegisteredLines(batch))
        if (!registered.contains(line))
            registered.append(line);
    return ServiceIntakeBatch::initial(rowId).copyWith(std::nullopt, std::nullopt, std::move(receipt),
                                                       std::move(registered), batch.registeredSaleKey);
}

} // namespace tallyra
