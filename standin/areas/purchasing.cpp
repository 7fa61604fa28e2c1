#include "standin/areas/areas.h"

namespace tallyra::standin {

// Purchase orders, receiving, returns to suppliers and transfers.
void registerPurchasingArea(Operations&) {}

} // namespace tallyra::standin
