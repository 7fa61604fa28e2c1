#include "data/models/order/order_customer_contact.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/OrderCustomerContactResponseSchema.h"

namespace tallyra {

OrderCustomerContact OrderCustomerContact::fromTallyraCore(const api::OrderCustomerContactResponseSchema& wire)
{
    return {wire.firstname, wire.lastname, wire.email, wire.mobile, wire.displayName, wire.customerContactUid};
}

std::size_t OrderCustomerContact::hash() const
{
    return model_hash::fields("OrderCustomerContact", firstname, lastname, email, mobile, displayName,
                              customerContactUid);
}

} // namespace tallyra
