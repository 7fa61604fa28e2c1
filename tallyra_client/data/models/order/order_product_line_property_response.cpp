/*
 * Reads a line property from the wire, turns it into the form that is sent, and hashes it.
 */
#include "data/models/order/order_product_line_property_response.h"

#include "data/models/model_hash.h"
#include "data/models/order/order_product_line_property.h"
#include "tallyra_api/gen/OrderProductLinePropertyResponseSchema.h"

namespace tallyra {

OrderProductLinePropertyResponse
OrderProductLinePropertyResponse::fromTallyraCore(const api::OrderProductLinePropertyResponseSchema& wire)
{
    return {wire.uid, wire.key, wire.value};
}

// The uid is dropped, because the form that is sent has only a key and a value.
OrderProductLineProperty OrderProductLinePropertyResponse::toTallyraCoreCreate() const { return {key, value}; }

std::size_t OrderProductLinePropertyResponse::hash() const
{
    return model_hash::fields("OrderProductLinePropertyResponse", uid, key, value);
}

} // namespace tallyra
