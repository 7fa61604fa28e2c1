/*
 * Reads and changes purchase orders and their lines, and reads purchase requests and other stores'
 * availability. Reads go through callApi or guarded, writes through sendWrite, writeApi or
 * guardedWrite, which also take the operation's name. Lambdas handed to the guarded forms build
 * the wire body, await the client and convert the answer. Adding a line is the one write here with
 * a second path: when the item carries its own uid, the order can be read again to see whether the
 * line is already there. That path combines the plain send, getPurchaseOrder and a file-local
 * search over the order's lines.
 */
#include "data/repository/purchase_repository.h"

#include "core/files/base64_encoded_file.h"
#include "data/models/list_from_tallyra_core.h"
#include "data/models/purchasing/inter_store_purchase.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/purchase_order_requests.h"
#include "data/models/purchasing/purchase_request.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/InterStorePurchaseLineReservationSchema.h"
#include "tallyra_api/gen/InterStorePurchaseListResponse.h"
#include "tallyra_api/gen/InterStorePurchaseSearchSchema.h"
#include "tallyra_api/gen/PurchaseOrderCreateSchema.h"
#include "tallyra_api/gen/PurchaseOrderItemUpdateSchema.h"
#include "tallyra_api/gen/PurchaseOrderListResponse.h"
#include "tallyra_api/gen/PurchaseOrderSendEmailRequestSchema.h"
#include "tallyra_api/gen/PurchaseOrderUpdateSchema.h"
#include "tallyra_api/gen/PurchaseRequestListResponse.h"
#include "tallyra_api/gen/PurchaseRequestOrdersListResponse.h"
#include "tallyra_api/gen/PurchaseRequestRequest.h"
#include "tallyra_api/gen/SortDirectionENUM.h"
#include "tallyra_api/gen/TenantPurchaseOrderSearchSchema.h"

