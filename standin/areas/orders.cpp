#include "standin/areas/areas.h"

namespace tallyra::standin {

// Orders and their lines, discounts and parking.
void registerOrdersArea(Operations&) {}

} // namespace tallyra::standin
