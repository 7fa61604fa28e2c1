#include "tallyra_api/core_api.h"

#include "tallyra_api/core_api/paths.h"
#include "tallyra_api/gen/AvailablePrintActionENUM.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/CashControlReportPDFRequestSchema.h"
#include "tallyra_api/gen/CashReportUpdateRequestSchema.h"
#include "tallyra_api/gen/CashReportWithdrawalRequestSchema.h"
#include "tallyra_api/gen/PrinterListResponse.h"
#include "tallyra_api/gen/PrinterRequestSearchSchema.h"
#include "tallyra_api/gen/PrinterResponseSchema.h"
#include "tallyra_api/gen/StoreTurnoverResponse.h"
#include "tallyra_api/gen/TenantUserReportTurnoverResponse.h"
#include "tallyra_api/gen/TenantUserTurnoverRequestSchema.h"
#include "tallyra_api/gen/TillCashReportResponseSchema.h"
#include "tallyra_api/gen/TillListResponse.h"
#include "tallyra_api/gen/TillResponseSchema.h"
#include "tallyra_api/gen/TillStatusRequestSchema.h"
#include "tallyra_api/gen/TurnoverReportBasisENUM.h"
#include "tallyra_api/gen/TurnoverRequestSchema.h"
#include "tallyra_api/gen/TurnoverResponse.h"
#include "tallyra_api/gen/TurnoverResponseProductGroup.h"
#include "tallyra_api/gen/XZReportPDFRequestSchema.h"

