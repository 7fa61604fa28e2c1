#include "data/models/payment/order_payment_method_agreement.h"

#include "tallyra_api/gen/AvailableOrderPaymentMethodAgreementResponseSchema.h"

namespace tallyra {

OrderPaymentMethodAgreement OrderPaymentMethodAgreement::fromTallyraCore(
    const api::AvailableOrderPaymentMethodAgreementResponseSchema& wire)
{
    return {wire.tenantPaymentMethodAgreementUid, wire.name, wire.productUid, wire.percentage, wire.position};
}

} // namespace tallyra
