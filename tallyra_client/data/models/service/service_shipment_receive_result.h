#pragma once

#include <QList>
#include <QString>
#include <cstddef>

#include "core/enums/service_enums.h"
#include "data/models/service/service_shipment.h"

namespace tallyra::api {
struct ServiceShipmentReceiveNotReadySchema;
struct ServiceShipmentReceiveResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// A received case that was not set ready, with the backend's explanation.
struct ServiceShipmentNotReady {
    QString serviceOrderUid;
    QString serviceNumber;
    ServiceShipmentReceiveNotReadyReasonENUM reason = ServiceShipmentReceiveNotReadyReasonENUM::unknown;
    QString message;

    static ServiceShipmentNotReady fromTallyraCore(const api::ServiceShipmentReceiveNotReadySchema& wire);

    bool operator==(const ServiceShipmentNotReady&) const = default;
    std::size_t hash() const;
};

// The box after receiving, and the received cases that are not ready.
struct ServiceShipmentReceiveResult {
    ServiceShipment shipment;
    QList<ServiceShipmentNotReady> notReady;

    static ServiceShipmentReceiveResult fromTallyraCore(const api::ServiceShipmentReceiveResponseSchema& wire);

    bool operator==(const ServiceShipmentReceiveResult&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ServiceShipmentNotReady& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceShipmentReceiveResult& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
