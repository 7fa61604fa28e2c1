/*
 * Sends the service-order operations to the user API: search, changes, linked sales orders,
 * printing, reports and the timeline of a serial number. A request model is converted to its wire
 * form, the call is awaited, and the answer comes back through fromTallyraCore, except for the
 * Excel export, which is passed on unchanged. Simple operations use the base class helpers; those
 * that build a body by hand or need an extra argument run their own lambda inside guarded or
 * guardedWrite. Methods that collect whole lists call the paged methods of this class repeatedly.
 * The lambdas that call the API directly capture the API pointer by value, so it outlives a
 * suspended call.
 */
#include "data/repository/service_repository.h"

#include "core/enums/service_enums.h"
#include "core/files/base64_encoded_file.h"
#include "data/models/notification/notification.h"
#include "data/models/order/order.h"
#include "data/models/service/serial_timeline.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_order_records.h"
#include "data/models/service/service_order_requests.h"
#include "data/models/service/service_order_search.h"
#include "data/repository/paged_reads.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/NotificationResponseSchema.h"
#include "tallyra_api/gen/OrderListResponse.h"
#include "tallyra_api/gen/SerialTimelineListResponse.h"
#include "tallyra_api/gen/ServiceOrderAssignRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderCountRequestListSchema.h"
#include "tallyra_api/gen/ServiceOrderCountResponseListSchema.h"
#include "tallyra_api/gen/ServiceOrderCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderDocumentEmailSchema.h"
#include "tallyra_api/gen/ServiceOrderItemCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderItemUpdateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderLinkListResponse.h"
#include "tallyra_api/gen/ServiceOrderListResponse.h"
#include "tallyra_api/gen/ServiceOrderMoveRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderPrintSchema.h"
#include "tallyra_api/gen/ServiceOrderResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderSalesOrdersResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderSearchRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderUpdateRequestSchema.h"
#include "tallyra_api/gen/SortDirectionENUM.h"

