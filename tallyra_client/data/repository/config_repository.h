#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"

namespace tallyra {

struct CurrencyListResponse;
struct LabelMetadataListResponse;

// The tenant's currencies and the label layouts the backend can print.
class ConfigRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    // The same as CurrencyRepository::listCurrencies.
    QCoro::Task<CurrencyListResponse> listCurrencies(QString tenantUid) const;
    QCoro::Task<LabelMetadataListResponse> listLabels() const;
};

} // namespace tallyra
