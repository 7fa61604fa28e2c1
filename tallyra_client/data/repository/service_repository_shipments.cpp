// Boxes of cases between stores and workshops, the shipment legs of a case, and the user's inbox.

#include "core/enums/service_enums.h"
#include "core/files/base64_encoded_file.h"
#include "data/models/service/service_order_shipment.h"
#include "data/models/service/service_shipment.h"
#include "data/models/service/service_shipment_customer_message.h"
#include "data/models/service/service_shipment_receive_result.h"
#include "data/models/service/service_user_notification.h"
#include "data/repository/paged_reads.h"
#include "data/repository/repository_frame.h"
#include "data/repository/service_repository.h"
#include "data/repository/write_ways.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/ServiceOrderShipmentListResponse.h"
#include "tallyra_api/gen/ServiceShipmentCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceShipmentItemsAddRequestSchema.h"
#include "tallyra_api/gen/ServiceShipmentListResponse.h"
#include "tallyra_api/gen/ServiceShipmentReceiveRequestSchema.h"
#include "tallyra_api/gen/ServiceShipmentReceiveResponseSchema.h"
#include "tallyra_api/gen/ServiceShipmentResponseSchema.h"
#include "tallyra_api/gen/ServiceShipmentSendRequestSchema.h"
#include "tallyra_api/gen/ServiceShipmentTakeBackRequestSchema.h"
#include "tallyra_api/gen/ServiceShipmentUpdateRequestSchema.h"
#include "tallyra_api/gen/ServiceUserNotificationListResponse.h"
#include "tallyra_api/gen/ServiceUserNotificationResponseSchema.h"
#include "tallyra_api/gen/ServiceUserNotificationUnreadCountResponseSchema.h"

