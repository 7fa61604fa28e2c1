#include "data/models/payment/payment_method_requirements.h"
#include "data/models/model_fields.h"

#include "tallyra_api/gen/PaymentMethodRequirementResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(PaymentMethodRequirements, api::PaymentMethodRequirementResponseSchema, requireCustomer,
                        requireCustomerMobile, requireCustomerEmail, requireCustomerType, requireCustomerContact,
                        requireExclusiveUse, requireRefundToSameMethod)

} // namespace tallyra
