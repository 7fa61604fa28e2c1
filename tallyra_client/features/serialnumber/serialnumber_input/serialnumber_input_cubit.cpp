/*
 * Holds the entry, warehouse and reserve choice of one dialog and publishes the state of its
 * check. Every edit puts the check back to idle, so an old error or success does not outlive the
 * input it was for. Validation tries the local rules first and asks the backend only when none of
 * them has decided.
 */
#include "features/serialnumber/serialnumber_input/serialnumber_input_cubit.h"

#include "features/serialnumber/serialnumber_availability.h"
#include "l10n/app_localizations.h"

namespace tallyra {

SerialnumberInputCubit::SerialnumberInputCubit(WarehouseRepository warehouses, Params params)
    : Cubit(SerialnumberInputState{params.initialValue, std::nullopt, params.showReserveStockOption, {}}),
      m_warehouses(std::move(warehouses)), m_params(std::move(params))
{}

void SerialnumberInputCubit::onSerialnumberChanged(const QString& text)
{
    SerialnumberInputState next = state();
    next.serialnumber = text;
    next.validationState = AsyncState<>::idle();
    emit(std::move(next));
}

// An empty uid is stored as a choice, so the check then uses it instead of the default warehouse
// and is refused for a missing warehouse.
void SerialnumberInputCubit::onWarehouseUidChanged(const QString& uid)
{
    SerialnumberInputState next = state();
    next.warehouseUid = uid;
    next.validationState = AsyncState<>::idle();
    emit(std::move(next));
}

void SerialnumberInputCubit::onReserveStockToggled()
{
    SerialnumberInputState next = state();
    // None counts as true here, so a first toggle from none gives false, and the next one true.
    next.reserveStock = !next.reserveStock.value_or(true);
    next.validationState = AsyncState<>::idle();
    emit(std::move(next));
}

QCoro::Task<void> SerialnumberInputCubit::onValidateSerialnumber()
{
    // publish uses this after the await, so the coroutine holds self until it ends.
    auto self = selfPtr(this);
    // If check 1 is still waiting when check 2 starts, m_checks is 2 and the answer of check 1 is
    // dropped.
    const quint64 check = ++m_checks;
    const QString entry = state().serialnumber;
    auto publish = [this, check, entry](AsyncState<> outcome) {
        // A newer check, or an entry changed meanwhile, makes this answer stale.
        if (check != m_checks || state().serialnumber != entry)
            return;
        SerialnumberInputState next = state();
        next.validationState = std::move(outcome);
        emit(std::move(next));
    };
    publish(AsyncState<>::inProgress());
    const AppLocalizations& l = AppLocalizations::current();
    // This comes before the other rules, so a listed number is refused even when it matches the
    // expected one or the availability check is skipped.
    if (serialnumberIsUnavailable(entry, m_params.unavailableSerialnumbers)) {
        publish(AsyncState<>::failed(l.serialnumberValidationErrorDuplicate()));
        co_return;
    }
    // A number to compare with settles the check either way, and the backend is not asked. With
    // "SN7" expected, " sn7" completes and "SN8" fails.
    if (m_params.serialnumberToCompareWith) {
        const bool same = entry.trimmed().toLower() == m_params.serialnumberToCompareWith->trimmed().toLower();
        publish(same ? AsyncState<>::complete() : AsyncState<>::failed(l.serialnumberValidationErrorMismatch()));
        co_return;
    }
    if (m_params.skipAvailabilityCheck) {
        publish(AsyncState<>::complete());
        co_return;
    }
    const QString warehouseUid = state().warehouseUid.value_or(m_params.defaultWarehouseUid);
    // No store is passed, so the device's own store is used.
    auto refusal = serialnumberAvailabilityRefusal(m_params.availabilityType, m_params.productUid, entry, std::nullopt,
                                                   m_warehouses, warehouseUid);
    const std::optional<QString> refused = co_await std::move(refusal);
    publish(refused ? AsyncState<>::failed(*refused) : AsyncState<>::complete());
}

} // namespace tallyra
