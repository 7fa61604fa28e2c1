#include "tallyra_api/core_api.h"

#include "tallyra_api/core_api/paths.h"
#include "tallyra_api/gen/AvailableOrderPaymentMethodListResponse.h"
#include "tallyra_api/gen/EhfInvoiceResponseSchema.h"
#include "tallyra_api/gen/OrderPrintSchema.h"
#include "tallyra_api/gen/OrderReceiptTaskListResponse.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/OrderSettlementCreateSchema.h"
#include "tallyra_api/gen/OrderSettlementUpdateSchema.h"
#include "tallyra_api/gen/PaymentCreateRequest.h"
#include "tallyra_api/gen/PaymentListResponse.h"
#include "tallyra_api/gen/PaymentResponseSchema.h"
#include "tallyra_api/gen/ReceiptCaptureCreateRequestSchema.h"
#include "tallyra_api/gen/ReceiptCreateRequestSchema.h"
#include "tallyra_api/gen/ReceiptEmailSchema.h"
#include "tallyra_api/gen/ReceiptListResponse.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"
#include "tallyra_api/gen/SettlementCreateRequestSchema.h"
#include "tallyra_api/gen/SettlementRefundCreateRequestSchema.h"
#include "tallyra_api/gen/SettlementResponseSchema.h"
#include "tallyra_api/gen/SortDirectionENUM.h"
#include "tallyra_api/gen/TenantOrderReceiptSearchSchema.h"

