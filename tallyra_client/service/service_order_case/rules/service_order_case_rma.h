#pragma once

// The link of a case to one line of a return-to-supplier order: whether the case has it, whether
// the user may create or open it, and what the create dialog is given of the case's unit.

#include <QString>

#include "features/rma_orders/create_rma_order_service_case.h"

namespace tallyra {

struct Order;
struct ServiceIntakeSaleLine;
struct ServiceOrder;
struct ServiceOrderCaseReach;

// The case names a return line.
bool serviceOrderCaseIsRmaLinked(const ServiceOrder& serviceOrder);
// The user's store is the case store or the workshop; an unlinked case must also be open.
bool serviceOrderCaseOffersRma(const ServiceOrder& serviceOrder, const ServiceOrderCaseReach& reach);
// The first serial answer of the case that is shown and not empty, else the sale line's serial.
QString serviceOrderCaseRmaSerialNumber(const ServiceOrder& serviceOrder, const ServiceIntakeSaleLine& saleLine);
// The unit as the create dialog takes it; the purchase order fields come from the sold line's
// reservation, and the sale's store only with them.
CreateRmaOrderServiceCase serviceOrderCaseRmaServiceCase(const ServiceOrder& serviceOrder,
                                                         const ServiceIntakeSaleLine& saleLine, const Order& sale);

} // namespace tallyra
