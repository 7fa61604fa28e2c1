#include "data/models/service/service_shipment_customer_message.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/ServiceShipmentCustomerMessageSchema.h"

namespace tallyra {

api::ServiceShipmentCustomerMessageSchema ServiceShipmentCustomerMessage::toTallyraCore() const
{
    api::ServiceShipmentCustomerMessageSchema wire;
    if (const auto m = toTallyraCoreEnum(mode);
        m != api::ServiceShipmentCustomerMessageModeENUM::swaggerGeneratedUnknown)
        wire.mode = m;
    if (!text.isEmpty())
        wire.text = text;
    QList<api::MessageTypeENUM> sent;
    for (MessageTypeENUM channel : channels) {
        const api::MessageTypeENUM w = toTallyraCoreEnum(channel);
        if (w != api::MessageTypeENUM::swaggerGeneratedUnknown)
            sent.append(w);
    }
    if (!sent.isEmpty())
        wire.channels = sent;
    return wire;
}

std::size_t ServiceShipmentCustomerMessage::hash() const
{
    return model_hash::fields("ServiceShipmentCustomerMessage", mode, text, channels);
}

} // namespace tallyra
