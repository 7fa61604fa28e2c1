/*
 * Copies one payment method agreement from its wire form and hashes it over the members that
 * equality compares.
 */
#include "data/models/payment/order_payment_method_agreement.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/AvailableOrderPaymentMethodAgreementResponseSchema.h"

namespace tallyra {

OrderPaymentMethodAgreement
OrderPaymentMethodAgreement::fromTallyraCore(const api::AvailableOrderPaymentMethodAgreementResponseSchema& wire)
{
    // Fills the members by position, so this order must follow their declaration; percentage and
    // position share a type, and swapping them would still compile.
    return {wire.tenantPaymentMethodAgreementUid, wire.name, wire.productUid, wire.percentage, wire.position};
}

std::size_t OrderPaymentMethodAgreement::hash() const
{
    return model_hash::fields("OrderPaymentMethodAgreement", tenantPaymentMethodAgreementUid, name, productUid,
                              percentage, position);
}

} // namespace tallyra
