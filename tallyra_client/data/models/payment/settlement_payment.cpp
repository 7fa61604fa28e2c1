#include "data/models/payment/settlement_payment.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/PaymentResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(SettlementPayment, api::PaymentResponseSchema, paymentUid, amount, paidAt, externalReference,
                        paymentSettlementUid, orderReceiptUid, createdAt, createdBy)

} // namespace tallyra
