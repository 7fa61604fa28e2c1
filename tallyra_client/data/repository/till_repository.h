#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"

namespace tallyra {

struct CashDetail;
struct CashReportUpdate;
struct CashReportWithdrawalCreate;
struct Till;
struct TillCashReport;
struct TillListResponse;
enum class TillStatusENUM;

// Tills and their cash reports: reading, opening and closing the device's till, comments,
// withdrawals and the cash drawer.
class TillRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    QCoro::Task<Till> getTill(QString storeUid, QString tenantUid, QString tillUid) const;
    QCoro::Task<TillListResponse> listTills(QString storeUid, QString tenantUid) const;
    QCoro::Task<TillCashReport> getTillStatus(QString storeUid, QString tenantUid, QString tillUid) const;
    // The status of the calling device's till; a device without one fails with "ErrTillNotFound".
    QCoro::Task<TillCashReport> getTillCashReportByDeviceInToken(QString storeUid, QString tenantUid) const;
    // Opens or closes the calling device's till. No cash details send no list; a report is never
    // asked for here.
    QCoro::Task<TillCashReport> setTillStatus(std::optional<qint64> bankdepositAmount, std::optional<qint64> cashAmount,
                                              std::optional<QList<CashDetail>> cashDetails, TillStatusENUM status,
                                              QString storeUid, QString tenantUid,
                                              std::optional<QString> bankdepositReference = std::nullopt) const;
    QCoro::Task<TillCashReport> getTillCashReport(QString cashreportUid, QString storeUid, QString tenantUid,
                                                  QString tillUid) const;
    QCoro::Task<TillCashReport> updateTillCashReport(CashReportUpdate update, QString cashreportUid, QString storeUid,
                                                     QString tenantUid, QString tillUid) const;
    QCoro::Task<void> withdrawCashFromCashDrawer(CashReportWithdrawalCreate withdrawal, QString cashreportUid,
                                                 QString storeUid, QString tenantUid, QString tillUid) const;
    QCoro::Task<void> openCashdrawer(QString storeUid, QString tenantUid, QString tillUid) const;
};

} // namespace tallyra
