/*
 * Holds the amount and comment of one cash withdrawal and sends them to the till backend,
 * publishing the progress through witdrawalState. A submit reads the report's withdrawal sum,
 * sends the booking and, if that fails, reads the sum again to tell whether the booking took
 * effect after all. The two sums are compared, so the first read has to come before the send.
 */
#include "features/till/cash_withdrawal/till_cash_withdrawal_cubit.h"

#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/till/cash_report_withdrawal_create.h"
#include "data/models/till/till_cash_report.h"

#include <exception>
#include <optional>
#include <stdexcept>

namespace tallyra {

std::shared_ptr<TillCashWithdrawalCubit> TillCashWithdrawalCubit::create(TillBackend backend, QString cashreportUid)
{
    // std::make_shared cannot reach the private constructor, hence the plain new.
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

// A backend without getTillCashReport surfaces as an exception at the caller's co_await;
// onSubmitted catches it and goes on without a starting sum. A report with no withdrawal yet
// counts as 0, so a first one of 500 shows as a change from 0 to 500.
QCoro::Task<qint64> TillCashWithdrawalCubit::withdrawnSum()
{
    if (!m_backend.getTillCashReport)
        throw std::runtime_error("no read of the cash report");
    const DeviceInfo& info = DeviceManager::instance().deviceInfo();
    auto reading = m_backend.getTillCashReport(m_cashreportUid, info.storeInfo.storeUid, info.tenantInfo.tenantUid,
                                               info.tillInfo.tillUid);
    const TillCashReport report = co_await std::move(reading);
    co_return report.withdrawalAmount.value_or(0);
}

void TillCashWithdrawalCubit::lookForLanding(qint64 before)
{
    lookUntilChangedWhileOpen<qint64>(
        *this, m_landingLook, before, [](TillCashWithdrawalCubit& c) { return c.withdrawnSum(); },
        [](TillCashWithdrawalCubit& c, qint64) {
            TillCashWithdrawalState landed = c.state();
            landed.witdrawalState = AsyncState<>::complete();
            c.emit(std::move(landed));
        });
}

QCoro::Task<void> TillCashWithdrawalCubit::onSubmitted()
{
    // Keeps the cubit alive across the waits below, even if the dialog drops its own reference
    // meanwhile.
    auto self = selfPtr(this);
    // A look still running from an earlier submit could otherwise set complete in the middle of
    // this one.
    m_landingLook.stop();
    TillCashWithdrawalState running = state();
    running.witdrawalState = AsyncState<>::inProgress();
    emit(running);
    // What the report held before: a withdrawal whose answer is lost shows as a change of its sum.
    std::optional<qint64> before;
    try {
        auto reading = withdrawnSum();
        before = co_await std::move(reading);
    } catch (...) {
        // Not read: a lost answer is told as such and not looked for.
    }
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
    std::exception_ptr failure;
    try {
        auto sending = send();
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    // Without a starting sum there is nothing to compare, and the failure stands. With 300 before,
    // a sum of 800 now clears the failure; 300 again, or no answer, keeps it, and the longer look
    // starts if the outcome is unknown.
    if (failure && before) {
        auto reading = readBackAfter<qint64>(failure, [this] { return withdrawnSum(); });
        const std::optional<qint64> held = co_await std::move(reading);
        if (held && *held != *before)
            failure = nullptr;
        else if (isWriteOutcomeUnknown(failure))
            lookForLanding(*before);
    }
    // Read afresh, since the copy taken at the start would undo an amount or comment changed
    // during the waits.
    TillCashWithdrawalState done = state();
    done.witdrawalState = failure ? AsyncState<>::failed(exceptionMessage(failure)) : AsyncState<>::complete();
    emit(std::move(done));
}

} // namespace tallyra
