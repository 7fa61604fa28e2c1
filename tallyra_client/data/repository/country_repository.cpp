#include "data/repository/country_repository.h"

#include "data/models/country/country.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/CountryListResponse.h"

namespace tallyra {

CountryRepository::CountryRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

QCoro::Task<CountryListResponse> CountryRepository::listCountries() const
{
    return guardedConverted<CountryListResponse>([coreApi = m_api] { return coreApi->listCountries(); });
}

} // namespace tallyra
