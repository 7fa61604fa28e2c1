#include "standin/areas/areas.h"

namespace tallyra::standin {

// Customers, their contacts, groups and consents.
void registerCustomersArea(Operations&) {}

} // namespace tallyra::standin
