#include "data/repository/currency_repository.h"

#include "data/models/currency/currency_details.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/CurrencyListResponse.h"

namespace tallyra {

QCoro::Task<CurrencyListResponse> CurrencyRepository::listCurrencies(QString tenantUid) const
{
    return callApi<CurrencyListResponse>(&api::CoreApi::listCurrencies, tenantUid);
}

} // namespace tallyra
