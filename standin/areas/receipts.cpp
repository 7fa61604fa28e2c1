#include "standin/areas/areas.h"

namespace tallyra::standin {

// Receipts of orders and their tasks.
void registerReceiptsArea(Operations&) {}

} // namespace tallyra::standin