namespace tallyra {

namespace {

// The order when it holds the line of the uid, else none.
QCoro::Task<std::optional<PurchaseOrder>> orderHoldingLine(QCoro::Task<PurchaseOrder> reading, QString uid)
{
    // The task is owned by this coroutine and moved into the await. If the read fails, the
    // exception leaves here as it is; an empty result therefore means that the order was read and
    // lacks the line, not that the read failed.
    PurchaseOrder order = co_await std::move(reading);
    // The scan stops at the first match and returns the whole order, not the line. With lines A
    // and B, uid B returns the order on the second pass and uid C falls through to none; an order
    // without lines also gives none.
    for (const PurchaseOrderItem& l : order.items)
        if (l.purchaseOrderItemUid == uid)
            co_return order;
    co_return std::nullopt;
}

} // namespace

QCoro::Task<PurchaseOrderListResponse>
PurchaseRepository::searchForPurchaseOrders(PurchaseOrderTenantSearch search, QString tenantUid,
                                            PurchaseOrderSearchOptions options) const
{
    return guarded<PurchaseOrderListResponse>(
        [coreApi = m_api, search, tenantUid, options]() -> QCoro::Task<PurchaseOrderListResponse> {
            // The direction stays empty unless the caller chose one, so no ascending or descending
            // default is made up here.
            std::optional<api::SortDirectionENUM> direction;
            if (options.sortDirection)
                direction = toTallyraCoreEnum(*options.sortDirection);
            const auto body = search.toTallyraCore();
            auto call = coreApi->searchPurchaseOrders(tenantUid, body, options.pageNumber, options.pageSize,
                                                      options.sortBy, direction);
            const auto wire = co_await std::move(call);
            co_return PurchaseOrderListResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<PurchaseRequestOrdersListResponse>
PurchaseRepository::listPurchaseRequestsByOrders(ListPurchaseRequestsBody body, qint64 pageNumber,
                                                 QString tenantUid) const
{
    return guarded<PurchaseRequestOrdersListResponse>(
        [coreApi = m_api, body, pageNumber, tenantUid]() -> QCoro::Task<PurchaseRequestOrdersListResponse> {
            // Converting inside the coroutine means that an exception from toTallyraCore surfaces
            // through the task, the same way as a failed call.
            const auto wireBody = body.toTallyraCore();
            // Only the page number is passed, so the page size is not under the caller's control.
            auto call = coreApi->listPurchaseRequestsByOrders(tenantUid, wireBody, pageNumber);
            const auto wire = co_await std::move(call);
            co_return PurchaseRequestOrdersListResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<PurchaseRequestListResponse>
PurchaseRepository::listPurchaseRequests(ListPurchaseRequestsBody body, qint64 pageNumber, QString tenantUid) const
{
    return guarded<PurchaseRequestListResponse>(
        [coreApi = m_api, body, pageNumber, tenantUid]() -> QCoro::Task<PurchaseRequestListResponse> {
            // The same ListPurchaseRequestsBody also feeds listPurchaseRequestsByOrders, so a
            // change to its conversion alters both requests.
            const auto wireBody = body.toTallyraCore();
            auto call = coreApi->listPurchaseRequests(tenantUid, wireBody, pageNumber);
            const auto wire = co_await std::move(call);
            co_return PurchaseRequestListResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<PurchaseOrder> PurchaseRepository::getPurchaseOrder(QString purchaseOrderUid, QString storeUid,
                                                                QString tenantUid) const
{
    // Also serves as the read-back when addPurchaseOrderItem checks whether a line has arrived.
    return callApi<PurchaseOrder>(&api::CoreApi::getPurchaseOrder, tenantUid, storeUid, purchaseOrderUid);
}

QCoro::Task<PurchaseOrder> PurchaseRepository::createPurchaseOrder(PurchaseOrderCreate create, QString storeUid,
                                                                   QString tenantUid) const
{
    // The order's fields travel in the request and the store only as an argument, since create is
    // passed on unchanged.
    return sendWrite<PurchaseOrder>("createPurchaseOrder", &api::CoreApi::createPurchaseOrder, create, tenantUid,
                                    storeUid);
}

QCoro::Task<PurchaseOrder> PurchaseRepository::updatePurchaseOrder(QString purchaseOrderUid, PurchaseOrderUpdate update,
                                                                   QString storeUid, QString tenantUid) const
{
    // The uid arguments run from the widest scope to the narrowest: tenant, store, order. They are
    // all QString, so keep that order when editing.
    return sendWrite<PurchaseOrder>("updatePurchaseOrder", &api::CoreApi::updatePurchaseOrder, update, tenantUid,
                                    storeUid, purchaseOrderUid);
}

QCoro::Task<void> PurchaseRepository::deletePurchaseOrder(QString purchaseOrderUid, QString storeUid,
                                                          QString tenantUid) const
{
    // With no request to convert, this uses writeApi, which takes the uids straight after the
    // member function; sendWrite would take the first of them for the request.
    return writeApi<void>("deletePurchaseOrder", &api::CoreApi::deletePurchaseOrder, tenantUid, storeUid,
                          purchaseOrderUid);
}

QCoro::Task<PurchaseOrder> PurchaseRepository::addPurchaseOrderItem(PurchaseOrderItemCreate item,
                                                                    QString purchaseOrderUid, QString storeUid,
                                                                    QString tenantUid) const
{
    // Whether the caller gave the line a uid decides below between a plain send and one that can
    // be checked afterwards.
    const std::optional<QString> uid = item.purchaseOrderItemUid;
    // The repository and the arguments are copied, so the callable stays usable after this method
    // has returned. It changes none of its captures, so running it again sends the same item under
    // the same uid.
    auto sending = [self = *this, item, tenantUid, storeUid, purchaseOrderUid] {
        return self.sendWrite<PurchaseOrder>("addPurchaseOrderItem", &api::CoreApi::addPurchaseOrderItem, item,
                                             tenantUid, storeUid, purchaseOrderUid);
    };
    // Without a uid there is nothing to recognise the line by in the order, so the send's own
    // result or failure is final.
    if (!uid)
        return sending();
    // A try that landed under the uid is read back: the order that holds the line.
    return createUnderUid<PurchaseOrder>(sending, [self = *this, uid = *uid, tenantUid, storeUid, purchaseOrderUid] {
        // The read covers the whole order and is then narrowed by uid. For uid L2, an order with
        // lines L1 and L2 is returned, while one with only L1 gives none, meaning the line did not
        // land.
        return orderHoldingLine(self.getPurchaseOrder(purchaseOrderUid, storeUid, tenantUid), uid);
    });
}

QCoro::Task<PurchaseOrder> PurchaseRepository::updatePurchaseOrderItem(QString purchaseOrderItemUid,
                                                                       PurchaseOrderItemUpdate update,
                                                                       QString purchaseOrderUid, QString storeUid,
                                                                       QString tenantUid) const
{
    // The line's uid comes last, after its order; the client needs the full path of tenant, store,
    // order and line.
    return sendWrite<PurchaseOrder>("updatePurchaseOrderItem", &api::CoreApi::updatePurchaseOrderItem, update,
                                    tenantUid, storeUid, purchaseOrderUid, purchaseOrderItemUid);
}

QCoro::Task<PurchaseOrder> PurchaseRepository::removePurchaseOrderItem(QString purchaseOrderItemUid,
                                                                       QString purchaseOrderUid, QString storeUid,
                                                                       QString tenantUid) const
{
    // Nothing but the uids is sent, yet the answer is the order, so the caller can replace its
    // copy without a second read.
    return writeApi<PurchaseOrder>("removePurchaseOrderItem", &api::CoreApi::removePurchaseOrderItem, tenantUid,
                                   storeUid, purchaseOrderUid, purchaseOrderItemUid);
}

QCoro::Task<PurchaseOrder> PurchaseRepository::sourcePurchaseOrderItemFromAnotherStorePurchaseOrder(
    InterStorePurchaseItemReservation reservation, QString purchaseOrderItemUid, QString purchaseOrderUid,
    QString storeUid, QString tenantUid) const
{
    // The order and line uids address the line to be sourced, while the reservation travels in the
    // body. Here the body is the client's last argument, unlike the sendWrite calls, where the
    // request precedes the uids.
    return guardedWrite<PurchaseOrder>("sourcePurchaseOrderItemFromAnotherStoresPurchaseOrder",
                                       [coreApi = m_api, reservation, purchaseOrderItemUid, purchaseOrderUid, storeUid,
                                        tenantUid]() -> QCoro::Task<PurchaseOrder> {
                                           const auto body = reservation.toTallyraCore();
                                           auto call = coreApi->sourcePurchaseOrderItemFromAnotherStoresPurchaseOrder(
                                               tenantUid, storeUid, purchaseOrderUid, purchaseOrderItemUid, body);
                                           const auto wire = co_await std::move(call);
                                           co_return PurchaseOrder::fromTallyraCore(wire);
                                       });
}

QCoro::Task<QList<InterStorePurchaseAvailability>>
PurchaseRepository::listInterStorePurchaseAvailability(InterStorePurchaseSearch search, QString tenantUid) const
{
    return guarded<QList<InterStorePurchaseAvailability>>(
        [coreApi = m_api, search, tenantUid]() -> QCoro::Task<QList<InterStorePurchaseAvailability>> {
            const auto body = search.toTallyraCore();
            auto call = coreApi->listInterStorePurchaseAvailability(tenantUid, body);
            const auto wire = co_await std::move(call);
            // Only the items are handed on, so a caller that needs another field of the response
            // has to get it through a different return type.
            co_return listFromTallyraCore<InterStorePurchaseAvailability>(wire.items);
        });
}

QCoro::Task<void> PurchaseRepository::sendPurchaseOrderEmail(QString email, QString purchaseOrderUid, QString storeUid,
                                                             QString tenantUid) const
{
    return guardedWrite<void>("sendPurchaseOrderEmail",
                              [coreApi = m_api, email, purchaseOrderUid, storeUid, tenantUid]() -> QCoro::Task<void> {
                                  api::PurchaseOrderSendEmailRequestSchema body;
                                  // The recipients form a list and the text becomes its single
                                  // entry. It is neither split nor checked: two addresses in one
                                  // text would go out as one entry, and an empty text as an empty
                                  // entry.
                                  body.recipients = {email};
                                  auto call =
                                      coreApi->sendPurchaseOrderEmail(tenantUid, storeUid, purchaseOrderUid, body);
                                  // There is no value to convert, but the await is still needed:
                                  // it holds the result back until the call has ended and lets a
                                  // failure through.
                                  co_await std::move(call);
                              });
}

QCoro::Task<Base64EncodedFile> PurchaseRepository::getPurchaseOrderAsPdf(QString purchaseOrderUid, QString storeUid,
                                                                         QString tenantUid) const
{
    // The result is the Base64EncodedFile model and not raw bytes, so a caller has to go through
    // that model to get at the document.
    return callApi<Base64EncodedFile>(&api::CoreApi::getPurchaseOrderAsPdf, tenantUid, storeUid, purchaseOrderUid);
}

} // namespace tallyra
