#include "standin/areas/areas.h"

namespace tallyra::standin {

// Deliveries and order handlings.
void registerDeliveriesArea(Operations&) {}

} // namespace tallyra::standin
