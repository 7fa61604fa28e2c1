#include "data/repository/config_repository.h"

#include "data/models/currency/currency_details.h"
#include "data/models/product/label_metadata.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/CurrencyListResponse.h"
#include "tallyra_api/gen/LabelListResponse.h"

namespace tallyra {

QCoro::Task<CurrencyListResponse> ConfigRepository::listCurrencies(QString tenantUid) const
{
    return callApi<CurrencyListResponse>(&api::CoreApi::listCurrencies, tenantUid);
}

QCoro::Task<LabelMetadataListResponse> ConfigRepository::listLabels() const
{
    return callApi<LabelMetadataListResponse>(&api::CoreApi::listLabels);
}

} // namespace tallyra
