#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"

namespace tallyra {

struct ProductGroup;

// The product groups of the tenant. Failures reach the caller as the API client raised them.
class ProductGroupRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    QCoro::Task<QList<ProductGroup>> listAllProductGroups(QString tenantUid) const;
};

} // namespace tallyra