namespace tallyra {

namespace {

// All boxes are read in pages of this size.
constexpr qint64 kAllShipmentsPageSize = 100;

} // namespace

// Reads one page of boxes. The work sits in a coroutine that captures copies of the arguments and
// of m_api, so it does not depend on the caller's variables or on this repository object once it
// is suspended.
QCoro::Task<ServiceShipmentListResponse>
ServiceRepository::listServiceShipments(ServiceShipmentDirectionENUM direction, qint64 pageNumber, qint64 pageSize,
                                        std::optional<ServiceShipmentReceiverKindENUM> receiverKind,
                                        QList<ServiceShipmentStatusENUM> statuses, QString storeUid,
                                        QString tenantUid) const
{
    return guarded<ServiceShipmentListResponse>([coreApi = m_api, direction, pageNumber, pageSize, receiverKind,
                                                 statuses, storeUid,
                                                 tenantUid]() -> QCoro::Task<ServiceShipmentListResponse> {
        QList<api::ServiceShipmentStatusENUM> wireStatuses;
        for (ServiceShipmentStatusENUM status : statuses) {
            // The unknown status is left out of the filter instead of being converted. A list of
            // unknown and one other status goes out with just that other one, and a list holding
            // nothing but unknown goes out empty, as an empty list does.
            if (status != ServiceShipmentStatusENUM::unknown)
                wireStatuses.append(toTallyraCoreEnum(status));
        }
        std::optional<api::ServiceShipmentReceiverKindENUM> wireKind;
        // A missing receiver kind stays missing on the wire, so no enum value has to stand for
        // "either kind".
        if (receiverKind)
            wireKind = toTallyraCoreEnum(*receiverKind);
        // The API takes the tenant before the store, while the methods of this class take the
        // store before the tenant. Both are QString, so the compiler does not notice a swap.
        auto call = coreApi->listServiceShipments(tenantUid, storeUid, toTallyraCoreEnum(direction), wireStatuses,
                                                  pageNumber, pageSize, wireKind);
        // The task is awaited as an rvalue, so its result can be moved out. Do not use call again
        // after this.
        const auto wire = co_await std::move(call);
        co_return ServiceShipmentListResponse::fromTallyraCore(wire);
    });
}

// Hands collectAllPages a function that turns a page number into one page read with fixed filters.
// The filters are converted again in listServiceShipments for each page, so both methods treat an
// unknown status alike. With 100 boxes to a page, 250 matching boxes fill pages of 100, 100 and
// 50.
QCoro::Task<QList<ServiceShipment>> ServiceRepository::listAllServiceShipments(
    ServiceShipmentDirectionENUM direction, std::optional<ServiceShipmentReceiverKindENUM> receiverKind,
    QList<ServiceShipmentStatusENUM> statuses, QString storeUid, QString tenantUid) const
{
    // The lambda holds this and not a copy, so the repository object has to stay alive for as long
    // as further pages are being asked for.
    return collectAllPages<ServiceShipmentListResponse>(
        [this, direction, receiverKind, statuses, storeUid, tenantUid](qint64 pageNumber) {
            return listServiceShipments(direction, pageNumber, kAllShipmentsPageSize, receiverKind, statuses, storeUid,
                                        tenantUid);
        });
}

// Besides serving callers, this is the lookup createServiceShipment uses to find a box under its
// uid. A change to how this read ends for a uid without a box therefore affects creation too.
QCoro::Task<ServiceShipment> ServiceRepository::getServiceShipment(QString serviceShipmentUid, QString storeUid,
                                                                   QString tenantUid) const
{
    return callApi<ServiceShipment>(&api::CoreApi::getServiceShipment, tenantUid, storeUid, serviceShipmentUid);
}

// The caller chooses the uid of the new box, so the uid is known even when no answer to the write
// arrives. Use a new uid for each box: the lookup below asks by uid, store and tenant and does not
// compare the other fields, so it cannot tell a box made by this call from one that was there
// before.
QCoro::Task<ServiceShipment>
ServiceRepository::createServiceShipment(QString serviceShipmentUid, std::optional<QString> receiverStoreUid,
                                         std::optional<QString> receiverExternalWorkshopUid,
                                         std::optional<QString> trackingNumber, std::optional<QString> note,
                                         QString storeUid, QString tenantUid) const
{
    // This is a callable, not a started request. Each call builds a new body and a new task with
    // the same uid, so a further try cannot ask for a second box under another uid. It captures a
    // copy of the repository and of the arguments, since it may run after this function has
    // returned.
    auto sending = [self = *this, serviceShipmentUid, receiverStoreUid, receiverExternalWorkshopUid, trackingNumber,
                    note, storeUid, tenantUid] {
        return guardedWrite<ServiceShipment>("createServiceShipment",
                                             [coreApi = self.m_api, serviceShipmentUid, receiverStoreUid,
                                              receiverExternalWorkshopUid, trackingNumber, note, storeUid,
                                              tenantUid]() -> QCoro::Task<ServiceShipment> {
                                                 api::ServiceShipmentCreateRequestSchema body;
                                                 body.serviceShipmentUid = serviceShipmentUid;
                                                 // Either receiver may be absent. Both are forwarded
                                                 // as given, with no check here on the combination.
                                                 body.receiverStoreUid = receiverStoreUid;
                                                 body.receiverExternalWorkshopUid = receiverExternalWorkshopUid;
                                                 body.trackingNumber = trackingNumber;
                                                 body.note = note;
                                                 auto call = coreApi->createServiceShipment(tenantUid, storeUid, body);
                                                 const auto wire = co_await std::move(call);
                                                 co_return ServiceShipment::fromTallyraCore(wire);
                                             });
    };
    // A try that landed under the uid is read back.
    return createUnderUid<ServiceShipment>(sending, [self = *this, serviceShipmentUid, storeUid, tenantUid] {
        // The read is passed on as a callable, so heldOrNone starts it itself and can see how it
        // ends. Store and tenant have to be the ones used for sending, or the lookup would search
        // in another place than the write.
        return heldOrNone<ServiceShipment>([self, serviceShipmentUid, storeUid, tenantUid] {
            return self.getServiceShipment(serviceShipmentUid, storeUid, tenantUid);
        });
    });
}

// The uids of the store and the tenant come before the optional fields here, but last in
// createServiceShipment. A plain QString converts to std::optional<QString>, so plain strings
// passed in the order of the other method would still compile. The write goes through guardedWrite
// alone, without the lookup that creation has.
QCoro::Task<ServiceShipment>
ServiceRepository::updateServiceShipment(QString serviceShipmentUid, QString storeUid, QString tenantUid,
                                         std::optional<QString> receiverStoreUid,
                                         std::optional<QString> receiverExternalWorkshopUid,
                                         std::optional<QString> trackingNumber, std::optional<QString> note) const
{
    return guardedWrite<ServiceShipment>(
        "updateServiceShipment",
        [coreApi = m_api, serviceShipmentUid, storeUid, tenantUid, receiverStoreUid, receiverExternalWorkshopUid,
         trackingNumber, note]() -> QCoro::Task<ServiceShipment> {
            api::ServiceShipmentUpdateRequestSchema body;
            // The four fields are set on each call, std::nullopt included. Nothing is merged with
            // the current values of the box, so a caller changing just the note has to decide what
            // to pass for the other three.
            body.receiverStoreUid = receiverStoreUid;
            body.receiverExternalWorkshopUid = receiverExternalWorkshopUid;
            body.trackingNumber = trackingNumber;
            body.note = note;
            auto call = coreApi->updateServiceShipment(tenantUid, storeUid, serviceShipmentUid, body);
            const auto wire = co_await std::move(call);
            co_return ServiceShipment::fromTallyraCore(wire);
        });
}

// The task carries no value, so its completion is the sole sign of success, and a caller that
// shows the box has to drop it from its own list.
QCoro::Task<void> ServiceRepository::deleteServiceShipment(QString serviceShipmentUid, QString storeUid,
                                                           QString tenantUid) const
{
    return writeApi<void>("deleteServiceShipment", &api::CoreApi::deleteServiceShipment, tenantUid, storeUid,
                          serviceShipmentUid);
}

// This is a plain function that returns the task of writeApi, not a coroutine. The body is a local
// that ends with the return, so whatever runs later cannot rely on a reference to it.
QCoro::Task<ServiceShipment> ServiceRepository::addServiceShipmentItems(QList<QString> serviceOrderUids,
                                                                        QString serviceShipmentUid, QString storeUid,
                                                                        QString tenantUid) const
{
    api::ServiceShipmentItemsAddRequestSchema body;
    // The cases travel together: three uids make one write, not three. An empty list is sent as it
    // is, without a shortcut.
    body.serviceOrderUids = serviceOrderUids;
    return writeApi<ServiceShipment>("addServiceShipmentItems", &api::CoreApi::addServiceShipmentItems, tenantUid,
                                     storeUid, serviceShipmentUid, body);
}

// Takes one case per call, and its uid goes out as the last argument, not in a body as when
// adding. The parameters here start with the case and then the box, while the API wants the box
// before the case. Both are QString, so keep the order of the call when editing.
QCoro::Task<ServiceShipment> ServiceRepository::removeServiceShipmentItem(QString serviceOrderUid,
                                                                          QString serviceShipmentUid, QString storeUid,
                                                                          QString tenantUid) const
{
    return writeApi<ServiceShipment>("removeServiceShipmentItem", &api::CoreApi::removeServiceShipmentItem, tenantUid,
                                     storeUid, serviceShipmentUid, serviceOrderUid);
}

// Also concerns a single case, but here its uid goes in the request body and the box uid is the
// last plain argument. It is a different API call from the removal above, so the two are not
// interchangeable.
QCoro::Task<ServiceShipment> ServiceRepository::takeBackServiceShipmentItem(QString serviceOrderUid,
                                                                            QString serviceShipmentUid,
                                                                            QString storeUid, QString tenantUid) const
{
    api::ServiceShipmentTakeBackRequestSchema body;
    body.serviceOrderUid = serviceOrderUid;
    return writeApi<ServiceShipment>("takeBackServiceShipmentItem", &api::CoreApi::takeBackServiceShipmentItem,
                                     tenantUid, storeUid, serviceShipmentUid, body);
}

QCoro::Task<ServiceShipment> ServiceRepository::sendServiceShipment(ServiceShipmentCustomerMessage message,
                                                                    QString serviceShipmentUid, QString storeUid,
                                                                    QString tenantUid) const
{
    api::ServiceShipmentSendRequestSchema body;
    // The message is converted before any task exists. If the conversion throws, the exception
    // goes straight to the caller of this function and not into the returned task, unlike in
    // receiveServiceShipment, where the same conversion runs inside the coroutine.
    body.customerMessage = message.toTallyraCore();
    return writeApi<ServiceShipment>("sendServiceShipment", &api::CoreApi::sendServiceShipment, tenantUid, storeUid,
                                     serviceShipmentUid, body);
}

// Answers with a ServiceShipmentReceiveResult, while the other box writes here return the box
// itself or, for deletion, nothing. A caller that replaces its copy of the box after a write
// therefore needs separate handling for this one.
QCoro::Task<ServiceShipmentReceiveResult>
ServiceRepository::receiveServiceShipment(bool createSales, ServiceShipmentCustomerMessage message,
                                          QList<QString> serviceOrderUids, QString serviceShipmentUid, QString storeUid,
                                          QString tenantUid) const
{
    return guardedWrite<ServiceShipmentReceiveResult>(
        "receiveServiceShipment",
        [coreApi = m_api, createSales, message, serviceOrderUids, serviceShipmentUid, storeUid,
         tenantUid]() -> QCoro::Task<ServiceShipmentReceiveResult> {
            api::ServiceShipmentReceiveRequestSchema body;
            // The uids name the cases being received and are not compared with the contents of the
            // box here. The wish for sales goes in the same request, so there is no second call
            // from the client that could fail on its own.
            body.serviceOrderUids = serviceOrderUids;
            body.createSales = createSales;
            body.customerMessage = message.toTallyraCore();
            auto call = coreApi->receiveServiceShipment(tenantUid, storeUid, serviceShipmentUid, body);
            const auto wire = co_await std::move(call);
            co_return ServiceShipmentReceiveResult::fromTallyraCore(wire);
        });
}

// Nothing is decoded or stored here: the caller gets the converted Base64EncodedFile and does the
// rest. Although it yields a document, it is a plain read and goes through callApi like
// getServiceShipment.
QCoro::Task<Base64EncodedFile> ServiceRepository::getServiceShipmentPackingListAsPdf(QString serviceShipmentUid,
                                                                                     QString storeUid,
                                                                                     QString tenantUid) const
{
    return callApi<Base64EncodedFile>(&api::CoreApi::getServiceShipmentPackingListAsPdf, tenantUid, storeUid,
                                      serviceShipmentUid);
}

// The page number has to stay the first parameter and the uids have to keep their order, because
// listAllServiceOrderShipments passes this method by pointer together with just the three uids. No
// page size is given, so the API decides how many legs a page holds.
QCoro::Task<ServiceOrderShipmentListResponse> ServiceRepository::listServiceOrderShipments(qint64 pageNumber,
                                                                                           QString serviceOrderUid,
                                                                                           QString storeUid,
                                                                                           QString tenantUid) const
{
    return callApi<ServiceOrderShipmentListResponse>(&api::CoreApi::listServiceOrderShipments, tenantUid, storeUid,
                                                     serviceOrderUid, pageNumber);
}

QCoro::Task<QList<ServiceOrderShipment>>
ServiceRepository::listAllServiceOrderShipments(QString serviceOrderUid, QString storeUid, QString tenantUid) const
{
    // The uids are listed in the order in which the paged method takes them after its page number.
    // All three are QString, so a swap would compile and ask for the wrong case.
    return collectPagesOf(*this, &ServiceRepository::listServiceOrderShipments, serviceOrderUid, storeUid, tenantUid);
}

// The inbox is addressed by tenant alone, with no store uid, so switching stores within a tenant
// does not change the request.
QCoro::Task<ServiceUserNotificationListResponse>
ServiceRepository::listServiceUserNotifications(qint64 pageNumber, QString tenantUid) const
{
    return callApi<ServiceUserNotificationListResponse>(&api::CoreApi::listServiceUserNotifications, tenantUid,
                                                        pageNumber);
}

// The response wraps the number, so the coroutine unpacks it and callers get a plain qint64. The
// count is a request of its own, not derived from the notification pages, and marking a
// notification does not return it, so it has to be read again after a change.
QCoro::Task<qint64> ServiceRepository::getServiceUserNotificationUnreadCount(QString tenantUid) const
{
    return guarded<qint64>([coreApi = m_api, tenantUid]() -> QCoro::Task<qint64> {
        auto call = coreApi->getServiceUserNotificationUnreadCount(tenantUid);
        const auto wire = co_await std::move(call);
        co_return wire.count;
    });
}

// Read and unread are two separate calls, not a toggle. The request states the wanted state and
// does not depend on what the client currently shows. The answer is the one notification, which
// can replace the caller's copy.
QCoro::Task<ServiceUserNotification>
ServiceRepository::markServiceUserNotificationRead(QString serviceUserNotificationUid, QString tenantUid) const
{
    return writeApi<ServiceUserNotification>("markServiceUserNotificationRead",
                                             &api::CoreApi::markServiceUserNotificationRead, tenantUid,
                                             serviceUserNotificationUid);
}

QCoro::Task<ServiceUserNotification>
ServiceRepository::markServiceUserNotificationUnread(QString serviceUserNotificationUid, QString tenantUid) const
{
    return writeApi<ServiceUserNotification>("markServiceUserNotificationUnread",
                                             &api::CoreApi::markServiceUserNotificationUnread, tenantUid,
                                             serviceUserNotificationUid);
}

// Unlike the two calls for a single notification, this returns no notification, so copies the
// caller already holds stay as they were until it updates or reloads them.
QCoro::Task<void> ServiceRepository::markAllServiceUserNotificationsRead(QString tenantUid) const
{
    return writeApi<void>("markAllServiceUserNotificationsRead", &api::CoreApi::markAllServiceUserNotificationsRead,
                          tenantUid);
}

} // namespace tallyra
