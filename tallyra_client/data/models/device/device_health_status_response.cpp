/*
 * Fills the health answer from the wire through the field macro, using the names listed here.
 */
#include "data/models/device/device_health_status_response.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/HealthStatusResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(DeviceHealthStatusResponse, api::HealthStatusResponse, status, message, environment, version,
                        buildNumber, buildDate)

} // namespace tallyra
