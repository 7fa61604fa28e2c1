/*
 * Builds countries from their wire structs, singly through the field macro and as list pages by
 * handing that converter to the base list response.
 */
#include "data/models/country/country.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/CountryListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(Country, api::CountrySchema, code, countryUid, createdAt, currency, lastModifiedAt, name,
                        phonePrefix)

CountryListResponse CountryListResponse::fromTallyraCore(const api::CountryListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Country::fromTallyraCore)};
}

} // namespace tallyra
