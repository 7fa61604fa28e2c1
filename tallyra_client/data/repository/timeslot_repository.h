#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"

namespace tallyra::api {
class CoreApi;
class DateTime;
} // namespace tallyra::api

namespace tallyra {

struct DeliveryProviderMethodTimeslotListResponse;
struct DeliveryProviderMethodTimeslotAvailableListResponse;

// The timeslots of a delivery method, configured and available per day.
class TimeslotRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    QCoro::Task<DeliveryProviderMethodTimeslotListResponse>
    listDeliveryProviderMethodTimeslots(QString deliveryProviderMethodUid, QString deliveryProviderUid,
                                        QString tenantUid) const;
    // The window goes out in UTC.
    QCoro::Task<DeliveryProviderMethodTimeslotAvailableListResponse>
    listAvailableDeliveryProviderMethodTimeslots(api::DateTime fromDateTime, api::DateTime toDateTime,
                                                 QString deliveryProviderMethodUid, QString deliveryProviderUid,
                                                 QString tenantUid) const;
};

} // namespace tallyra
