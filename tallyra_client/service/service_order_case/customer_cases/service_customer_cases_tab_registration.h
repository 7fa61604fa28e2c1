#pragma once

#include <functional>

#include "data/repository/service_repository.h"

namespace tallyra {

// Gives the customer information dialog its service orders table; the repository is asked for
// each time one is made.
void registerServiceCustomerCasesTable(std::function<ServiceRepository()> repository);

} // namespace tallyra
