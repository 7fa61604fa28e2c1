#pragma once

#include <optional>

#include "features/orders/receipt_copy/order_receipt_copy_cubit.h"
#include "features/payment/processing/payment_processing_cubit.h"

namespace tallyra {

// What the processing and completed steps read and write through, beyond the session store.
struct PaymentStepDeps {
    PaymentProcessingBackend processing;
    // The receipt copies of the completed views; without them those views offer no copies.
    std::optional<OrderReceiptCopyRepositories> copies;
};

} // namespace tallyra
