#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

namespace tallyra::api {
class CoreApi;
}

namespace tallyra {

struct Category;

// One category of a store with its child categories and store products.
class CategoryRepository {
public:
    explicit CategoryRepository(std::shared_ptr<const api::CoreApi> api);

    QCoro::Task<Category> getCategory(QString categoryUid, QString storeUid, QString tenantUid) const;

private:
    std::shared_ptr<const api::CoreApi> m_api;
};

} // namespace tallyra
