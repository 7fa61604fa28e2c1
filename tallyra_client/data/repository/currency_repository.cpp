#include "data/repository/currency_repository.h"

#include "data/models/currency/currency_details.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/CurrencyListResponse.h"

namespace tallyra {

CurrencyRepository::CurrencyRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

QCoro::Task<CurrencyListResponse> CurrencyRepository::listCurrencies(QString tenantUid) const
{
    return guardedConverted<CurrencyListResponse>(
        [coreApi = m_api, tenantUid] { return coreApi->listCurrencies(tenantUid); });
}

} // namespace tallyra
