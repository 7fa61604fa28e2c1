#pragma once

// The sale a case links to may be one of the demo's sales history (the units the workshop's
// customers bought), which the sale lookup finds as well.

#include <QString>
#include <optional>

#include "tallyra_api/gen/OrderResponseSchema.h"

namespace tallyra::standin {

class StandinStore;

// The sale of the sales history holding the line, or none.
std::optional<api::OrderResponseSchema> soldDemoOrderOfLine(StandinStore& store, const QString& lineUid);

} // namespace tallyra::standin