namespace tallyra::api {

namespace {

QString till(const QString& tenantUid, const QString& storeUid, const QString& tillUid)
{
    return paths::store(tenantUid, storeUid) + QStringLiteral("/tills/") + tillUid;
}

QString cashreport(const QString& tenantUid, const QString& storeUid, const QString& tillUid,
                   const QString& cashreportUid)
{
    return till(tenantUid, storeUid, tillUid) + QStringLiteral("/cashreports/") + cashreportUid;
}

QString storeTurnover(const QString& tenantUid, const QString& storeUid)
{
    return paths::tenant(tenantUid) + QStringLiteral("/reports/turnover/stores/") + storeUid;
}

QString productGroupTurnover(const QString& tenantUid, const QString& storeUid, const QString& productGroupUid)
{
    return storeTurnover(tenantUid, storeUid) + QStringLiteral("/product-groups/") + productGroupUid;
}

// The local wall clock of the instant, marked UTC: the backend reads the shop's own day.
DateTime localClockAsUtc(const DateTime& instant)
{
    return instant.isUtc() ? instant : DateTime::fromMicros(instant.micros(), true);
}

TurnoverRequestSchema turnoverBody(const DateTime& from, const DateTime& to, TurnoverReportBasisENUM reportBasis,
                                   std::optional<QString> tenantUserUid,
                                   std::optional<QList<QString>> storeUids = std::nullopt)
{
    TurnoverRequestSchema body;
    body.fromDateTime = localClockAsUtc(from);
    body.toDateTime = localClockAsUtc(to);
    body.reportBasis = reportBasis;
    body.tenantUserUid = std::move(tenantUserUid);
    body.storeUids = std::move(storeUids);
    return body;
}

// Sent exactly as the record writes it: nothing is dropped.
ApiRequest reportFileRequest(QString path, Json body)
{
    ApiRequest request = ApiRequest::post(std::move(path), std::move(body));
    request.omitNulls = false;
    return request;
}

} // namespace

QCoro::Task<TillListResponse> CoreApi::listTills(const QString& tenantUid, const QString& storeUid) const
{
    return m_frame.sendForRecord<TillListResponse>(
        ApiRequest::get(paths::store(tenantUid, storeUid) + QStringLiteral("/tills")));
}

QCoro::Task<TillResponseSchema> CoreApi::getTill(const QString& tenantUid, const QString& storeUid,
                                                 const QString& tillUid) const
{
    return m_frame.sendForRecord<TillResponseSchema>(ApiRequest::get(till(tenantUid, storeUid, tillUid)));
}

QCoro::Task<TillCashReportResponseSchema> CoreApi::getTillStatus(const QString& tenantUid, const QString& storeUid,
                                                                 const QString& tillUid) const
{
    return m_frame.sendForRecord<TillCashReportResponseSchema>(
        ApiRequest::get(till(tenantUid, storeUid, tillUid) + QStringLiteral("/status")));
}

QCoro::Task<TillCashReportResponseSchema> CoreApi::getTillStatusByDeviceInToken(const QString& tenantUid,
                                                                                const QString& storeUid) const
{
    return m_frame.sendForRecord<TillCashReportResponseSchema>(
        ApiRequest::get(paths::store(tenantUid, storeUid) + QStringLiteral("/till/status")));
}

QCoro::Task<TillCashReportResponseSchema>
CoreApi::setTillStatusByDeviceInToken(const QString& tenantUid, const QString& storeUid,
                                      const TillStatusRequestSchema& body) const
{
    return m_frame.sendForRecord<TillCashReportResponseSchema>(
        ApiRequest::post(paths::store(tenantUid, storeUid) + QStringLiteral("/till/status"), body.toJson()));
}

QCoro::Task<TillCashReportResponseSchema> CoreApi::getTillCashreport(const QString& tenantUid, const QString& storeUid,
                                                                     const QString& tillUid,
                                                                     const QString& cashreportUid) const
{
    return m_frame.sendForRecord<TillCashReportResponseSchema>(
        ApiRequest::get(cashreport(tenantUid, storeUid, tillUid, cashreportUid)));
}

QCoro::Task<TillCashReportResponseSchema> CoreApi::updateTillCashreport(const QString& tenantUid,
                                                                        const QString& storeUid, const QString& tillUid,
                                                                        const QString& cashreportUid,
                                                                        const CashReportUpdateRequestSchema& body) const
{
    return m_frame.sendForRecord<TillCashReportResponseSchema>(
        ApiRequest::put(cashreport(tenantUid, storeUid, tillUid, cashreportUid), body.toJson()));
}

QCoro::Task<void> CoreApi::createTillCashWithdrawal(const QString& tenantUid, const QString& storeUid,
                                                    const QString& tillUid, const QString& cashreportUid,
                                                    const CashReportWithdrawalRequestSchema& body) const
{
    return m_frame.sendForNone(ApiRequest::post(
        cashreport(tenantUid, storeUid, tillUid, cashreportUid) + QStringLiteral("/withdrawals"), body.toJson()));
}

QCoro::Task<void> CoreApi::openCashdrawer(const QString& tenantUid, const QString& storeUid,
                                          const QString& tillUid) const
{
    return m_frame.sendForNone(ApiRequest::post(till(tenantUid, storeUid, tillUid) + QStringLiteral("/cashdrawer")));
}

QCoro::Task<Base64EncodedFileContentSchema> CoreApi::getXZReportAsFile(const QString& tenantUid,
                                                                       const QString& storeUid, const QString& tillUid,
                                                                       const DateTime& date) const
{
    XZReportPDFRequestSchema body;
    body.date = date;
    return m_frame.sendForRecord<Base64EncodedFileContentSchema>(
        reportFileRequest(till(tenantUid, storeUid, tillUid) + QStringLiteral("/xzreport/download"), body.toJson()));
}

QCoro::Task<PrinterListResponse> CoreApi::listPrinters(const QString& tenantUid, const QString& storeUid,
                                                       std::optional<AvailablePrintActionENUM> printAction) const
{
    QueryParams query;
    query.add(QStringLiteral("storeUid"), storeUid)
        .addEnumIfSet(QStringLiteral("printAction"), printAction)
        .add(QStringLiteral("pageNumber"), qint64(1))
        .add(QStringLiteral("pageSize"), qint64(100));
    return m_frame.sendForRecord<PrinterListResponse>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/printers"), query));
}

QCoro::Task<PrinterListResponse> CoreApi::searchPrinters(const QString& tenantUid,
                                                         const PrinterRequestSearchSchema& body) const
{
    ApiRequest request = ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/printers/search"), body.toJson());
    request.query.add(QStringLiteral("pageNumber"), qint64(1)).add(QStringLiteral("pageSize"), qint64(100));
    return m_frame.sendForRecord<PrinterListResponse>(std::move(request));
}

QCoro::Task<PrinterResponseSchema> CoreApi::getPrinter(const QString& tenantUid, const QString& printerUid) const
{
    return m_frame.sendForRecord<PrinterResponseSchema>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/printers/") + printerUid));
}

QCoro::Task<StoreTurnoverResponse> CoreApi::getTurnoverReportForStores(const QString& tenantUid, const DateTime& from,
                                                                       const DateTime& to,
                                                                       TurnoverReportBasisENUM reportBasis,
                                                                       std::optional<QString> tenantUserUid,
                                                                       std::optional<QList<QString>> storeUids) const
{
    const TurnoverRequestSchema body =
        turnoverBody(from, to, reportBasis, std::move(tenantUserUid), std::move(storeUids));
    return m_frame.sendForRecord<StoreTurnoverResponse>(
        ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/reports/turnover/stores"), body.toJson()));
}

QCoro::Task<TenantUserReportTurnoverResponse>
CoreApi::getTurnoverReportForUsers(const QString& tenantUid, const QString& storeUid, const DateTime& from,
                                   const DateTime& to, TurnoverReportBasisENUM reportBasis) const
{
    TenantUserTurnoverRequestSchema body;
    body.fromDateTime = localClockAsUtc(from);
    body.toDateTime = localClockAsUtc(to);
    body.reportBasis = reportBasis;
    return m_frame.sendForRecord<TenantUserReportTurnoverResponse>(
        ApiRequest::post(storeTurnover(tenantUid, storeUid) + QStringLiteral("/users"), body.toJson()));
}

QCoro::Task<TurnoverResponseProductGroup>
CoreApi::getTurnoverReportForRootProductGroups(const QString& tenantUid, const QString& storeUid, const DateTime& from,
                                               const DateTime& to, TurnoverReportBasisENUM reportBasis,
                                               std::optional<QString> tenantUserUid) const
{
    const TurnoverRequestSchema body = turnoverBody(from, to, reportBasis, std::move(tenantUserUid));
    return m_frame.sendForRecord<TurnoverResponseProductGroup>(
        ApiRequest::post(storeTurnover(tenantUid, storeUid) + QStringLiteral("/product-groups"), body.toJson()));
}

QCoro::Task<TurnoverResponseProductGroup> CoreApi::getTurnoverReportForProductGroup(
    const QString& tenantUid, const QString& storeUid, const QString& productGroupUid, const DateTime& from,
    const DateTime& to, TurnoverReportBasisENUM reportBasis, std::optional<QString> tenantUserUid) const
{
    Json body = Json::object();
    body["fromDateTime"] = from.toUtc().toIsoString();
    body["toDateTime"] = to.toUtc().toIsoString();
    body["tenantUserUid"] = tenantUserUid ? Json(tenantUserUid->toStdString()) : Json();
    const std::optional<QString> basis = value(reportBasis);
    body["reportBasis"] = basis ? Json(basis->toStdString()) : Json();
    return m_frame.sendForRecord<TurnoverResponseProductGroup>(
        ApiRequest::post(productGroupTurnover(tenantUid, storeUid, productGroupUid), std::move(body)));
}

QCoro::Task<TurnoverResponse> CoreApi::getTurnoverReportForProducts(const QString& tenantUid, const QString& storeUid,
                                                                    const QString& productGroupUid,
                                                                    const DateTime& from, const DateTime& to,
                                                                    TurnoverReportBasisENUM reportBasis,
                                                                    std::optional<QString> tenantUserUid) const
{
    const TurnoverRequestSchema body = turnoverBody(from, to, reportBasis, std::move(tenantUserUid));
    return m_frame.sendForRecord<TurnoverResponse>(ApiRequest::post(
        productGroupTurnover(tenantUid, storeUid, productGroupUid) + QStringLiteral("/products"), body.toJson()));
}

QCoro::Task<TurnoverResponse>
CoreApi::getTurnoverReportForOrders(const QString& tenantUid, const QString& storeUid, const QString& productGroupUid,
                                    const QString& productUid, const DateTime& from, const DateTime& to,
                                    TurnoverReportBasisENUM reportBasis, std::optional<QString> tenantUserUid) const
{
    const TurnoverRequestSchema body = turnoverBody(from, to, reportBasis, std::move(tenantUserUid));
    return m_frame.sendForRecord<TurnoverResponse>(
        ApiRequest::post(productGroupTurnover(tenantUid, storeUid, productGroupUid) + QStringLiteral("/products/")
                             + productUid + QStringLiteral("/orders"),
                         body.toJson()));
}

QCoro::Task<Base64EncodedFileContentSchema>
CoreApi::getCashControlPerTillAndPaymentmethodAsFile(const QString& tenantUid, const QString& storeUid,
                                                     const DateTime& date) const
{
    CashControlReportPDFRequestSchema body;
    body.date = date;
    return m_frame.sendForRecord<Base64EncodedFileContentSchema>(reportFileRequest(
        paths::tenant(tenantUid) + QStringLiteral("/reports/cashcontrolreport/stores/") + storeUid, body.toJson()));
}

} // namespace tallyra::api
