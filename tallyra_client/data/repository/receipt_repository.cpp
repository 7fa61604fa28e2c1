/*
 * Handles receipts together with their settlements, captures, follow-up tasks, printing and
 * mailing. Simple calls pass the client's member function to callApi, sendWrite or writeApi; those
 * that build a body or unwrap a list run a coroutine lambda under guarded or guardedWrite.
 * Creating a receipt is the involved case: it derives a text from the store and the request, sends
 * under a uid it is handed, and can look that uid up again through getReceipt. The other writes
 * have no such lookup.
 */
#include "data/repository/receipt_repository.h"

#include <nlohmann/json.hpp>

#include "data/models/list_from_tallyra_core.h"
#include "data/models/order/order_requests.h"
#include "data/models/payment/settlement.h"
#include "data/models/payment/settlement_requests.h"
#include "data/models/receipt/order_receipt_task.h"
#include "data/models/receipt/receipt_response.h"
#include "data/repository/repository_frame.h"
#include "data/repository/write_ways.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/OrderPrintSchema.h"
#include "tallyra_api/gen/OrderReceiptTaskListResponse.h"
#include "tallyra_api/gen/ReceiptCaptureCreateRequestSchema.h"
#include "tallyra_api/gen/ReceiptCreateRequestSchema.h"
#include "tallyra_api/gen/ReceiptEmailSchema.h"
#include "tallyra_api/gen/ReceiptListResponse.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"
#include "tallyra_api/gen/SettlementCreateRequestSchema.h"
#include "tallyra_api/gen/SettlementResponseSchema.h"
#include "tallyra_api/gen/SortDirectionENUM.h"
#include "tallyra_api/gen/TenantOrderReceiptSearchSchema.h"

