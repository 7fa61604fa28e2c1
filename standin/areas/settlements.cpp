#include "standin/areas/areas.h"

namespace tallyra::standin {

// Settlements of orders and the payments in them.
void registerSettlementsArea(Operations&) {}

} // namespace tallyra::standin
