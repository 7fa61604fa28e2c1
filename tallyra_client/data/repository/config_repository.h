#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

namespace tallyra::api {
class CoreApi;
}

namespace tallyra {

struct CurrencyListResponse;
struct LabelMetadataListResponse;

// The tenant's currencies and the label layouts the backend can print.
class ConfigRepository {
public:
    explicit ConfigRepository(std::shared_ptr<const api::CoreApi> api);

    // The same as CurrencyRepository::listCurrencies.
    QCoro::Task<CurrencyListResponse> listCurrencies(QString tenantUid) const;
    QCoro::Task<LabelMetadataListResponse> listLabels() const;

private:
    std::shared_ptr<const api::CoreApi> m_api;
};

} // namespace tallyra
