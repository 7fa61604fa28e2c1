/*
 * Offers delivery search, delivery providers with their methods, and packing lists as awaitable
 * tasks over the core API. All of it reads; nothing here goes through the write helpers. Most
 * methods are a single call, but listDeliveryMethodsWithProvider is a coroutine of its own that
 * joins two of the other reads into one list. Packing lists come back as Base64EncodedFile.
 */
#include "data/repository/delivery_repository.h"

#include "core/files/base64_encoded_file.h"
#include "data/models/order_delivery/delivery_provider.h"
#include "data/models/order_delivery/order_delivery.h"
#include "data/models/order_delivery/order_delivery_requests.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/DeliveryProviderListResponse.h"
#include "tallyra_api/gen/DeliveryProviderMethodListResponse.h"
#include "tallyra_api/gen/DeliverySearchListResponse.h"
#include "tallyra_api/gen/DeliverySearchRequestSchema.h"
#include "tallyra_api/gen/OrderDeliveryResponseSchema.h"
#include "tallyra_api/gen/PostRequestCombinedDeliveriesPackingList.h"
#include "tallyra_api/gen/SortDirectionENUM.h"

namespace tallyra {

QCoro::Task<OrderDeliverySearchListResponse> DeliveryRepository::search(OrderDeliverySearchRequest request,
                                                                        qint64 pageNumber,
                                                                        std::optional<QString> sortBy,
                                                                        QString tenantUid) const
{
    return guarded<OrderDeliverySearchListResponse>(
        [coreApi = m_api, request, pageNumber, sortBy, tenantUid]() -> QCoro::Task<OrderDeliverySearchListResponse> {
            // The conversion sits inside the lambda, so an exception from it is raised within
            // guarded like one from the call.
            const api::DeliverySearchRequestSchema body = request.toTallyraCore();
            // The direction is fixed to ascending; the caller chooses the field and the page, but
            // not the order.
            auto call = coreApi->searchForDeliveries(tenantUid, body, pageNumber, sortBy, api::SortDirectionENUM::asc);
            const auto wire = co_await std::move(call);
            co_return OrderDeliverySearchListResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<DeliveryProviderListResponse> DeliveryRepository::listDeliveryProviders(QString tenantUid) const
{
    return callApi<DeliveryProviderListResponse>(&api::CoreApi::listDeliveryProviders, tenantUid);
}

QCoro::Task<DeliveryProviderMethodListResponse>
DeliveryRepository::listDeliveryProviderMethods(QString deliveryProviderUid, QString tenantUid) const
{
    return callApi<DeliveryProviderMethodListResponse>(&api::CoreApi::listDeliveryProviderMethods, tenantUid,
                                                       deliveryProviderUid);
}

QCoro::Task<DeliveryProviderWithMethodListResponse>
DeliveryRepository::listDeliveryMethodsWithProvider(QString tenantUid) const
{
    // The repository may go while this waits: the frame keeps a copy of its own (one shared API).
    const DeliveryRepository self = *this;
    // Both reads convert their own failures; one that fails ends this with its exception.
    auto providersCall = self.listDeliveryProviders(tenantUid);
    // The result needs a name: the loop below holds references into it across further awaits, and
    // as a local it stays in the coroutine's frame until the end.
    const DeliveryProviderListResponse providers = co_await std::move(providersCall);
    DeliveryProviderWithMethodListResponse page;
    // The method lists are read one after another, so n providers cost n + 1 calls and the rows
    // keep the providers' order. Providers with 3, 0 and 1 methods take four calls and give four
    // rows; the one without methods doesn't appear.
    for (const DeliveryProvider& provider : providers.items) {
        auto methodsCall = self.listDeliveryProviderMethods(provider.deliveryProviderUid, tenantUid);
        const DeliveryProviderMethodListResponse methods = co_await std::move(methodsCall);
        for (const DeliveryProviderMethod& method : methods.items)
            page.items.append(DeliveryProviderWithMethod{provider, method});
    }
    // Counts provider and method pairs, not providers. In the example above that is 4, and with no
    // providers it is 0.
    page.paging.totalCount = page.items.size();
    // Taken over from the provider list, so it doesn't describe the rows: they are all on this one
    // page, however many there are.
    page.paging.pageSize = providers.paging.pageSize;
    page.paging.pageNumber = 1;
    co_return page;
}

QCoro::Task<OrderDelivery> DeliveryRepository::getDelivery(QString deliveryUid, QString orderUid, QString storeUid,
                                                           QString tenantUid) const
{
    // The API goes from the widest scope to the narrowest: tenant, store, order, delivery. That is
    // the exact reverse of this method's parameters, and four QStrings in the wrong order would
    // still compile.
    return callApi<OrderDelivery>(&api::CoreApi::getOrderDelivery, tenantUid, storeUid, orderUid, deliveryUid);
}

QCoro::Task<Base64EncodedFile> DeliveryRepository::downloadDeliveryPackingListPdf(QString deliveryUid, QString orderUid,
                                                                                  QString storeUid,
                                                                                  QString tenantUid) const
{
    return callApi<Base64EncodedFile>(&api::CoreApi::downloadPackingListForDelivery, tenantUid, storeUid, orderUid,
                                      deliveryUid);
}

QCoro::Task<Base64EncodedFile> DeliveryRepository::downloadPackingListForSeveralDeliveries(QList<QString> deliveryUids,
                                                                                           QString tenantUid) const
{
    // Wraps the uids in the request model just to get its wire form. An empty list is not stopped
    // here; it is sent like any other.
    const api::PostRequestCombinedDeliveriesPackingList body =
        DeliveryDownloadCombinedPackingListRequest{deliveryUids}.toTallyraCore();
    return callApi<Base64EncodedFile>(&api::CoreApi::downloadPackingListForSeveralDeliveries, tenantUid, body);
}

} // namespace tallyra
