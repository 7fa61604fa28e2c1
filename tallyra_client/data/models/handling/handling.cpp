#include "data/models/handling/handling.h"

#include <algorithm>

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/HandlingListResponse.h"

namespace tallyra {

HandlingTrigger HandlingTrigger::fromTallyraCore(const api::HandlingTriggerResponseSchema& wire)
{
    return {wire.active, toClientEnum(wire.trigger)};
}

std::size_t HandlingTrigger::hash() const { return model_hash::fields("HandlingTrigger", active, trigger); }

Handling Handling::fromTallyraCore(const api::HandlingResponseSchema& wire)
{
    return {wire.active,
            wire.createdAt,
            wire.createdBy,
            wire.description,
            wire.handlingUid,
            wire.lastModifiedAt,
            wire.lastModifiedBy,
            wire.name,
            listFromTallyraCore<HandlingTrigger>(wire.triggers),
            wire.requireSerialnumberForComplete,
            wire.templateUidForComplete};
}

bool Handling::hasTriggerAutoPrintPickupLabels() const
{
    return std::any_of(triggers.begin(), triggers.end(), [](const HandlingTrigger& t) {
        return t.active && t.trigger == HandlingTriggerENUM::autoPrintPickupLabels;
    });
}

std::size_t Handling::hash() const
{
    return model_hash::fields("Handling", active, createdAt, createdBy, description, handlingUid, lastModifiedAt,
                              lastModifiedBy, name, triggers, requireSerialnumberForComplete, templateUidForComplete);
}

HandlingListResponse HandlingListResponse::fromTallyraCore(const api::HandlingListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Handling::fromTallyraCore)};
}

} // namespace tallyra
