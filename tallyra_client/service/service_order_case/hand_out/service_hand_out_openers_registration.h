#pragma once

#include <functional>

#include "data/repository/service_repository.h"

namespace tallyra {

// Fills the counter features' hand-out openers with the workshop's hand-out; the repository is
// asked for each time one opens.
void registerServiceHandOutOpeners(std::function<ServiceRepository()> repository);

} // namespace tallyra
