#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"

namespace tallyra {

struct CurrencyListResponse;

// The tenant's currencies.
class CurrencyRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    QCoro::Task<CurrencyListResponse> listCurrencies(QString tenantUid) const;
};

} // namespace tallyra
