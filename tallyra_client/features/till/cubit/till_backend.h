#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace tallyra {

struct CashDetail;
struct CashReportUpdate;
struct CashReportWithdrawalCreate;
struct CurrencyDetails;
class CurrencyRepository;
struct TillCashReport;
struct TillListResponse;
class TillRepository;
enum class TillStatusENUM;

// The till operations the till views call; the repository's by default, fakes in tests.
struct TillBackend {
    std::function<QCoro::Task<TillCashReport>(QString storeUid, QString tenantUid)> getTillCashReportByDeviceInToken;
    std::function<QCoro::Task<TillCashReport>(std::optional<qint64> bankdepositAmount, std::optional<qint64> cashAmount,
                                              std::optional<QList<CashDetail>> cashDetails, TillStatusENUM status,
                                              QString storeUid, QString tenantUid,
                                              std::optional<QString> bankdepositReference)>
        setTillStatus;
    std::function<QCoro::Task<TillCashReport>(QString cashreportUid, QString storeUid, QString tenantUid,
                                              QString tillUid)>
        getTillCashReport;
    std::function<QCoro::Task<TillCashReport>(CashReportUpdate update, QString cashreportUid, QString storeUid,
                                              QString tenantUid, QString tillUid)>
        updateTillCashReport;
    std::function<QCoro::Task<void>(CashReportWithdrawalCreate withdrawal, QString cashreportUid, QString storeUid,
                                    QString tenantUid, QString tillUid)>
        withdrawCashFromCashDrawer;
    std::function<QCoro::Task<void>(QString storeUid, QString tenantUid, QString tillUid)> openCashdrawer;
    std::function<QCoro::Task<TillListResponse>(QString storeUid, QString tenantUid)> listTills;
    std::function<QCoro::Task<TillCashReport>(QString storeUid, QString tenantUid, QString tillUid)> getTillStatus;
    // The tenant's currencies with their rates, for counting foreign cash; none set, none counted.
    std::function<QCoro::Task<QList<CurrencyDetails>>(QString tenantUid)> listCurrencies;

    // The repository outlives the backend (the root context holds both).
    static TillBackend of(const TillRepository& repository);
    static TillBackend of(const TillRepository& repository, const CurrencyRepository& currencies);
};

} // namespace tallyra
