#pragma once

// Gives the order screens below the workshop the service cases linked to an order.

#include "service/service_order_case/dialog/service_order_open.h"

namespace tallyra {

// The repositories outlive every holder and list the openers make.
void registerServiceSaleCasesOpeners(ServiceOrderCaseRepositories repositories);

} // namespace tallyra
