/*
 * Carries the EHF setting between the wire schemas and the client; toggled builds on copyWith, and
 * both return a new value without changing the given one.
 */
#include "data/models/customer/customer_ehf.h"
#include "data/models/model_fields.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/CustomerEhfResponseSchema.h"
#include "tallyra_api/gen/CustomerEhfSchema.h"

namespace tallyra {

CustomerEHF CustomerEHF::fromTallyraCore(const api::CustomerEhfResponseSchema& wire)
{
    return {wire.enabled, wire.address};
}

TALLYRA_MODEL_TO_WIRE(CustomerEHF, api::CustomerEhfSchema, enabled, address)

CustomerEHF CustomerEHF::copyWith(std::optional<QString> newAddress, std::optional<bool> newEnabled) const
{
    // The arguments come address first, but the result is built enabled first, the order of the
    // fields.
    return {newEnabled.value_or(enabled), newAddress.value_or(address)};
}

std::size_t CustomerEHF::hash() const { return model_hash::fields("CustomerEHF", enabled, address); }

CustomerEHF toggled(const std::optional<CustomerEHF>& ehf, bool enabled)
{
    // With {false, "A1"}, on gives {true, "A1"}; off again gives {false, ""}.
    if (!enabled)
        return {false, QString()};
    return ehf ? ehf->copyWith(std::nullopt, true) : CustomerEHF{true, QString()};
}

} // namespace tallyra
