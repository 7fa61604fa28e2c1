#pragma once

#include <QList>
#include <QString>
#include <cstddef>

#include "core/enums/customer_enums.h"
#include "core/enums/service_enums.h"

namespace tallyra::api {
struct ServiceShipmentCustomerMessageSchema;
} // namespace tallyra::api

namespace tallyra {

// What the customers of the cases in a box are told when it is sent or received.
struct ServiceShipmentCustomerMessage {
    ServiceShipmentCustomerMessageModeENUM mode = ServiceShipmentCustomerMessageModeENUM::unknown;
    // The message's own text.
    QString text;
    QList<MessageTypeENUM> channels;

    // An unknown mode, an empty text and no known channel are sent as absent.
    api::ServiceShipmentCustomerMessageSchema toTallyraCore() const;

    bool operator==(const ServiceShipmentCustomerMessage&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ServiceShipmentCustomerMessage& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
