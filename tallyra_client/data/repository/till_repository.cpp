#include "data/repository/till_repository.h"

#include "core/enums/payment_enums.h"
#include "data/models/till.h"
#include "data/models/till/cash_report_update.h"
#include "data/models/till/cash_report_withdrawal_create.h"
#include "data/models/till/till_cash_report.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/CashDetailSchema.h"
#include "tallyra_api/gen/CashReportUpdateRequestSchema.h"
#include "tallyra_api/gen/CashReportWithdrawalRequestSchema.h"
#include "tallyra_api/gen/TillCashReportResponseSchema.h"
#include "tallyra_api/gen/TillListResponse.h"
#include "tallyra_api/gen/TillStatusRequestSchema.h"

namespace tallyra {

TillRepository::TillRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

QCoro::Task<Till> TillRepository::getTill(QString storeUid, QString tenantUid, QString tillUid) const
{
    return guardedConverted<Till>(
        [coreApi = m_api, storeUid, tenantUid, tillUid] { return coreApi->getTill(tenantUid, storeUid, tillUid); });
}

QCoro::Task<TillListResponse> TillRepository::listTills(QString storeUid, QString tenantUid) const
{
    return guardedConverted<TillListResponse>(
        [coreApi = m_api, storeUid, tenantUid] { return coreApi->listTills(tenantUid, storeUid); });
}

QCoro::Task<TillCashReport> TillRepository::getTillStatus(QString storeUid, QString tenantUid, QString tillUid) const
{
    return guardedConverted<TillCashReport>([coreApi = m_api, storeUid, tenantUid, tillUid] {
        return coreApi->getTillStatus(tenantUid, storeUid, tillUid);
    });
}

QCoro::Task<TillCashReport> TillRepository::getTillCashReportByDeviceInToken(QString storeUid, QString tenantUid) const
{
    return guardedConverted<TillCashReport>(
        [coreApi = m_api, storeUid, tenantUid] { return coreApi->getTillStatusByDeviceInToken(tenantUid, storeUid); });
}

QCoro::Task<TillCashReport> TillRepository::setTillStatus(std::optional<qint64> bankdepositAmount,
                                                          std::optional<qint64> cashAmount,
                                                          std::optional<QList<CashDetail>> cashDetails,
                                                          TillStatusENUM status, QString storeUid, QString tenantUid,
                                                          std::optional<QString> bankdepositReference) const
{
    api::TillStatusRequestSchema request;
    request.bankdepositAmount = bankdepositAmount;
    request.bankdepositReference = bankdepositReference;
    request.cashAmount = cashAmount;
    request.status = toTallyraCoreEnum(status);
    if (cashDetails) {
        QList<api::CashDetailSchema> details;
        for (const auto& d : *cashDetails)
            details.append(d.toTallyraCore());
        request.cashDetails = details;
    }
    return guardedConverted<TillCashReport>([coreApi = m_api, request, storeUid, tenantUid] {
        return coreApi->setTillStatusByDeviceInToken(tenantUid, storeUid, request);
    });
}

QCoro::Task<TillCashReport> TillRepository::getTillCashReport(QString cashreportUid, QString storeUid,
                                                              QString tenantUid, QString tillUid) const
{
    return guardedConverted<TillCashReport>([coreApi = m_api, cashreportUid, storeUid, tenantUid, tillUid] {
        return coreApi->getTillCashreport(tenantUid, storeUid, tillUid, cashreportUid);
    });
}

QCoro::Task<TillCashReport> TillRepository::updateTillCashReport(CashReportUpdate update, QString cashreportUid,
                                                                 QString storeUid, QString tenantUid,
                                                                 QString tillUid) const
{
    return guarded<TillCashReport>(
        [coreApi = m_api, update, cashreportUid, storeUid, tenantUid, tillUid]() -> QCoro::Task<TillCashReport> {
            const auto request = update.toTallyraCore();
            auto call = coreApi->updateTillCashreport(tenantUid, storeUid, tillUid, cashreportUid, request);
            const auto wire = co_await std::move(call);
            co_return TillCashReport::fromTallyraCore(wire);
        });
}

QCoro::Task<void> TillRepository::withdrawCashFromCashDrawer(CashReportWithdrawalCreate withdrawal,
                                                             QString cashreportUid, QString storeUid, QString tenantUid,
                                                             QString tillUid) const
{
    return guardedConvertedBody<void>(
        withdrawal, [coreApi = m_api, cashreportUid, storeUid, tenantUid, tillUid](const auto& request) {
            return coreApi->createTillCashWithdrawal(tenantUid, storeUid, tillUid, cashreportUid, request);
        });
}

QCoro::Task<void> TillRepository::openCashdrawer(QString storeUid, QString tenantUid, QString tillUid) const
{
    return guardedConverted<void>([coreApi = m_api, storeUid, tenantUid, tillUid] {
        return coreApi->openCashdrawer(tenantUid, storeUid, tillUid);
    });
}

} // namespace tallyra
