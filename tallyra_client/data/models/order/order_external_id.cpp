/*
 * Builds an external id from its wire struct, turning an absent label into an empty string, and
 * hashes the same four fields that equality compares.
 */
#include "data/models/order/order_external_id.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/ExternalIdSchema.h"

namespace tallyra {

OrderExternalId OrderExternalId::fromTallyraCore(const api::ExternalIdSchema& wire)
{
    return {wire.key, wire.label.value_or(QString()), wire.value, toClientEnum(wire.visibility)};
}

std::size_t OrderExternalId::hash() const
{
    return model_hash::fields("OrderExternalId", key, label, value, visibility);
}

} // namespace tallyra
