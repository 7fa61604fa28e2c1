#pragma once

#include <QString>

#include "core/enums/service_enums.h"

namespace tallyra {

// A box on its way to an external workshop reads as being at that workshop.
bool serviceShipmentReadsAtExternalWorkshop(ServiceShipmentStatusENUM status, bool toExternalWorkshop);
QString serviceShipmentStatusLabel(ServiceShipmentStatusENUM status, bool toExternalWorkshop);

} // namespace tallyra
