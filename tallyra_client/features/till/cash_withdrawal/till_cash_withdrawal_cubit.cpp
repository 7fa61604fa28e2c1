#include "features/till/cash_withdrawal/till_cash_withdrawal_cubit.h"

#include "app/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/till/cash_report_withdrawal_create.h"

namespace tallyra {

std::shared_ptr<TillCashWithdrawalCubit> TillCashWithdrawalCubit::create(TillBackend backend, QString cashreportUid)
{
    return std::shared_ptr<TillCashWithdrawalCubit>(
        new TillCashWithdrawalCubit(std::move(backend), std::move(cashreportUid)));
}

TillCashWithdrawalCubit::TillCashWithdrawalCubit(TillBackend backend, QString cashreportUid)
    : Cubit<TillCashWithdrawalState>({}), m_backend(std::move(backend)), m_cashreportUid(std::move(cashreportUid))
{}

void TillCashWithdrawalCubit::onAmountChanged(qint64 amount)
{
    TillCashWithdrawalState next = state();
    next.amount = amount;
    emit(std::move(next));
}

void TillCashWithdrawalCubit::onCommentChanged(QString comment)
{
    TillCashWithdrawalState next = state();
    next.comment = std::move(comment);
    emit(std::move(next));
}

QCoro::Task<void> TillCashWithdrawalCubit::onSubmitted()
{
    auto self = selfPtr(this);
    TillCashWithdrawalState running = state();
    running.witdrawalState = AsyncState<>::inProgress();
    emit(running);
    auto send = [this]() -> QCoro::Task<void> {
        const DeviceInfo& info = DeviceManager::instance().deviceInfo();
        QString comment = state().comment;
        while (!comment.isEmpty() && comment.back().isSpace())
            comment.chop(1);
        auto task = m_backend.withdrawCashFromCashDrawer(CashReportWithdrawalCreate{state().amount, comment},
                                                         m_cashreportUid, info.storeInfo.storeUid,
                                                         info.tenantInfo.tenantUid, info.tillInfo.tillUid);
        co_await std::move(task);
    };
    auto guarded = AsyncState<>::guard(send);
    const AsyncState<> outcome = co_await std::move(guarded);
    TillCashWithdrawalState done = state();
    done.witdrawalState = outcome;
    emit(std::move(done));
}

} // namespace tallyra
