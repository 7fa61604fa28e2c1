#include "data/models/payment/payment_method_requirements.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/PaymentMethodRequirementResponseSchema.h"

namespace tallyra {

PaymentMethodRequirements
PaymentMethodRequirements::fromTallyraCore(const api::PaymentMethodRequirementResponseSchema& wire)
{
    PaymentMethodRequirements r;
    r.requireCustomer = wire.requireCustomer;
    r.requireCustomerMobile = wire.requireCustomerMobile;
    r.requireCustomerEmail = wire.requireCustomerEmail;
    r.requireCustomerType = toClientEnum(wire.requireCustomerType);
    r.requireCustomerContact = wire.requireCustomerContact;
    r.requireExclusiveUse = wire.requireExclusiveUse;
    r.requireRefundToSameMethod = wire.requireRefundToSameMethod;
    return r;
}

std::size_t PaymentMethodRequirements::hash() const
{
    return model_hash::fields("PaymentMethodRequirements", requireCustomer, requireCustomerMobile, requireCustomerEmail,
                              requireCustomerType, requireCustomerContact, requireExclusiveUse,
                              requireRefundToSameMethod);
}

} // namespace tallyra