namespace tallyra::api {

namespace {

QString orderSettlement(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                        const QString& settlementUid)
{
    return paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/settlements/") + settlementUid;
}

// The settlement reads always ask for the display messages; the status check only when given.
QueryParams settlementReadQuery(std::optional<bool> checkStatus)
{
    QueryParams query;
    query.addIfSet(QStringLiteral("checkStatus"), checkStatus).add(QStringLiteral("includeDisplayMessages"), true);
    return query;
}

} // namespace

QCoro::Task<ReceiptResponseSchema> CoreApi::createReceiptOnOrder(const QString& tenantUid, const QString& storeUid,
                                                                 const ReceiptCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<ReceiptResponseSchema>(
        ApiRequest::post(paths::store(tenantUid, storeUid) + QStringLiteral("/receipts"), body.toJson()));
}

QCoro::Task<ReceiptResponseSchema> CoreApi::getReceipt(const QString& tenantUid, const QString& storeUid,
                                                       const QString& receiptUid) const
{
    return m_frame.sendForRecord<ReceiptResponseSchema>(
        ApiRequest::get(paths::receipt(tenantUid, storeUid, receiptUid)));
}

QCoro::Task<void> CoreApi::deleteReceipt(const QString& tenantUid, const QString& storeUid,
                                         const QString& receiptUid) const
{
    return m_frame.sendForNone(ApiRequest::del(paths::receipt(tenantUid, storeUid, receiptUid)));
}

QCoro::Task<ReceiptListResponse> CoreApi::listOrderReceiptsOnOrder(const QString& tenantUid,
                                                                   const QString& orderUid) const
{
    return m_frame.sendForRecord<ReceiptListResponse>(ApiRequest::get(
        paths::tenant(tenantUid) + QStringLiteral("/orders/") + orderUid + QStringLiteral("/receipts")));
}

QCoro::Task<ReceiptListResponse> CoreApi::searchForOrderReceiptsInAllStoresOnTenant(
    const QString& tenantUid, const TenantOrderReceiptSearchSchema& body, std::optional<qint64> pageNumber,
    std::optional<qint64> pageSize, std::optional<QString> sortBy, std::optional<SortDirectionENUM> sortDirection,
    HttpRequestAbortContext abort) const
{
    ApiRequest request = ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/receipts/search"), body.toJson());
    request.query.addIfSet(QStringLiteral("pageNumber"), pageNumber).addIfSet(QStringLiteral("pageSize"), pageSize);
    if (sortBy && !sortBy->isEmpty())
        request.query.add(QStringLiteral("sortBy"), *sortBy);
    request.query.addEnumIfSet(QStringLiteral("sortDirection"), sortDirection);
    request.abort = std::move(abort);
    return m_frame.sendForRecord<ReceiptListResponse>(std::move(request));
}

QCoro::Task<QByteArray> CoreApi::getOrderReceiptPdf(const QString& tenantUid, const QString& storeUid,
                                                    const QString& receiptUid) const
{
    ApiRequest request = ApiRequest::post(paths::receipt(tenantUid, storeUid, receiptUid) + QStringLiteral("/pdf"));
    request.headers = HttpHeaders{{QStringLiteral("Content-type"), QStringLiteral("application/json")},
                                  {QStringLiteral("Accept"), QStringLiteral("application/pdf")},
                                  {QStringLiteral("User-Agent"), m_frame.config().getUserAgent()}};
    return m_frame.sendForBytes(std::move(request));
}

QCoro::Task<void> CoreApi::sendOrderReceiptByEmail(const QString& tenantUid, const QString& storeUid,
                                                   const QString& receiptUid, const ReceiptEmailSchema& body) const
{
    return m_frame.sendForNone(
        ApiRequest::post(paths::receipt(tenantUid, storeUid, receiptUid) + QStringLiteral("/email"), body.toJson()));
}

QCoro::Task<void> CoreApi::printOrderReceipt(const QString& tenantUid, const QString& storeUid,
                                             const QString& receiptUid, const OrderPrintSchema& body) const
{
    return m_frame.sendForNone(
        ApiRequest::post(paths::receipt(tenantUid, storeUid, receiptUid) + QStringLiteral("/print"), body.toJson()));
}

QCoro::Task<OrderReceiptTaskListResponse> CoreApi::listReceiptTasks(const QString& tenantUid, const QString& storeUid,
                                                                    const QString& receiptUid,
                                                                    std::optional<qint64> waitSeconds) const
{
    QueryParams query;
    query.addIfSet(QStringLiteral("waitSeconds"), waitSeconds);
    return m_frame.sendForRecord<OrderReceiptTaskListResponse>(
        ApiRequest::get(paths::receipt(tenantUid, storeUid, receiptUid) + QStringLiteral("/tasks"), query));
}

QCoro::Task<OrderReceiptTaskListResponse>
CoreApi::retryFailedReceiptTasks(const QString& tenantUid, const QString& storeUid, const QString& receiptUid) const
{
    return m_frame.sendForRecord<OrderReceiptTaskListResponse>(
        ApiRequest::post(paths::receipt(tenantUid, storeUid, receiptUid) + QStringLiteral("/tasks")));
}

QCoro::Task<ReceiptResponseSchema> CoreApi::createCaptureOnReceipt(const QString& tenantUid, const QString& storeUid,
                                                                   const QString& receiptUid,
                                                                   const ReceiptCaptureCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<ReceiptResponseSchema>(
        ApiRequest::post(paths::receipt(tenantUid, storeUid, receiptUid) + QStringLiteral("/captures"), body.toJson()));
}

QCoro::Task<EhfInvoiceResponseSchema> CoreApi::getEhfInvoiceStatus(const QString& tenantUid, const QString& storeUid,
                                                                   const QString& receiptUid) const
{
    return m_frame.sendForRecord<EhfInvoiceResponseSchema>(
        ApiRequest::get(paths::receipt(tenantUid, storeUid, receiptUid) + QStringLiteral("/ehf")));
}

QCoro::Task<EhfInvoiceResponseSchema> CoreApi::sendEhfInvoice(const QString& tenantUid, const QString& storeUid,
                                                              const QString& receiptUid) const
{
    return m_frame.sendForRecord<EhfInvoiceResponseSchema>(
        ApiRequest::post(paths::receipt(tenantUid, storeUid, receiptUid) + QStringLiteral("/ehf")));
}

QCoro::Task<SettlementResponseSchema> CoreApi::createOrderSettlement(const QString& tenantUid, const QString& storeUid,
                                                                     const QString& orderUid,
                                                                     const OrderSettlementCreateSchema& body) const
{
    return m_frame.sendForRecord<SettlementResponseSchema>(
        ApiRequest::post(paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/settlements"), body.toJson()));
}

QCoro::Task<SettlementResponseSchema> CoreApi::getOrderSettlement(const QString& tenantUid, const QString& storeUid,
                                                                  const QString& orderUid, const QString& settlementUid,
                                                                  std::optional<bool> checkStatus) const
{
    return m_frame.sendForRecord<SettlementResponseSchema>(ApiRequest::get(
        orderSettlement(tenantUid, storeUid, orderUid, settlementUid), settlementReadQuery(checkStatus)));
}

QCoro::Task<SettlementResponseSchema> CoreApi::updateOrderSettlement(const QString& tenantUid, const QString& storeUid,
                                                                     const QString& orderUid,
                                                                     const QString& settlementUid,
                                                                     const OrderSettlementUpdateSchema& body) const
{
    return m_frame.sendForRecord<SettlementResponseSchema>(
        ApiRequest::put(orderSettlement(tenantUid, storeUid, orderUid, settlementUid), body.toJson()));
}

QCoro::Task<void> CoreApi::deleteOrderSettlement(const QString& tenantUid, const QString& storeUid,
                                                 const QString& orderUid, const QString& settlementUid,
                                                 std::optional<bool> forceDelete) const
{
    ApiRequest request = ApiRequest::del(orderSettlement(tenantUid, storeUid, orderUid, settlementUid));
    request.query.addIfSet(QStringLiteral("forceDelete"), forceDelete);
    return m_frame.sendForNone(std::move(request));
}

QCoro::Task<SettlementResponseSchema>
CoreApi::createSettlementOnReceipt(const QString& tenantUid, const QString& storeUid, const QString& receiptUid,
                                   const SettlementCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<SettlementResponseSchema>(ApiRequest::post(
        paths::receipt(tenantUid, storeUid, receiptUid) + QStringLiteral("/settlements"), body.toJson()));
}

QCoro::Task<SettlementResponseSchema> CoreApi::getSettlementOnReceipt(const QString& tenantUid, const QString& storeUid,
                                                                      const QString& receiptUid,
                                                                      const QString& settlementUid,
                                                                      std::optional<bool> checkStatus) const
{
    return m_frame.sendForRecord<SettlementResponseSchema>(ApiRequest::get(
        paths::receipt(tenantUid, storeUid, receiptUid) + QStringLiteral("/settlements/") + settlementUid,
        settlementReadQuery(checkStatus)));
}

QCoro::Task<void> CoreApi::deleteSettlementOnReceipt(const QString& tenantUid, const QString& storeUid,
                                                     const QString& receiptUid, const QString& settlementUid,
                                                     std::optional<bool> forceDelete) const
{
    ApiRequest request = ApiRequest::del(paths::receipt(tenantUid, storeUid, receiptUid)
                                         + QStringLiteral("/settlements/") + settlementUid);
    request.query.addIfSet(QStringLiteral("forceDelete"), forceDelete);
    return m_frame.sendForNone(std::move(request));
}

QCoro::Task<SettlementResponseSchema>
CoreApi::createOrderPrePaymentSettlement(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                         const SettlementCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<SettlementResponseSchema>(
        ApiRequest::post(paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/pre-payments"), body.toJson()));
}

QCoro::Task<SettlementResponseSchema>
CoreApi::refundOrderPrePaymentSettlement(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                         const SettlementRefundCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<SettlementResponseSchema>(ApiRequest::post(
        paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/pre-payments/refund"), body.toJson()));
}

QCoro::Task<OrderResponseSchema> CoreApi::createPaymentForSettlement(const QString& tenantUid, const QString& storeUid,
                                                                     const QString& orderUid,
                                                                     const QString& settlementUid,
                                                                     const OrderSettlementCreateSchema& body) const
{
    return m_frame.sendForRecord<OrderResponseSchema>(ApiRequest::post(
        orderSettlement(tenantUid, storeUid, orderUid, settlementUid) + QStringLiteral("/payment-settlements"),
        body.toJson()));
}

QCoro::Task<PaymentResponseSchema> CoreApi::addPaymentForSettlement(const QString& tenantUid, const QString& storeUid,
                                                                    const QString& orderUid,
                                                                    const QString& settlementUid,
                                                                    const PaymentCreateRequest& body) const
{
    return m_frame.sendForRecord<PaymentResponseSchema>(ApiRequest::post(
        orderSettlement(tenantUid, storeUid, orderUid, settlementUid) + QStringLiteral("/payments"), body.toJson()));
}

QCoro::Task<PaymentListResponse> CoreApi::listPaymentsForSettlement(const QString& tenantUid, const QString& storeUid,
                                                                    const QString& orderUid,
                                                                    const QString& settlementUid) const
{
    return m_frame.sendForRecord<PaymentListResponse>(
        ApiRequest::get(orderSettlement(tenantUid, storeUid, orderUid, settlementUid) + QStringLiteral("/payments")));
}

QCoro::Task<AvailableOrderPaymentMethodListResponse>
CoreApi::listAvailablePaymentMethodsForOrder(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                             std::optional<QList<QString>> orderItemUids) const
{
    Json body = Json::object();
    if (orderItemUids) {
        Json uids = Json::array();
        for (const QString& uid : *orderItemUids)
            uids.push_back(uid.toStdString());
        body["orderItemUids"] = std::move(uids);
    }
    return m_frame.sendForRecord<AvailableOrderPaymentMethodListResponse>(ApiRequest::post(
        paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/payment-methods"), std::move(body)));
}

} // namespace tallyra::api
