#include "data/models/product/product_requirements.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/ProductRequirementResponseSchema.h"

namespace tallyra {

ProductRequirements ProductRequirements::fromTallyraCore(const api::ProductRequirementResponseSchema& wire)
{
    return {wire.requireCustomer, wire.requireCustomerMobile, wire.requireCustomerEmail,
            wire.requireCustomerDeliveryAddress, wire.orderItemReference};
}

std::size_t ProductRequirements::hash() const
{
    return model_hash::fields("ProductRequirements", requireCustomer, requireCustomerMobile, requireCustomerEmail,
                              requireCustomerDeliveryAddress, orderItemReference);
}

} // namespace tallyra
