#include "standin/areas/areas.h"

namespace tallyra::standin {

// Products, their stock and serial numbers.
void registerCatalogueArea(Operations&) {}

} // namespace tallyra::standin
