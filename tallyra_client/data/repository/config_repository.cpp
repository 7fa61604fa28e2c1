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
    return guarded<CurrencyListResponse>([coreApi = m_api, tenantUid]() -> QCoro::Task<CurrencyListResponse> {
        auto call = coreApi->listCurrencies(tenantUid);
        const auto wire = co_await std::move(call);
        co_return CurrencyListResponse::fromTallyraCore(wire);
    });
}

QCoro::Task<LabelMetadataListResponse> ConfigRepository::listLabels() const
{
    return guarded<LabelMetadataListResponse>([coreApi = m_api]() -> QCoro::Task<LabelMetadataListResponse> {
        auto call = coreApi->listLabels();
        const auto wire = co_await std::move(call);
        co_return LabelMetadataListResponse::fromTallyraCore(wire);
    });
}

} // namespace tallyra
