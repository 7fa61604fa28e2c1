#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

namespace tallyra::api {
class CoreApi;
}

namespace tallyra {

struct CurrencyListResponse;

// The tenant's currencies.
class CurrencyRepository {
public:
    explicit CurrencyRepository(std::shared_ptr<const api::CoreApi> api);

    QCoro::Task<CurrencyListResponse> listCurrencies(QString tenantUid) const;

private:
    std::shared_ptr<const api::CoreApi> m_api;
};

} // namespace tallyra
