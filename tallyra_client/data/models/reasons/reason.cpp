/*
 * Builds reason codes from backend rows through the field macro, and the list response by applying
 * that conversion to its rows.
 */
#include "data/models/reasons/reason.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/ReasonListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(Reason, api::ReasonResponseSchema, code, description, requiresReference)

ReasonListResponse ReasonListResponse::fromTallyraCore(const api::ReasonListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Reason::fromTallyraCore)};
}

} // namespace tallyra
