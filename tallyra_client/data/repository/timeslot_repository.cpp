/*
 * Reads the timeslots of a provider's delivery method, either as configured or as available within
 * a time window, passing both straight through callApi.
 */
#include "data/repository/timeslot_repository.h"

#include "data/models/order_delivery/delivery_provider.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/DeliveryProviderMethodTimeslotAvailableListResponse.h"
#include "tallyra_api/gen/DeliveryProviderMethodTimeslotListResponse.h"

namespace tallyra {

QCoro::Task<DeliveryProviderMethodTimeslotListResponse>
TimeslotRepository::listDeliveryProviderMethodTimeslots(QString methodUid, QString providerUid, QString tenantUid) const
{
    // The provider goes before the method here, the reverse of the parameters; both are QStrings,
    // so a swap compiles.
    return callApi<DeliveryProviderMethodTimeslotListResponse>(&api::CoreApi::listDeliveryProviderMethodTimeslots,
                                                               tenantUid, providerUid, methodUid);
}

QCoro::Task<DeliveryProviderMethodTimeslotAvailableListResponse>
TimeslotRepository::listAvailableDeliveryProviderMethodTimeslots(api::DateTime from, api::DateTime to,
                                                                 QString methodUid, QString providerUid,
                                                                 QString tenantUid) const
{
    // Both ends are converted, so the window keeps its instants whatever offset the caller used:
    // 10:00 at +02:00 goes out as 08:00 UTC.
    return callApi<DeliveryProviderMethodTimeslotAvailableListResponse>(
        &api::CoreApi::listAvailableDeliveryProviderMethodTimeslots, tenantUid, providerUid, methodUid, from.toUtc(),
        to.toUtc());
}

} // namespace tallyra
