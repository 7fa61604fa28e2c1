#include "data/models/reasons/reason.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/ReasonListResponse.h"

namespace tallyra {

Reason Reason::fromTallyraCore(const api::ReasonResponseSchema& wire)
{
    return {wire.code, wire.description, wire.requiresReference};
}

std::size_t Reason::hash() const { return model_hash::fields("Reason", code, description, requiresReference); }

ReasonListResponse ReasonListResponse::fromTallyraCore(const api::ReasonListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Reason::fromTallyraCore)};
}

} // namespace tallyra
