#include "data/models/country/country.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/CountryListResponse.h"

namespace tallyra {

Country Country::fromTallyraCore(const api::CountrySchema& wire)
{
    return {wire.code,           wire.countryUid, wire.createdAt,  wire.currency,
            wire.lastModifiedAt, wire.name,       wire.phonePrefix};
}

std::size_t Country::hash() const
{
    return model_hash::fields("Country", code, countryUid, createdAt, currency, lastModifiedAt, name, phonePrefix);
}

CountryListResponse CountryListResponse::fromTallyraCore(const api::CountryListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Country::fromTallyraCore)};
}

} // namespace tallyra
