#include "data/models/handling/handling.h"

#include <algorithm>

#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/HandlingListResponse.h"

namespace tallyra {

HandlingTrigger HandlingTrigger::fromTallyraCore(const api::HandlingTriggerResponseSchema& wire)
{
    return {wire.active, toClientEnum(wire.trigger)};
}

std::size_t HandlingTrigger::hash() const { return model_hash::fields("HandlingTrigger", active, trigger); }

TALLYRA_MODEL_FROM_WIRE(Handling, api::HandlingResponseSchema, active, createdAt, createdBy, description, handlingUid,
                        lastModifiedAt, lastModifiedBy, name, triggers, requireSerialnumberForComplete,
                        templateUidForComplete)

bool Handling::hasTriggerAutoPrintPickupLabels() const
{
    return std::any_of(triggers.begin(), triggers.end(), [](const HandlingTrigger& t) {
        return t.active && t.trigger == HandlingTriggerENUM::autoPrintPickupLabels;
    });
}

HandlingListResponse HandlingListResponse::fromTallyraCore(const api::HandlingListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Handling::fromTallyraCore)};
}

} // namespace tallyra
