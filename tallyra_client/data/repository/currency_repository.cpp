#include "data/repository/currency_repository.h"

#include "data/models/currency/currency_details.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/CurrencyListResponse.h"

namespace tallyra {

CurrencyRepository::CurrencyRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

QCoro::Task<CurrencyListResponse> CurrencyRepository::listCurrencies(QString tenantUid) const
{
    return guarded<CurrencyListResponse>([coreApi = m_api, tenantUid]() -> QCoro::Task<CurrencyListResponse> {
        auto call = coreApi->listCurrencies(tenantUid);
        const auto wire = co_await std::move(call);
        co_return CurrencyListResponse::fromTallyraCore(wire);
    });
}

} // namespace tallyra
