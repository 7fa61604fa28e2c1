#include "features/serialnumber/multi_serialnumber_input/multi_serialnumber_input_cubit.h"

#include <algorithm>

#include "data/repository/warehouse_repository.h"
#include "data/user/user_manager.h"
#include "features/serialnumber/serialnumber_availability.h"
#include "l10n/app_localizations.h"

namespace tallyra {

using CheckState = AsyncState<std::monostate, CheckAvailabilityError>;

QStringList MultiSerialnumberInputState::serialnumbersDisplayable() const
{
    QStringList shown = serialnumbers;
    std::reverse(shown.begin(), shown.end());
    return shown;
}

bool MultiSerialnumberInputState::isDuplicate(const QString& text) const
{
    const QString wanted = text.toLower();
    return std::any_of(serialnumbers.begin(), serialnumbers.end(),
                       [&](const QString& s) { return s.toLower() == wanted; });
}

bool MultiSerialnumberInputState::hasDuplicate(int displayPosition, const QString& text) const
{
    const QStringList shown = serialnumbersDisplayable();
    const QString wanted = text.toLower();
    for (int i = 0; i < shown.size(); ++i)
        if (i != displayPosition && shown[i].toLower() == wanted)
            return true;
    return false;
}

MultiSerialnumberInputCubit::MultiSerialnumberInputCubit(SerialnumberItem item, WarehouseRepository warehouses)
    : Cubit(MultiSerialnumberInputState{item.serialnumbers, {}}), m_item(std::move(item)),
      m_warehouses(std::move(warehouses))
{
    for (qsizetype i = 0; i < m_item.serialnumbers.size(); ++i)
        m_rowIds.append(++m_lastRowId);
}

void MultiSerialnumberInputCubit::publishCheck(CheckState checkState)
{
    MultiSerialnumberInputState next = state();
    next.checkAvailabilityState = std::move(checkState);
    emit(std::move(next));
}

QCoro::Task<std::optional<QString>> MultiSerialnumberInputCubit::check(QString text)
{
    if (m_item.skipAvailabilityCheck)
        co_return std::nullopt;
    if (m_item.warehouseUid.isEmpty())
        co_return AppLocalizations::current().serialnumberValidationErrorMissingWarehouse();
    auto self = selfPtr(this);
    publishCheck(CheckState::inProgress());
    ++m_running;
    const WarehouseRepository repository = m_warehouses;
    std::exception_ptr failure;
    try {
        auto call =
            repository.checkAvailableSerialnumber(m_item.availabilityType, m_item.productUid, text, m_item.storeUid,
                                                  UserManager::instance().user().tenantUid, m_item.warehouseUid);
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    --m_running;
    if (failure)
        co_return availabilityErrorText(failure, m_item.availabilityType);
    publishCheck(CheckState::complete());
    co_return std::nullopt;
}

QCoro::Task<void> MultiSerialnumberInputCubit::onSerialnumberAdded(QString text)
{
    auto self = selfPtr(this);
    auto checking = check(text);
    const std::optional<QString> refused = co_await std::move(checking);
    if (refused) {
        publishCheck(CheckState::failed({*refused, std::nullopt}));
        co_return;
    }
    // Two quick adds of one number: the later answer finds it taken.
    if (state().isDuplicate(text)) {
        publishCheck(CheckState::failed({AppLocalizations::current().theSerialnumberIsAlreadyAdded(), std::nullopt}));
        co_return;
    }
    MultiSerialnumberInputState next = state();
    next.serialnumbers.append(text);
    next.checkAvailabilityState = CheckState::idle();
    m_rowIds.append(++m_lastRowId);
    emit(std::move(next));
}

QCoro::Task<void> MultiSerialnumberInputCubit::onSerialnumberChanged(int index, QString text)
{
    if (index < 0 || index >= m_rowIds.size())
        co_return;
    auto self = selfPtr(this);
    const quint64 rowId = m_rowIds[index];
    const quint64 change = ++m_lastChange;
    m_rowChange[rowId] = change;
    auto checking = check(text);
    const std::optional<QString> refused = co_await std::move(checking);
    // The row went away, or was changed again after this text.
    const qsizetype at = m_rowIds.indexOf(rowId);
    if (at < 0 || m_rowChange.value(rowId) != change)
        co_return;
    if (refused) {
        publishCheck(CheckState::failed({*refused, int(at)}));
        co_return;
    }
    MultiSerialnumberInputState next = state();
    next.serialnumbers[at] = text;
    next.checkAvailabilityState = CheckState::idle();
    emit(std::move(next));
}

void MultiSerialnumberInputCubit::onSerialnumberDeleted(int index)
{
    if (index < 0 || index >= m_rowIds.size())
        return;
    m_rowChange.remove(m_rowIds[index]);
    m_rowIds.removeAt(index);
    MultiSerialnumberInputState next = state();
    next.serialnumbers.removeAt(index);
    next.checkAvailabilityState = CheckState::idle();
    emit(std::move(next));
}

} // namespace tallyra
