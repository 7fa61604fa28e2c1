/*
 * Holds the rules for a batch of units: which are active, when the batch is locked and which
 * answers a unit sends. The unit list may be longer than the quantity, and the state checks look
 * only at the active part, so a unit kept from a larger quantity cannot lock the batch. Answers
 * are merged apart from the batch, from the form's answers and one unit's values.
 */
#include "service/service_order_intake/rules/service_intake_units.h"

#include <algorithm>

namespace tallyra {

ServiceIntakeBatch ServiceIntakeBatch::initial(const QString& rowId)
{
    ServiceIntakeBatch batch;
    batch.units = {ServiceIntakeUnit{rowId, {}, ServiceIntakeUnitOutcome::pending(), std::nullopt}};
    return batch;
}

// An absent argument keeps the current value, while a given empty list or string replaces it,
// which is how a field is cleared.
ServiceIntakeBatch ServiceIntakeBatch::copyWith(std::optional<int> newQuantity,
                                                std::optional<QList<ServiceIntakeUnit>> newUnits,
                                                std::optional<QList<ServiceIntakeReceiptUnit>> newReceipt,
                                                std::optional<QList<QString>> newRegisteredLineUids,
                                                std::optional<QString> newRegisteredSaleKey) const
{
    ServiceIntakeBatch out = *this;
    if (newQuantity)
        out.quantity = *newQuantity;
    if (newUnits)
        out.units = std::move(*newUnits);
    if (newReceipt)
        out.receipt = std::move(*newReceipt);
    if (newRegisteredLineUids)
        out.registeredLineUids = std::move(*newRegisteredLineUids);
    if (newRegisteredSaleKey)
        out.registeredSaleKey = std::move(*newRegisteredSaleKey);
    return out;
}

QList<ServiceIntakeUnit> ServiceIntakeBatch::activeUnits() const
{
    // Clamped at both ends: quantity 5 with 3 units gives 3. A negative length would make mid
    // return the whole list, so it is raised to 0.
    return units.mid(0, std::max(0, std::min(quantity, int(units.size()))));
}

bool ServiceIntakeBatch::hasUnknownUnit() const
{
    const QList<ServiceIntakeUnit> active = activeUnits();
    return std::any_of(active.begin(), active.end(), [](const ServiceIntakeUnit& u) {
        return u.outcome.state == ServiceIntakeUnitStateENUM::unknown;
    });
}

bool ServiceIntakeBatch::isFrozen() const
{
    // A single unit does not freeze the batch, even once landed or unknown.
    if (quantity < 2)
        return false;
    const QList<ServiceIntakeUnit> active = activeUnits();
    return std::any_of(active.begin(), active.end(), [](const ServiceIntakeUnit& u) {
        return u.outcome.state != ServiceIntakeUnitStateENUM::pending;
    });
}

std::optional<ServiceIntakeUnit> ServiceIntakeBatch::unitAt(int position) const
{
    if (position < 1 || position > units.size())
        return std::nullopt;
    return units.at(position - 1);
}

ServiceIntakeAnswers serviceIntakeAnswersForUnit(const ServiceIntakeAnswers& answers,
                                                 const QList<QString>& perUnitFieldUids,
                                                 const std::optional<QHash<QString, QString>>& unitValues)
{
    // No map and an empty map differ: the first leaves the answers as they are, the second removes
    // each per-unit field.
    if (!unitValues)
        return answers;
    ServiceIntakeAnswers out = answers;
    for (const QString& fieldUid : perUnitFieldUids) {
        const QString value = unitValues->value(fieldUid);
        // Removed rather than left, or the unit would send unit 1's answer as its own.
        if (value.isEmpty())
            out.remove(fieldUid);
        else
            out.insert(fieldUid, ServiceIntakeAnswer{value, {}});
    }
    return out;
}

QString serviceIntakeFoldSerial(const QString& text) { return text.trimmed().toLower(); }

} // namespace tallyra
