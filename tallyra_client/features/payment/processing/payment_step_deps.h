#pragma once

#include <optional>

#include "data/repository/printer_repository.h"
#include "features/orders/exchange_note/exchange_note_print_cubit.h"
#include "features/orders/receipt_copy/order_receipt_copy_cubit.h"
#include "features/payment/giftcard_details_cubit.h"
#include "features/payment/processing/payment_processing_cubit.h"
#include "features/payment/use_steps/payment_use_steps_backend.h"

namespace tallyra {

// What the processing and completed steps read and write through, beyond the session store.
struct PaymentStepDeps {
    PaymentProcessingBackend processing;
    // The use-pre-payments step's calls; without them that step is an empty page.
    std::optional<PaymentUseStepsBackend> useSteps;
    // The receipt copies of the completed views; without them those views offer no copies.
    std::optional<OrderReceiptCopyRepositories> copies;
    // The store's printers, for the choice among several; without them a print asks no one.
    std::optional<PrinterRepository> printers;
    // The balance check of the cards paid with; without it no check is offered.
    std::optional<GiftcardDetailsBackend> giftcards;
    // The exchange notes of the sale just paid; without them no note is offered.
    std::optional<ExchangeNotePrintBackend> exchangeNotes;
};

} // namespace tallyra
