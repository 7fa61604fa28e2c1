#pragma once
// The device, user and fake till operations of the till tests.

#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>

#include "core/state/completer.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/models/till.h"
#include "data/models/till/cash_report_update.h"
#include "data/models/till/cash_report_withdrawal_create.h"
#include "data/models/till/till_cash_report.h"
#include "data/repository/exceptions.h"
#include "features/till/cubit/till_backend.h"
#include "features/till/cubit/till_cubit.h"
#include "features/till/till_context.h"
#include "support/device_context_fixture.h"
#include "support/recording_client.h"
#include "support/run_task.h"
#include "tallyra_api/api_exception.h"

namespace tallyra::test {

// A refusal of the backend with its code, as the repositories throw it.
inline std::exception_ptr tillRefusal(const QString& code, int status = 400)
{
    const QByteArray body = QStringLiteral(R"({"code":"%1","message":"Refused: %1"})").arg(code).toUtf8();
    return std::make_exception_ptr(TallyraCoreApiException(api::ApiException(RecordingClient::respond(status, body))));
}

inline Till tillNamed(const QString& uid, qint64 number, const QString& name, std::optional<QString> drawer)
{
    Till t;
    t.tillUid = uid;
    t.tlllNumber = number;
    t.name = name;
    t.cashDrawer = std::move(drawer);
    return t;
}

inline TillCashReport cashReport(const QString& uid, TillStatusENUM status, qint64 change = 0, qint64 revenue = 0,
                                 std::optional<qint64> withdrawal = std::nullopt)
{
    TillCashReport r;
    r.cashreportUid = uid;
    r.status = status;
    r.changeAmount = change;
    r.cashRevenueAmount = revenue;
    r.withdrawalAmount = withdrawal;
    r.openByDisplayName = QStringLiteral("Ola Nordmann");
    r.openAt = api::DateTime::utc(2026, 3, 2, 8, 5);
    return r;
}

inline CurrencyDenomination denominationOf(qint64 value, CurrencyDenominationMaterialENUM material)
{
    return CurrencyDenomination{QStringLiteral("NOK"), value, material};
}

// The device of the tests: tenant "tenant-t", store "store-t", till 4 "Disk" with the drawer text.
inline DeviceInfo tillDeviceInfo(std::optional<QString> drawer = QStringLiteral("Star"), bool reconciliation = false)
{
    using M = CurrencyDenominationMaterialENUM;
    DeviceInfo info;
    info.tenantInfo.tenantUid = QStringLiteral("tenant-t");
    info.storeInfo.storeUid = QStringLiteral("store-t");
    info.storeInfo.name = QStringLiteral("Storgata");
    info.storeInfo.enableStoreCashReconciliation = reconciliation;
    info.tillInfo = tillNamed(QStringLiteral("till-t"), 4, QStringLiteral("Disk"), std::move(drawer));
    info.deviceIdentifier = QStringLiteral("refresh-secret-0042");
    info.currencyDenominations = {denominationOf(100, M::coin),  denominationOf(500, M::coin),
                                  denominationOf(1000, M::coin), denominationOf(2000, M::coin),
                                  denominationOf(5000, M::note), denominationOf(10000, M::note)};
    return info;
}

inline TallyraUser tillSignedInUser()
{
    TallyraUser u;
    u.username = QStringLiteral("kari");
    u.tenantUid = QStringLiteral("tenant-u");
    u.storeUid = QStringLiteral("store-u");
    return u;
}

// The device context of a till test: the registration store, the device information and the user.
class TillDeviceContext {
public:
    explicit TillDeviceContext(DeviceInfo info = tillDeviceInfo())
    {
        runTask(m_context.device().setDeviceInfo(std::move(info)));
        m_context.user().setUser(tillSignedInUser());
    }
    void setDeviceInfo(DeviceInfo info) { runTask(m_context.device().setDeviceInfo(std::move(info))); }

private:
    TestDeviceContext m_context;
};

// Till operations that record what they were asked and answer as the test says: at once, or
// when the test opens the gate.
class FakeTillOperations {
public:
    struct Answer {
        std::optional<TillCashReport> report;
        std::exception_ptr failure{};
        // When set, the answer waits for it.
        std::optional<Completer<bool>> gate{};
    };
    QStringList calls;
    QList<std::function<Answer()>> fetches;
    std::function<Answer()> fetchAnswer = [] {
        return Answer{cashReport(QStringLiteral("cr-1"), TillStatusENUM::closed)};
    };
    std::function<Answer()> setStatusAnswer;
    std::function<Answer()> rereadAnswer;
    std::function<Answer()> updateAnswer;
    std::exception_ptr drawerFailure;
    std::exception_ptr withdrawalFailure;
    std::function<QCoro::Task<TillListResponse>()> listAnswer;
    std::function<Answer(const QString& tillUid)> statusAnswer;

