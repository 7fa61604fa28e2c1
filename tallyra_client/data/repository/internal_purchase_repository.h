/*
 * Declares the asynchronous calls for purchase orders that pass from a sending store to a
 * receiving store. An order is created and changed as a whole, while its lines are added, changed,
 * sent, received and deleted one at a time through their own calls. Each call returns a task to be
 * awaited, and the methods are const, so one instance can serve several callers. Arguments are
 * taken by value, so a caller may pass temporaries and let go of them while the task is still
 * running.
 */
#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

// An `enum class` declared without an underlying type is an `int` and already complete here. The
// structs below stay incomplete, which is enough to declare parameters and tasks, but a caller
// must include their model headers before it calls a method that uses them.
enum class InternalPurchaseOrderStatusENUM;
struct Base64EncodedFile;
struct InternalPurchaseOrder;
struct InternalPurchaseOrderCreate;
struct InternalPurchaseOrderItem;
struct InternalPurchaseOrderItemCreate;
struct InternalPurchaseOrderItemReceive;
struct InternalPurchaseOrderItemSend;
struct InternalPurchaseOrderItemUpdate;
struct InternalPurchaseOrderListResponse;
struct InternalPurchaseOrderUpdate;

// Transfers between the stores of an organisation; the operations name the organisation, not a store.
class InternalPurchaseRepository : public CoreApiRepository {
public:
    // Takes a share in the API client, which is const and may be held by other repositories too.
    explicit InternalPurchaseRepository(std::shared_ptr<const api::CoreApi> api);

    // 30 a page, newest first. None and an empty status list are no status filter; a date that is
    // none is not sent.
    QCoro::Task<InternalPurchaseOrderListResponse> listInternalPurchaseOrders(
        std::optional<api::DateTime> createdFrom, std::optional<QList<InternalPurchaseOrderStatusENUM>> statuses,
        std::optional<api::DateTime> createdTo, QString organizationUid, qint64 pageNumber,
        std::optional<QString> receivingStoreUid, std::optional<QString> sendingStoreUid, QString tenantUid) const;
    // The uids are all plain strings, so the compiler does not catch a swap: the order comes
    // first, then the organisation, then the tenant.
    QCoro::Task<InternalPurchaseOrder>
    getInternalPurchaseOrderDetails(QString internalPurchaseOrderUid, QString organizationUid, QString tenantUid) const;
    QCoro::Task<InternalPurchaseOrder> createInternalPurchaseOrder(InternalPurchaseOrderCreate create,
                                                                   QString organizationUid, QString tenantUid) const;
    // Changes the order's own data; its lines have separate calls below.
    QCoro::Task<InternalPurchaseOrder> updateInternalPurchaseOrderDetails(InternalPurchaseOrderUpdate update,
                                                                          QString internalPurchaseOrderUid,
                                                                          QString organizationUid,
                                                                          QString tenantUid) const;
    // The task carries no value, so awaiting it tells only that the call has ended.
    QCoro::Task<void> deleteInternalPurchaseOrder(QString internalPurchaseOrderUid, QString organizationUid,
                                                  QString tenantUid) const;
    // The file arrives as Base64 text inside the model and has to be decoded before it is written
    // or shown as a PDF.
    QCoro::Task<Base64EncodedFile> downloadInternalPurchaseOrderPDF(QString internalPurchaseOrderUid,
                                                                    QString organizationUid, QString tenantUid) const;
    // The line operations answer with the one line written.
    QCoro::Task<InternalPurchaseOrderItem> createInternalPurchaseOrderItem(InternalPurchaseOrderItemCreate item,
                                                                           QString internalPurchaseOrderUid,
                                                                           QString organizationUid,
                                                                           QString tenantUid) const;
    // The line's uid comes before the uid of the order that holds it, as in the other calls on an
    // existing line.
    QCoro::Task<InternalPurchaseOrderItem>
    updateInternalPurchaseOrderItemDetails(InternalPurchaseOrderItemUpdate update, QString internalPurchaseOrderItemUid,
                                           QString internalPurchaseOrderUid, QString organizationUid,
                                           QString tenantUid) const;
    // Sending and receiving have body types of their own, so neither can be passed to the other or
    // to the plain update by mistake.
    QCoro::Task<InternalPurchaseOrderItem>
    sendInternalPurchaseOrderItem(InternalPurchaseOrderItemSend send, QString internalPurchaseOrderItemUid,
                                  QString internalPurchaseOrderUid, QString organizationUid, QString tenantUid) const;
    QCoro::Task<InternalPurchaseOrderItem> receiveInternalPurchaseOrderItem(InternalPurchaseOrderItemReceive receive,
                                                                            QString internalPurchaseOrderItemUid,
                                                                            QString internalPurchaseOrderUid,
                                                                            QString organizationUid,
                                                                            QString tenantUid) const;
    // Removes one line and, unlike the other line calls, returns nothing.
    QCoro::Task<void> deleteInternalPurchaseOrderItem(QString internalPurchaseOrderItemUid,
                                                      QString internalPurchaseOrderUid, QString organizationUid,
                                                      QString tenantUid) const;
};

} // namespace tallyra
