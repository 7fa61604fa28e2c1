#include "data/repository/config_repository.h"

#include "data/models/currency/currency_details.h"
#include "data/models/product/label_metadata.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/CurrencyListResponse.h"
#include "tallyra_api/gen/LabelListResponse.h"

namespace tallyra {

ConfigRepository::ConfigRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

QCoro::Task<CurrencyListResponse> ConfigRepository::listCurrencies(QString tenantUid) const
{
    return guardedConverted<CurrencyListResponse>(
        [coreApi = m_api, tenantUid] { return coreApi->listCurrencies(tenantUid); });
}

QCoro::Task<LabelMetadataListResponse> ConfigRepository::listLabels() const
{
    return guardedConverted<LabelMetadataListResponse>([coreApi = m_api] { return coreApi->listLabels(); });
}

} // namespace tallyra