namespace tallyra {

namespace {

// The case search reads pages of this size when it collects, and no more pages than this.
constexpr qint64 kCaseSearchPageSize = 50;
// With pages of 50 this limits a collected search to 20 × 50 = 1000 cases. It is below
// kCollectedPagesBound, so it is the limit that applies, and collectAllPages then returns what it
// has without logging that it stopped.
constexpr qint64 kCaseSearchPages = 20;

// Carries a missing direction through as missing, so the API call gets none instead of an invented
// default.
std::optional<api::SortDirectionENUM> caseSortDirection(const std::optional<SortDirectionENUM>& direction)
{
    // The check has to come first, since reading an empty optional is undefined.
    if (!direction)
        return std::nullopt;
    return toTallyraCoreEnum(*direction);
}

} // namespace

QCoro::Task<ServiceOrder> ServiceRepository::getServiceOrder(QString serviceOrderUid, QString storeUid,
                                                             QString tenantUid) const
{
    // The API call wants tenant, store and case, the reverse of this method's parameters. All
    // three are strings, so the compiler does not notice a wrong order; this goes for the other
    // calls here too.
    return callApi<ServiceOrder>(&api::CoreApi::getServiceOrder, tenantUid, storeUid, serviceOrderUid);
}

QCoro::Task<ServiceOrder> ServiceRepository::getServiceOrderByNumber(QString serviceNumber, QString storeUid,
                                                                     QString tenantUid) const
{
    return callApi<ServiceOrder>(&api::CoreApi::getServiceOrderByNumber, tenantUid, storeUid, serviceNumber);
}

QCoro::Task<ServiceOrderListResponse> ServiceRepository::searchForServiceOrdersInAllStores(
    ServiceOrderSearch search, qint64 pageNumber, qint64 pageSize, std::optional<QString> sortBy,
    std::optional<SortDirectionENUM> sortDirection, QString tenantUid) const
{
    // Everything the call needs is captured by copy, because this method returns its task while
    // the request may still be under way and its own parameters are then gone.
    return guarded<ServiceOrderListResponse>([coreApi = m_api, search, pageNumber, pageSize, sortBy, sortDirection,
                                              tenantUid]() -> QCoro::Task<ServiceOrderListResponse> {
        // Converted inside the guard, so a failure here is reported like one from the call. As a
        // local of the coroutine the body also stays alive until the answer has arrived.
        const auto body = search.toTallyraCore();
        auto call = coreApi->searchForServiceOrdersInAllStores(tenantUid, body, pageNumber, pageSize, sortBy,
                                                               caseSortDirection(sortDirection));
        // The task is made in one statement and awaited in the next, as the other hand-written
        // bodies in this file do.
        const auto wire = co_await std::move(call);
        co_return ServiceOrderListResponse::fromTallyraCore(wire);
    });
}

QCoro::Task<QList<ServiceOrder>> ServiceRepository::searchAllForServiceOrdersInAllStores(ServiceOrderSearch search,
                                                                                         QString tenantUid) const
{
    // Reads page after page until the reported total is reached, a page comes back empty or the
    // page cap is hit. With 120 matches the pages bring 50, 50 and 20, and the third ends the loop
    // because 120 items are collected. A failing page fails the whole search, and the items read
    // before it are lost.
    auto all = collectAllPages<ServiceOrderListResponse>(
        [this, search, tenantUid](qint64 pageNumber) -> QCoro::Task<ServiceOrderListResponse> {
            // No sort column or direction is sent, so the order is the backend's own. The lambda
            // uses this object for each further page, so the repository has to live until the
            // collection has finished.
            return searchForServiceOrdersInAllStores(search, pageNumber, kCaseSearchPageSize, std::nullopt,
                                                     std::nullopt, tenantUid);
        },
        kCaseSearchPages);
    // Hands the running task to the caller; nothing is awaited here.
    return all;
}

QCoro::Task<api::FileAnswer>
ServiceRepository::searchForServiceOrdersInAllStoresAsExcel(ServiceOrderSearch search, QString sortBy,
                                                            SortDirectionENUM sortDirection, QString tenantUid) const
{
    // A single call that returns one file, so neither a page number nor the page cap of the
    // collecting search applies. The sort column and direction are required here, unlike in the
    // paged search.
    return guarded<api::FileAnswer>(
        [coreApi = m_api, search, sortBy, sortDirection, tenantUid]() -> QCoro::Task<api::FileAnswer> {
            const auto body = search.toTallyraCore();
            auto call = coreApi->searchForServiceOrdersInAllStoresAsExcel(tenantUid, body, sortBy,
                                                                          toTallyraCoreEnum(sortDirection));
            api::FileAnswer file = co_await std::move(call);
            // The file answer is returned as it came, with no model conversion.
            co_return file;
        });
}

QCoro::Task<ServiceOrderCounts> ServiceRepository::getCountOfServiceOrders(ServiceOrderCountsRequest request,
                                                                           QString tenantUid) const
{
    // Sends a request body but is treated as a read: it goes through sendApi and names no write
    // operation.
    return sendApi<ServiceOrderCounts>(&api::CoreApi::getCountOfServiceOrders, request, tenantUid);
}

QCoro::Task<ServiceOrder> ServiceRepository::createServiceOrder(ServiceOrderCreate create, QString storeUid,
                                                                QString tenantUid) const
{
    return sendWrite<ServiceOrder>("createServiceOrder", &api::CoreApi::createServiceOrder, create, tenantUid,
                                   storeUid);
}

QCoro::Task<ServiceOrder> ServiceRepository::updateServiceOrder(ServiceOrderUpdate update, QString serviceOrderUid,
                                                                QString storeUid, QString tenantUid) const
{
    // Written out because the call takes one argument besides the body: whether the update clears
    // the ready-at estimate. Body and flag are both read from the same captured update, so they
    // cannot disagree about which change is meant.
    return guardedWrite<ServiceOrder>(
        "updateServiceOrder",
        [coreApi = m_api, update, serviceOrderUid, storeUid, tenantUid]() -> QCoro::Task<ServiceOrder> {
            const auto body = update.toTallyraCore();
            auto call =
                coreApi->updateServiceOrder(tenantUid, storeUid, serviceOrderUid, body, update.clearsReadyAtEstimate());
            const auto wire = co_await std::move(call);
            co_return ServiceOrder::fromTallyraCore(wire);
        });
}

QCoro::Task<ServiceOrder> ServiceRepository::moveServiceOrder(QString serviceOrderUid, QString storeUid,
                                                              QString tenantUid, std::optional<QString> newStoreUid,
                                                              std::optional<QString> newWorkshopStoreUid,
                                                              std::optional<QString> newLocationStoreUid) const
{
    // The store in the call is the one the case is addressed under, while the body holds the
    // targets. The two are separate values even where the names look alike.
    return guardedWrite<ServiceOrder>("moveServiceOrder",
                                      [coreApi = m_api, serviceOrderUid, storeUid, tenantUid, newStoreUid,
                                       newWorkshopStoreUid, newLocationStoreUid]() -> QCoro::Task<ServiceOrder> {
                                          api::ServiceOrderMoveRequestSchema body;
                                          // A store left out stays as it is; an empty one would move the case nowhere.
                                          body.storeUid = newStoreUid;
                                          // The three targets are independent. If only
                                          // newWorkshopStoreUid is given, the body carries that
                                          // store and the other two fields stay unset.
                                          body.workshopStoreUid = newWorkshopStoreUid;
                                          body.locationStoreUid = newLocationStoreUid;
                                          auto call =
                                              coreApi->moveServiceOrder(tenantUid, storeUid, serviceOrderUid, body);
                                          const auto wire = co_await std::move(call);
                                          co_return ServiceOrder::fromTallyraCore(wire);
                                      });
}

QCoro::Task<ServiceOrder> ServiceRepository::assignServiceOrder(QString assignedUserUid, QString serviceOrderUid,
                                                                QString storeUid, QString tenantUid) const
{
    // The body has a single field, so it is filled here and needs no request model. The user uid
    // is sent as given, with no check for an empty one.
    return guardedWrite<ServiceOrder>(
        "assignServiceOrder",
        [coreApi = m_api, assignedUserUid, serviceOrderUid, storeUid, tenantUid]() -> QCoro::Task<ServiceOrder> {
            api::ServiceOrderAssignRequestSchema body;
            body.assignedUserUid = assignedUserUid;
            auto call = coreApi->assignServiceOrder(tenantUid, storeUid, serviceOrderUid, body);
            const auto wire = co_await std::move(call);
            co_return ServiceOrder::fromTallyraCore(wire);
        });
}

QCoro::Task<ServiceOrder> ServiceRepository::addServiceOrderItem(ServiceOrderItemCreate item, QString serviceOrderUid,
                                                                 QString storeUid, QString tenantUid) const
{
    // Returns the whole case after the change, as updating a line does, so the caller can replace
    // its copy. Deleting a line returns nothing, and a caller that needs the new state has to read
    // the case again.
    return sendWrite<ServiceOrder>("addServiceOrderItem", &api::CoreApi::addServiceOrderItem, item, tenantUid, storeUid,
                                   serviceOrderUid);
}

QCoro::Task<ServiceOrder> ServiceRepository::updateServiceOrderItem(ServiceOrderItemUpdate update,
                                                                    QString serviceOrderItemUid,
                                                                    QString serviceOrderUid, QString storeUid,
                                                                    QString tenantUid) const
{
    // Four string uids follow the update, ordered from the outside in: tenant, store, case, line.
    return sendWrite<ServiceOrder>("updateServiceOrderItem", &api::CoreApi::updateServiceOrderItem, update, tenantUid,
                                   storeUid, serviceOrderUid, serviceOrderItemUid);
}

QCoro::Task<void> ServiceRepository::deleteServiceOrderItem(QString serviceOrderItemUid, QString serviceOrderUid,
                                                            QString storeUid, QString tenantUid) const
{
    return writeApi<void>("deleteServiceOrderItem", &api::CoreApi::deleteServiceOrderItem, tenantUid, storeUid,
                          serviceOrderUid, serviceOrderItemUid);
}

QCoro::Task<Order> ServiceRepository::createSalesOrderForServiceOrder(QString serviceOrderUid, QString storeUid,
                                                                      QString tenantUid) const
{
    return guardedWrite<Order>("createSalesOrderForServiceOrder",
                               [coreApi = m_api, serviceOrderUid, storeUid, tenantUid]() -> QCoro::Task<Order> {
                                   auto call =
                                       coreApi->createSalesOrderForServiceOrder(tenantUid, storeUid, serviceOrderUid);
                                   const auto wire = co_await std::move(call);
                                   // The answer wraps the new sales order in a larger object. Only
                                   // that part is converted, which is why the usual conversion of
                                   // the whole answer is not used here.
                                   co_return Order::fromTallyraCore(wire.salesOrder);
                               });
}

QCoro::Task<OrderListResponse> ServiceRepository::listSalesOrdersForServiceOrder(qint64 pageNumber,
                                                                                 QString serviceOrderUid,
                                                                                 QString storeUid,
                                                                                 QString tenantUid) const
{
    return callApi<OrderListResponse>(&api::CoreApi::listSalesOrdersForServiceOrder, tenantUid, storeUid,
                                      serviceOrderUid, pageNumber);
}

QCoro::Task<QList<Order>>
ServiceRepository::listAllSalesOrdersForServiceOrder(QString serviceOrderUid, QString storeUid, QString tenantUid) const
{
    // The method being paged takes the page number first, and the arguments given here are the
    // ones that follow it, in the same order. Changing the parameter order of
    // listSalesOrdersForServiceOrder means changing this call as well.
    return collectPagesOf(*this, &ServiceRepository::listSalesOrdersForServiceOrder, serviceOrderUid, storeUid,
                          tenantUid);
}

QCoro::Task<ServiceOrderLinkListResponse>
ServiceRepository::listServiceOrdersForOrder(QString orderUid, qint64 pageNumber, QString tenantUid) const
{
    return callApi<ServiceOrderLinkListResponse>(&api::CoreApi::listServiceOrdersForOrder, tenantUid, orderUid,
                                                 pageNumber);
}

QCoro::Task<QList<ServiceOrderLink>> ServiceRepository::listAllServiceOrdersForOrder(QString orderUid,
                                                                                     QString tenantUid) const
{
    // The page number sits between the other two arguments of the paged method, so a lambda puts
    // it in place. No cap is given, so only the general bound of 1000 pages applies, and reaching
    // it is logged. The repository must live until the last page is read.
    return collectAllPages<ServiceOrderLinkListResponse>([this, orderUid, tenantUid](qint64 pageNumber) {
        return listServiceOrdersForOrder(orderUid, pageNumber, tenantUid);
    });
}

QCoro::Task<void> ServiceRepository::printServiceOrder(QString printerUid, QString serviceOrderUid, QString storeUid,
                                                       QString tenantUid, ServiceOrderPrintTypeENUM type) const
{
    // Printing counts as a write although no data comes back: when the answer is lost the page may
    // already have been printed, and the caller has to be able to tell that from a plain refusal.
    return guardedWrite<void>(
        "printServiceOrder",
        [coreApi = m_api, printerUid, serviceOrderUid, storeUid, tenantUid, type]() -> QCoro::Task<void> {
            api::ServiceOrderPrintSchema body;
            body.type = toTallyraCoreEnum(type);
            body.printerUid = printerUid;
            auto call = coreApi->printServiceOrder(tenantUid, storeUid, serviceOrderUid, body);
            co_await std::move(call);
        });
}

QCoro::Task<Base64EncodedFile> ServiceRepository::getServiceOrderReportAsPdf(std::optional<QList<QString>> assetUids,
                                                                             QString serviceOrderUid, QString storeUid,
                                                                             QString tenantUid,
                                                                             ServiceOrderDocumentTypeENUM type) const
{
    // Only fetches the document, so it uses guarded and not guardedWrite. The asset list is passed
    // on as given, so a missing list and an empty one stay different here.
    return guarded<Base64EncodedFile>(
        [coreApi = m_api, assetUids, serviceOrderUid, storeUid, tenantUid, type]() -> QCoro::Task<Base64EncodedFile> {
            auto call = coreApi->getServiceOrderReportAsPdf(tenantUid, storeUid, serviceOrderUid,
                                                            toTallyraCoreEnum(type), assetUids);
            const auto wire = co_await std::move(call);
            co_return Base64EncodedFile::fromTallyraCore(wire);
        });
}

QCoro::Task<Notification> ServiceRepository::emailServiceOrderReport(std::optional<QList<QString>> assetUids,
                                                                     QString email, QString serviceOrderUid,
                                                                     QString storeUid, QString tenantUid,
                                                                     ServiceOrderDocumentTypeENUM type) const
{
    // Runs as a write because it sends a message: a failure with an unknown outcome is reported as
    // a lost answer, since the mail may have gone out.
    return guardedWrite<Notification>(
        "emailServiceOrderReport",
        [coreApi = m_api, assetUids, email, serviceOrderUid, storeUid, tenantUid, type]() -> QCoro::Task<Notification> {
            api::ServiceOrderDocumentEmailSchema body;
            body.type = toTallyraCoreEnum(type);
            body.email = email;
            // A missing list and an empty one are treated alike: the field is left untouched in
            // both cases. The null check must come first, because the second test reads the list.
            if (assetUids && !assetUids->isEmpty())
                body.assetUids = *assetUids;
            auto call = coreApi->emailServiceOrderReport(tenantUid, storeUid, serviceOrderUid, body);
            const auto wire = co_await std::move(call);
            co_return Notification::fromTallyraCore(wire);
        });
}

QCoro::Task<SerialTimelineListResponse>
ServiceRepository::getSerialNumberTimeline(QString productUid, QString serialNumber, QString tenantUid,
                                           std::optional<qint64> pageNumber, std::optional<qint64> pageSize) const
{
    return guarded<SerialTimelineListResponse>([coreApi = m_api, productUid, serialNumber, tenantUid, pageNumber,
                                                pageSize]() -> QCoro::Task<SerialTimelineListResponse> {
        // Stays without a value when the caller gives an empty product uid, so the call carries no
        // product at all instead of an empty string. A filled uid is passed on unchanged.
        std::optional<QString> product;
        if (!productUid.isEmpty())
            product = productUid;
        // Here the serial number comes before the product, the other way round from this method's
        // parameters. Page number and size go on as optionals, so leaving them out leaves the
        // choice to the API.
        auto call = coreApi->getSerialNumberTimeline(tenantUid, serialNumber, product, pageNumber, pageSize);
        const auto wire = co_await std::move(call);
        co_return SerialTimelineListResponse::fromTallyraCore(wire);
    });
}

} // namespace tallyra
