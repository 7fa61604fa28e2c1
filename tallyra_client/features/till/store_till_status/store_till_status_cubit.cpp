#include "features/till/store_till_status/store_till_status_cubit.h"

#include <algorithm>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"

namespace tallyra {

qint64 StoreTillStatusItem::totalInCashDrawer() const
{
    // An open till still holds its float: the deposit recorded at opening is the float itself,
    // so it leaves the drawer only with the close.
    const bool closed =
        cashReport.status == TillStatusENUM::closed || cashReport.status == TillStatusENUM::closedNotCounted;
    const qint64 deposit = closed ? cashReport.bankdepositAmount.value_or(0) : 0;
    return cashReport.changeAmount + cashReport.cashRevenueAmount - cashReport.withdrawalAmount.value_or(0) - deposit;
}

std::shared_ptr<StoreTillStatusCubit> StoreTillStatusCubit::create(TillBackend backend)
{
    std::shared_ptr<StoreTillStatusCubit> cubit(new StoreTillStatusCubit(std::move(backend)));
    spawn(cubit->onInit(), QStringLiteral("StoreTillStatusCubit"));
    return cubit;
}

StoreTillStatusCubit::StoreTillStatusCubit(TillBackend backend)
    : Cubit<StoreTillStatusState>({}), m_backend(std::move(backend))
{}

QCoro::Task<void> StoreTillStatusCubit::onInit()
{
    auto self = selfPtr(this);
    emit({AsyncData<QList<StoreTillStatusItem>>::inProgress()});
    std::optional<QString> error;
    try {
        const DeviceInfo& info = DeviceManager::instance().deviceInfo();
        const QString store = info.storeInfo.storeUid;
        const QString tenant = info.tenantInfo.tenantUid;
        auto listing = m_backend.listTills(store, tenant);
        const TillListResponse tills = co_await std::move(listing);
        if (isClosed())
            co_return;
        // All status reads start before the first is awaited.
        std::vector<QCoro::Task<TillCashReport>> reads;
        for (const Till& t : tills.items)
            reads.push_back(m_backend.getTillStatus(store, tenant, t.tillUid));
        QList<StoreTillStatusItem> items;
        std::exception_ptr firstFailure;
        for (qsizetype i = 0; i < tills.items.size(); ++i) {
            try {
                TillCashReport report = co_await std::move(reads[std::size_t(i)]);
                items.append({tills.items[i], std::move(report)});
            } catch (...) {
                if (!firstFailure)
                    firstFailure = std::current_exception();
            }
        }
        if (firstFailure)
            std::rethrow_exception(firstFailure);
        if (isClosed())
            co_return;
        std::stable_sort(items.begin(), items.end(), [](const StoreTillStatusItem& a, const StoreTillStatusItem& b) {
            return a.till.tlllNumber < b.till.tlllNumber;
        });
        emit({AsyncData<QList<StoreTillStatusItem>>::complete(std::move(items))});
        co_return;
    } catch (...) {
        error = exceptionMessage(std::current_exception());
    }
    emit({AsyncData<QList<StoreTillStatusItem>>::failed(*error)});
}

} // namespace tallyra
