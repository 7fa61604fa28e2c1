#pragma once

#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/service_enums.h"
#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct ServiceOrderShipmentResponseSchema;
struct ServiceOrderShipmentListResponse;
} // namespace tallyra::api

namespace tallyra {

// One leg a case has travelled in a shipment box.
struct ServiceOrderShipment {
    QString serviceShipmentUid;
    QString shipmentNumber;
    QString senderStoreUid;
    QString receiverStoreUid;
    QString receiverExternalWorkshopUid;
    QString receiverExternalWorkshopName;
    QString trackingNumber;
    std::optional<api::DateTime> sentAt;
    ServiceShipmentLegENUM leg = ServiceShipmentLegENUM::unknown;
    std::optional<api::DateTime> receivedAt;
    std::optional<api::DateTime> takenBackAt;

    static ServiceOrderShipment fromTallyraCore(const api::ServiceOrderShipmentResponseSchema& wire);

    bool isToExternalWorkshop() const { return !receiverExternalWorkshopUid.isEmpty(); }

    bool operator==(const ServiceOrderShipment&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ServiceOrderShipment& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// One page of the legs of a case.
struct ServiceOrderShipmentListResponse : BaseListResponse<ServiceOrderShipment> {
    static ServiceOrderShipmentListResponse fromTallyraCore(const api::ServiceOrderShipmentListResponse& wire);
};

} // namespace tallyra
