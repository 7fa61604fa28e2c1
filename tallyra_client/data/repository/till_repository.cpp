/*
 * Reads tills and cash reports, and sends the changes made to them. A till is addressed either by
 * its uid or, in the two calls named for the device in the token, by tenant and store alone.
 * Changes reach CoreApi along three routes: writeApi with ready arguments, sendWrite with a model
 * to convert, and asWrite around a hand-written call.
 */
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

QCoro::Task<Till> TillRepository::getTill(QString storeUid, QString tenantUid, QString tillUid) const
{
    return callApi<Till>(&api::CoreApi::getTill, tenantUid, storeUid, tillUid);
}

QCoro::Task<TillListResponse> TillRepository::listTills(QString storeUid, QString tenantUid) const
{
    return callApi<TillListResponse>(&api::CoreApi::listTills, tenantUid, storeUid);
}

QCoro::Task<TillCashReport> TillRepository::getTillStatus(QString storeUid, QString tenantUid, QString tillUid) const
{
    // Asks for the status of the till named by tillUid, whichever device is calling;
    // getTillCashReportByDeviceInToken is the variant without a till uid.
    return callApi<TillCashReport>(&api::CoreApi::getTillStatus, tenantUid, storeUid, tillUid);
}

QCoro::Task<TillCashReport> TillRepository::getTillCashReportByDeviceInToken(QString storeUid, QString tenantUid) const
{
    // No till uid is sent, because the backend finds the till from the device in the token.
    return callApi<TillCashReport>(&api::CoreApi::getTillStatusByDeviceInToken, tenantUid, storeUid);
}

QCoro::Task<TillCashReport> TillRepository::setTillStatus(std::optional<qint64> bankdepositAmount,
                                                          std::optional<qint64> cashAmount,
                                                          std::optional<QList<CashDetail>> cashDetails,
                                                          TillStatusENUM status, QString storeUid, QString tenantUid,
                                                          std::optional<QString> bankdepositReference) const
{
    // The request is assembled field by field because the caller passes loose values rather than a
    // model. Absent amounts and an absent reference are copied as absent, which is different from
    // sending 0.
    api::TillStatusRequestSchema request;
    request.bankdepositAmount = bankdepositAmount;
    request.bankdepositReference = bankdepositReference;
    request.cashAmount = cashAmount;
    request.status = toTallyraCoreEnum(status);
    // Absent details leave the field unassigned, whereas an empty list is still assigned as an
    // empty list. With two details, the request gets two converted entries in the same order.
    if (cashDetails) {
        QList<api::CashDetailSchema> details;
        for (const auto& d : *cashDetails)
            details.append(d.toTallyraCore());
        request.cashDetails = details;
    }
    // The request is already in API form, so it goes through writeApi as the last argument, after
    // the uids.
    return writeApi<TillCashReport>("setTillStatusByDeviceInToken", &api::CoreApi::setTillStatusByDeviceInToken,
                                    tenantUid, storeUid, request);
}

QCoro::Task<TillCashReport> TillRepository::getTillCashReport(QString cashreportUid, QString storeUid,
                                                              QString tenantUid, QString tillUid) const
{
    // The uids go from the widest scope to the narrowest: tenant, store, till, cash report. The
    // method's own parameters are ordered differently, and all four are QStrings, so the compiler
    // won't notice a mix-up.
    return callApi<TillCashReport>(&api::CoreApi::getTillCashreport, tenantUid, storeUid, tillUid, cashreportUid);
}

QCoro::Task<TillCashReport> TillRepository::updateTillCashReport(CashReportUpdate update, QString cashreportUid,
                                                                 QString storeUid, QString tenantUid,
                                                                 QString tillUid) const
{
    return sendWrite<TillCashReport>("updateTillCashreport", &api::CoreApi::updateTillCashreport, update, tenantUid,
                                     storeUid, tillUid, cashreportUid);
}

QCoro::Task<void> TillRepository::withdrawCashFromCashDrawer(CashReportWithdrawalCreate withdrawal,
                                                             QString cashreportUid, QString storeUid, QString tenantUid,
                                                             QString tillUid) const
{
    // The inner helper receives the withdrawal and passes its converted form to the lambda;
    // asWrite wraps the resulting task under the operation's name.
    return asWrite<void>(
        "createTillCashWithdrawal",
        guardedConvertedBody<void>(
            withdrawal, [coreApi = m_api, cashreportUid, storeUid, tenantUid, tillUid](const auto& request) {
                // The converted body goes last, behind the four uids that locate the cash report.
                return coreApi->createTillCashWithdrawal(tenantUid, storeUid, tillUid, cashreportUid, request);
            }));
}

QCoro::Task<void> TillRepository::openCashdrawer(QString storeUid, QString tenantUid, QString tillUid) const
{
    // Handled as a write although it has no body and returns no data, since it acts on the drawer.
    return writeApi<void>("openCashdrawer", &api::CoreApi::openCashdrawer, tenantUid, storeUid, tillUid);
}

} // namespace tallyra
