#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace tallyra::api {
class CoreApi;
}

namespace tallyra {

struct ProductGroup;

// The product groups of the tenant. Failures reach the caller as the API client raised them.
class ProductGroupRepository {
public:
    explicit ProductGroupRepository(std::shared_ptr<const api::CoreApi> api);

    QCoro::Task<QList<ProductGroup>> listAllProductGroups(QString tenantUid) const;

private:
    std::shared_ptr<const api::CoreApi> m_api;
};

} // namespace tallyra
