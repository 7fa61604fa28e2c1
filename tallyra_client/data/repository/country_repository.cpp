#include "data/repository/country_repository.h"

#include "data/models/country/country.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/CountryListResponse.h"

namespace tallyra {

QCoro::Task<CountryListResponse> CountryRepository::listCountries() const
{
    return callApi<CountryListResponse>(&api::CoreApi::listCountries);
}

} // namespace tallyra