namespace tallyra {

QCoro::Task<ReceiptListResponse> ReceiptRepository::listOrderReceiptsOnOrder(QString orderUid, QString tenantUid) const
{
    // No store is needed here: the order is addressed by tenant and uid alone, while reading a
    // single receipt also needs its store.
    return callApi<ReceiptListResponse>(&api::CoreApi::listOrderReceiptsOnOrder, tenantUid, orderUid);
}

QCoro::Task<ReceiptResponse> ReceiptRepository::getReceipt(QString receiptUid, QString storeUid,
                                                           QString tenantUid) const
{
    // createReceiptOnOrder uses this same read to look for a receipt under its uid, so a change
    // here affects creation too.
    return callApi<ReceiptResponse>(&api::CoreApi::getReceipt, tenantUid, storeUid, receiptUid);
}

QCoro::Task<ReceiptResponse> ReceiptRepository::createReceiptOnOrder(ReceiptCreateRequest create, QString storeUid,
                                                                     QString tenantUid) const
{
    // The store is part of the text because the request is passed separately from it: equal
    // requests for stores S1 and S2 give "S1|..." and "S2|...", two different inputs. The text is
    // built before a uid is filled in, so the uid handed out later does not influence it.
    const QString input = storeUid + u'|' + inputOf(create);
    return createUnderKeptUid<ReceiptResponse>(
        "createReceiptOnOrder", input,
        [self = *this, create, storeUid, tenantUid](QString uid) {
            // The captured request is const inside this lambda, so the uid goes into a copy. Each
            // run therefore starts from the caller's unchanged request.
            ReceiptCreateRequest sent = create;
            // The uid handed in replaces whatever orderReceiptUid the caller had set.
            sent.orderReceiptUid = std::move(uid);
            return self.sendWrite<ReceiptResponse>("createReceiptOnOrder", &api::CoreApi::createReceiptOnOrder, sent,
                                                   tenantUid, storeUid);
        },
        [self = *this, storeUid, tenantUid](QString uid) {
            // Looks under the uid handed in, in the same store the create is sent to. The inner
            // lambda copies what it needs, since the outer call's parameter is gone once it
            // returns.
            return heldOrNone<ReceiptResponse>(
                [self, uid, storeUid, tenantUid] { return self.getReceipt(uid, storeUid, tenantUid); });
        });
}

QCoro::Task<void> ReceiptRepository::deleteReceipt(QString receiptUid, QString storeUid, QString tenantUid) const
{
    return writeApi<void>("deleteReceipt", &api::CoreApi::deleteReceipt, tenantUid, storeUid, receiptUid);
}

QCoro::Task<Settlement> ReceiptRepository::getSettlementOnReceipt(std::optional<bool> checkStatus, QString receiptUid,
                                                                  QString settlementUid, QString storeUid,
                                                                  QString tenantUid) const
{
    // checkStatus comes first in this signature but last in the client's call. It is passed on as
    // an optional, so unset and false remain different requests.
    return callApi<Settlement>(&api::CoreApi::getSettlementOnReceipt, tenantUid, storeUid, receiptUid, settlementUid,
                               checkStatus);
}

QCoro::Task<Settlement> ReceiptRepository::createSettlementOnReceipt(SettlementCreate create, QString receiptUid,
                                                                     QString storeUid, QString tenantUid) const
{
    // Goes straight to sendWrite; no uid is handed out and nothing is read back as in
    // createReceiptOnOrder.
    return sendWrite<Settlement>("createSettlementOnReceipt", &api::CoreApi::createSettlementOnReceipt, create,
                                 tenantUid, storeUid, receiptUid);
}

QCoro::Task<void> ReceiptRepository::deleteSettlementOnReceipt(QString receiptUid, QString settlementUid,
                                                               QString storeUid, QString tenantUid,
                                                               std::optional<bool> forceDelete) const
{
    // An unset forceDelete reaches the client as unset and is not turned into false.
    return writeApi<void>("deleteSettlementOnReceipt", &api::CoreApi::deleteSettlementOnReceipt, tenantUid, storeUid,
                          receiptUid, settlementUid, forceDelete);
}

QCoro::Task<ReceiptResponse> ReceiptRepository::createCaptureOnReceipt(ReceiptCaptureCreateRequest capture,
                                                                       QString receiptUid, QString storeUid,
                                                                       QString tenantUid) const
{
    // Answers with the whole receipt and not just the capture, so the caller can replace the
    // receipt it holds.
    return sendWrite<ReceiptResponse>("createCaptureOnReceipt", &api::CoreApi::createCaptureOnReceipt, capture,
                                      tenantUid, storeUid, receiptUid);
}

QCoro::Task<QList<OrderReceiptTask>> ReceiptRepository::listReceiptTasks(QString receiptUid, QString storeUid,
                                                                         QString tenantUid,
                                                                         std::optional<qint64> waitSeconds) const
{
    return guarded<QList<OrderReceiptTask>>(
        [coreApi = m_api, receiptUid, storeUid, tenantUid, waitSeconds]() -> QCoro::Task<QList<OrderReceiptTask>> {
            // The wait is passed on unchanged, with no upper limit applied here; an empty value is
            // sent as none.
            auto call = coreApi->listReceiptTasks(tenantUid, storeUid, receiptUid, waitSeconds);
            const auto wire = co_await std::move(call);
            co_return listFromTallyraCore<OrderReceiptTask>(wire.items);
        });
}

QCoro::Task<QList<OrderReceiptTask>> ReceiptRepository::retryFailedReceiptTasks(QString receiptUid, QString storeUid,
                                                                                QString tenantUid) const
{
    // Although it answers with a task list like listReceiptTasks, this starts work on the backend
    // and so runs under guardedWrite with an operation name.
    return guardedWrite<QList<OrderReceiptTask>>(
        "retryFailedReceiptTasks",
        [coreApi = m_api, receiptUid, storeUid, tenantUid]() -> QCoro::Task<QList<OrderReceiptTask>> {
            auto call = coreApi->retryFailedReceiptTasks(tenantUid, storeUid, receiptUid);
            const auto wire = co_await std::move(call);
            co_return listFromTallyraCore<OrderReceiptTask>(wire.items);
        });
}

QCoro::Task<QByteArray> ReceiptRepository::getReceiptPdf(QString receiptUid, QString storeUid, QString tenantUid) const
{
    return guarded<QByteArray>([coreApi = m_api, receiptUid, storeUid, tenantUid]() -> QCoro::Task<QByteArray> {
        auto call = coreApi->getOrderReceiptPdf(tenantUid, storeUid, receiptUid);
        const auto wire = co_await std::move(call);
        // The document is returned as received, with no model conversion. Since wire is const it
        // is copied and not moved.
        co_return wire;
    });
}

QCoro::Task<void> ReceiptRepository::printReceipt(OrderPrintRequest print, QString receiptUid, QString storeUid,
                                                  QString tenantUid) const
{
    // The operation name follows the client's printOrderReceipt, not this method's name; keep the
    // text and the member function in step.
    return sendWrite<void>("printOrderReceipt", &api::CoreApi::printOrderReceipt, print, tenantUid, storeUid,
                           receiptUid);
}

QCoro::Task<void> ReceiptRepository::sendReceiptByEmail(QString email, QString receiptUid, QString storeUid,
                                                        QString tenantUid) const
{
    return guardedWrite<void>("sendOrderReceiptByEmail",
                              [coreApi = m_api, email, receiptUid, storeUid, tenantUid]() -> QCoro::Task<void> {
                                  api::ReceiptEmailSchema body;
                                  // The mail type is fixed, so the schema's other types cannot be
                                  // requested through this method.
                                  body.type = api::ReceiptEmailTypeENUM::receipt;
                                  body.email = email;
                                  auto call = coreApi->sendOrderReceiptByEmail(tenantUid, storeUid, receiptUid, body);
                                  // The body is a local of this coroutine and stays alive until
                                  // the await ends, which matters if the pending call refers to
                                  // it.
                                  co_await std::move(call);
                              });
}

QCoro::Task<ReceiptListResponse>
ReceiptRepository::searchForReceiptsInAllStoresOnTenant(ReceiptTenantSearchRequest search, QString tenantUid,
                                                        ReceiptSearchOptions options) const
{
    return guarded<ReceiptListResponse>(
        [coreApi = m_api, search, tenantUid, options]() -> QCoro::Task<ReceiptListResponse> {
            const auto body = search.toTallyraCore();
            // Stays empty when no direction was chosen, even if sortBy is set, so the two options
            // are independent of each other.
            std::optional<api::SortDirectionENUM> direction;
            if (options.sortDirection)
                direction = toTallyraCoreEnum(*options.sortDirection);
            // Page number, size, sort field and direction are positional, and the first two mean
            // different things with the same kind of value, so keep them in this order.
            auto call = coreApi->searchForOrderReceiptsInAllStoresOnTenant(tenantUid, body, options.pageNumber,
                                                                           options.pageSize, options.sortBy, direction);
            const auto wire = co_await std::move(call);
            co_return ReceiptListResponse::fromTallyraCore(wire);
        });
}

} // namespace tallyra
