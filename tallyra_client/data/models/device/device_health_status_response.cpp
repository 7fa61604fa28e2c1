#include "data/models/device/device_health_status_response.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/HealthStatusResponse.h"

namespace tallyra {

DeviceHealthStatusResponse DeviceHealthStatusResponse::fromTallyraCore(const api::HealthStatusResponse& wire)
{
    return {toClientEnum(wire.status), wire.message,  toClientEnum(wire.environment), wire.version,
            wire.buildNumber,          wire.buildDate};
}

std::size_t DeviceHealthStatusResponse::hash() const
{
    return model_hash::fields("DeviceHealthStatusResponse", status, message, environment, version, buildNumber,
                              buildDate);
}

} // namespace tallyra
