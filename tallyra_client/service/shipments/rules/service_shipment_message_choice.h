#pragma once

#include <QList>
#include <QString>

#include "core/enums/customer_enums.h"
#include "core/enums/service_enums.h"
#include "data/models/service/service_shipment_customer_message.h"

namespace tallyra {

// What the customers of an act's cases are told: as usual, nothing, or an own text.
struct ServiceShipmentMessageChoice {
    ServiceShipmentCustomerMessageModeENUM mode = ServiceShipmentCustomerMessageModeENUM::statusRules;
    // As typed; kept while another mode is chosen.
    QString text{};
    QList<MessageTypeENUM> channels{};

    bool isTextMissing() const;
    bool isChannelMissing() const;
    bool isComplete() const { return !isTextMissing() && !isChannelMissing(); }
    // An own text trimmed with its channels SMS first; any other mode alone.
    ServiceShipmentCustomerMessage customerMessage() const;
    bool hasChannel(MessageTypeENUM channel) const { return channels.contains(channel); }

    bool operator==(const ServiceShipmentMessageChoice&) const = default;
};

QString serviceShipmentCustomerMessageModeLabel(ServiceShipmentCustomerMessageModeENUM mode);

} // namespace tallyra
