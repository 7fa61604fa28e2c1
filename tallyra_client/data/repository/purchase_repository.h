/*
 * Declares the asynchronous purchasing calls of a tenant, from searching orders and requests to
 * changing single lines. Each method takes its arguments by value and returns a QCoro task, so the
 * caller's variables need not outlive the call. Results and failures both arrive when the task is
 * awaited. A usual path is a search, then one order by uid, then line edits whose answers replace
 * the order held by the caller.
 */
#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"
#include "data/repository/list_page_options.h"

namespace tallyra {

// Forward declarations are enough because the header only names these types in signatures. Code
// that calls a method must include the model's own header, since passing or receiving the value
// needs the complete type.
struct Base64EncodedFile;
struct InterStorePurchaseAvailability;
struct InterStorePurchaseItemReservation;
struct InterStorePurchaseSearch;
struct ListPurchaseRequestsBody;
struct PurchaseOrder;
struct PurchaseOrderCreate;
struct PurchaseOrderItemCreate;
struct PurchaseOrderItemUpdate;
struct PurchaseOrderListResponse;
struct PurchaseOrderTenantSearch;
struct PurchaseOrderUpdate;
struct PurchaseRequestListResponse;
struct PurchaseRequestOrdersListResponse;

using PurchaseOrderSearchOptions = ListPageOptions;

// The store's purchase orders, the purchase requests and what other stores have on order. Every
// write of an order or a line answers with the whole order.
class PurchaseRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    // Searches the tenant rather than one store, so it takes no store uid. Leaving out the options
    // passes a default-constructed ListPageOptions.
    QCoro::Task<PurchaseOrderListResponse> searchForPurchaseOrders(PurchaseOrderTenantSearch search, QString tenantUid,
                                                                   PurchaseOrderSearchOptions options = {}) const;
    // 30 a page.
    QCoro::Task<PurchaseRequestOrdersListResponse>
    listPurchaseRequestsByOrders(ListPurchaseRequestsBody body, qint64 pageNumber, QString tenantUid) const;
    // Takes the same body as listPurchaseRequestsByOrders but answers with its own response type.
    // The page number has no default, so the caller has to keep count.
    QCoro::Task<PurchaseRequestListResponse> listPurchaseRequests(ListPurchaseRequestsBody body, qint64 pageNumber,
                                                                  QString tenantUid) const;
    // The order is addressed by store as well as by uid, so keep the store uid along with an order
    // found by a search.
    QCoro::Task<PurchaseOrder> getPurchaseOrder(QString purchaseOrderUid, QString storeUid, QString tenantUid) const;
    QCoro::Task<PurchaseOrder> createPurchaseOrder(PurchaseOrderCreate create, QString storeUid,
                                                   QString tenantUid) const;
    // The uid comes before the update, whereas createPurchaseOrder starts with the request.
    QCoro::Task<PurchaseOrder> updatePurchaseOrder(QString purchaseOrderUid, PurchaseOrderUpdate update,
                                                   QString storeUid, QString tenantUid) const;
    // Completes without a value, so awaiting the task is the only way to learn that the deletion
    // failed.
    QCoro::Task<void> deletePurchaseOrder(QString purchaseOrderUid, QString storeUid, QString tenantUid) const;
    // An item that carries its own uid can be recognised in the order after an uncertain send; one
    // without a uid is simply sent.
    QCoro::Task<PurchaseOrder> addPurchaseOrderItem(PurchaseOrderItemCreate item, QString purchaseOrderUid,
                                                    QString storeUid, QString tenantUid) const;
    // The line's uid comes before the order's here and in the removal below. Both are QString, so
    // a swap compiles unnoticed.
    QCoro::Task<PurchaseOrder> updatePurchaseOrderItem(QString purchaseOrderItemUid, PurchaseOrderItemUpdate update,
                                                       QString purchaseOrderUid, QString storeUid,
                                                       QString tenantUid) const;
    QCoro::Task<PurchaseOrder> removePurchaseOrderItem(QString purchaseOrderItemUid, QString purchaseOrderUid,
                                                       QString storeUid, QString tenantUid) const;
    // Sources the line from the other store's purchase order line.
    QCoro::Task<PurchaseOrder>
    sourcePurchaseOrderItemFromAnotherStorePurchaseOrder(InterStorePurchaseItemReservation reservation,
                                                         QString purchaseOrderItemUid, QString purchaseOrderUid,
                                                         QString storeUid, QString tenantUid) const;
    // Not paged; in the backend's order.
    QCoro::Task<QList<InterStorePurchaseAvailability>>
    listInterStorePurchaseAvailability(InterStorePurchaseSearch search, QString tenantUid) const;
    // Sends the order to the one address.
    QCoro::Task<void> sendPurchaseOrderEmail(QString email, QString purchaseOrderUid, QString storeUid,
                                             QString tenantUid) const;
    // Yields an encoded file model, unlike the receipt PDF, which comes as a QByteArray.
    QCoro::Task<Base64EncodedFile> getPurchaseOrderAsPdf(QString purchaseOrderUid, QString storeUid,
                                                         QString tenantUid) const;
};

} // namespace tallyra
