#include "data/models/order/order_product_line_property.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/OrderProductLinePropertySchema.h"

namespace tallyra {

api::OrderProductLinePropertySchema OrderProductLineProperty::toTallyraCore() const
{
    api::OrderProductLinePropertySchema wire;
    wire.key = key;
    wire.value = value;
    return wire;
}

std::size_t OrderProductLineProperty::hash() const
{
    return model_hash::fields("OrderProductLineProperty", key, value);
}

} // namespace tallyra
