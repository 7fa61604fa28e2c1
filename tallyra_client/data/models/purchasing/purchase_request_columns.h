#pragma once

#include "core/lists/list_column_config.h"

namespace tallyra {

// The order header of the by-order purchase request list.
struct PurchaseRequestOrderHeaderColumns {
    // The order number together with the customer.
    static constexpr ListColumnConfig orderNumberWithCustomer = columnFlex(6);
};

} // namespace tallyra
