#include "standin/areas/areas.h"

namespace tallyra::standin {

// Service orders, their shipments and the workshop.
void registerServiceArea(Operations&) {}

} // namespace tallyra::standin
