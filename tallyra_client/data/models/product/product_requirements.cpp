#include "data/models/product/product_requirements.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/ProductRequirementResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(ProductRequirements, api::ProductRequirementResponseSchema, requireCustomer,
                        requireCustomerMobile, requireCustomerEmail, requireCustomerDeliveryAddress, orderItemReference)

} // namespace tallyra