    // The last request of each kind.
    std::optional<qint64> sentBankdeposit, sentCash;
    std::optional<QList<CashDetail>> sentDetails;
    std::optional<TillStatusENUM> sentStatus;
    std::optional<QString> sentReference;
    std::optional<QString> sentComment;
    std::optional<CashReportWithdrawalCreate> sentWithdrawal;
    QString sentStore, sentTenant, sentTill, sentCashreport;

    TillBackend backend()
    {
        TillBackend b;
        b.getTillCashReportByDeviceInToken = [this](QString store, QString tenant) {
            calls << QStringLiteral("fetch");
            sentStore = store;
            sentTenant = tenant;
            return answer(fetches.isEmpty() ? fetchAnswer() : fetches.takeFirst()());
        };
        b.setTillStatus = [this](std::optional<qint64> bank, std::optional<qint64> cash,
                                 std::optional<QList<CashDetail>> details, TillStatusENUM status, QString store,
                                 QString tenant, std::optional<QString> reference) {
            calls << QStringLiteral("setStatus");
            sentBankdeposit = bank;
            sentCash = cash;
            sentDetails = std::move(details);
            sentStatus = status;
            sentStore = store;
            sentTenant = tenant;
            sentReference = std::move(reference);
            if (setStatusAnswer)
                return answer(setStatusAnswer());
            const bool opens = status == TillStatusENUM::open;
            return answer(
                Answer{cashReport(opens ? QStringLiteral("cr-2") : QStringLiteral("cr-1"), status, cash.value_or(0))});
        };
        b.getTillCashReport = [this](QString report, QString store, QString tenant, QString till) {
            calls << QStringLiteral("reread");
            sentCashreport = report;
            sentStore = store;
            sentTenant = tenant;
            sentTill = till;
            if (rereadAnswer)
                return answer(rereadAnswer());
            return answer(Answer{cashReport(report, sentStatus.value_or(TillStatusENUM::closed))});
        };
        b.updateTillCashReport = [this](CashReportUpdate update, QString report, QString, QString, QString till) {
            calls << QStringLiteral("update");
            sentComment = update.comment;
            sentCashreport = report;
            sentTill = till;
            if (updateAnswer)
                return answer(updateAnswer());
            TillCashReport r = cashReport(report, TillStatusENUM::closed);
            r.comment = update.comment;
            return answer(Answer{r});
        };
        b.withdrawCashFromCashDrawer = [this](CashReportWithdrawalCreate w, QString report, QString store,
                                              QString tenant, QString till) -> QCoro::Task<void> {
            calls << QStringLiteral("withdraw");
            sentWithdrawal = w;
            sentCashreport = report;
            sentStore = store;
            sentTenant = tenant;
            sentTill = till;
            if (withdrawalFailure)
                std::rethrow_exception(withdrawalFailure);
            co_return;
        };
        b.openCashdrawer = [this](QString store, QString tenant, QString till) -> QCoro::Task<void> {
            calls << QStringLiteral("drawer");
            sentStore = store;
            sentTenant = tenant;
            sentTill = till;
            if (drawerFailure)
                std::rethrow_exception(drawerFailure);
            co_return;
        };
        b.listTills = [this](QString store, QString tenant) {
            calls << QStringLiteral("list");
            sentStore = store;
            sentTenant = tenant;
            return listAnswer();
        };
        b.getTillStatus = [this](QString, QString, QString till) {
            calls << QStringLiteral("status ") + till;
            return answer(statusAnswer(till));
        };
        return b;
    }

private:
    static QCoro::Task<TillCashReport> answer(Answer a)
    {
        if (a.gate)
            co_await *a.gate;
        if (a.failure)
            std::rethrow_exception(a.failure);
        co_return *a.report;
    }
};

} // namespace tallyra::test
