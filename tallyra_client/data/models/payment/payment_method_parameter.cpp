#include "data/models/payment/payment_method_parameter.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/AvailablePaymentMethodParametersResponseSchema.h"

namespace tallyra {

PaymentMethodParameter
PaymentMethodParameter::fromTallyraCoreAvailable(const api::AvailablePaymentMethodParametersResponseSchema& wire)
{
    PaymentMethodParameter p;
    p.key = wire.key;
    p.name = wire.name;
    p.description = wire.description;
    p.keyType = toClientEnum(wire.keyType);
    p.required = wire.required;
    return p;
}

std::size_t PaymentMethodParameter::hash() const
{
    return model_hash::fields("PaymentMethodParameter", key, name, description, keyType, required);
}

} // namespace tallyra
