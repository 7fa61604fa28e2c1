#include "standin/areas/areas.h"

namespace tallyra::standin {

// Pricelists, prices and campaigns.
void registerPricesArea(Operations&) {}

} // namespace tallyra::standin
