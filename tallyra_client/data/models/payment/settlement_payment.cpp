#include "data/models/payment/settlement_payment.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/PaymentResponseSchema.h"

namespace tallyra {

SettlementPayment SettlementPayment::fromTallyraCore(const api::PaymentResponseSchema& wire)
{
    return {wire.paymentUid,           wire.amount,          wire.paidAt,    wire.externalReference,
            wire.paymentSettlementUid, wire.orderReceiptUid, wire.createdAt, wire.createdBy};
}

std::size_t SettlementPayment::hash() const
{
    return model_hash::fields("SettlementPayment", paymentUid, amount, paidAt, externalReference, paymentSettlementUid,
                              orderReceiptUid, createdAt, createdBy);
}

} // namespace tallyra
