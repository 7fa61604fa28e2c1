#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"

namespace tallyra {

struct Category;

// One category of a store with its child categories and store products.
class CategoryRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    QCoro::Task<Category> getCategory(QString categoryUid, QString storeUid, QString tenantUid) const;
};

} // namespace tallyra
