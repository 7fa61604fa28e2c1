#pragma once

#include <QString>

#include "tallyra_api/wire/json.h"

namespace tallyra::standin {

struct Call;
struct StandinStore;

// What tests and demos set of the receipts' copies, tasks and EHF invoices.
namespace receipt_copies {
// Rows: receipt uid -> {"items": [OrderReceiptTaskSchema...]}.
extern const QString kReceiptTasks;
// Rows: receipt uid -> EhfInvoiceResponseSchema.
extern const QString kEhfInvoices;
// Rows: payment uid -> PaymentResponseSchema with "orderUid" beside it.
extern const QString kSettlementPayments;
// Rows, one per receipt e-mail: {"receiptUid", "email", "type", "sentAt"}.
extern const QString kReceiptEmails;

// Gives the receipt these tasks (OrderReceiptTaskSchema objects); its state follows them.
void setTasks(StandinStore& store, const QString& receiptUid, const api::Json& tasks);
// Puts the order's changed settlement on every receipt of the order that carries it.
void keepOnReceipts(StandinStore& store, const QString& orderUid, const api::Json& settlement);
// Lists a payment into the settlement (an invoice) among its payments and answers it; an empty
// paidAt is now.
api::Json listPayment(Call& call, const QString& orderUid, const api::Json& settlement, qint64 amount,
                      const std::string& paidAt, const std::string& externalReference);
} // namespace receipt_copies

} // namespace tallyra::standin
