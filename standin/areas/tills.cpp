#include "standin/areas/areas.h"

namespace tallyra::standin {

// Tills and their reports.
void registerTillsArea(Operations&) {}

} // namespace tallyra::standin
