/*
 * Writes a line property's key and value to the wire and hashes the same two fields that its
 * defaulted equality compares.
 */
#include "data/models/order/order_product_line_property.h"
#include "data/models/model_fields.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/OrderProductLinePropertySchema.h"

namespace tallyra {

TALLYRA_MODEL_TO_WIRE(OrderProductLineProperty, api::OrderProductLinePropertySchema, key, value)

std::size_t OrderProductLineProperty::hash() const
{
    return model_hash::fields("OrderProductLineProperty", key, value);
}

} // namespace tallyra
