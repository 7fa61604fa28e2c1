#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

namespace tallyra::api {
class CoreApi;
}

namespace tallyra {

struct ProductPackageSlotListResponse;

// The slots of a package product.
class ProductPackageRepository {
public:
    explicit ProductPackageRepository(std::shared_ptr<const api::CoreApi> api);

    // Sorted by position, ascending.
    QCoro::Task<ProductPackageSlotListResponse> listProductPackageSlots(QString productUid, QString tenantUid) const;

private:
    std::shared_ptr<const api::CoreApi> m_api;
};

} // namespace tallyra
