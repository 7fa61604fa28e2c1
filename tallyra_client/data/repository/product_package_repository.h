#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"

namespace tallyra {

struct ProductPackageSlotListResponse;

// The slots of a package product.
class ProductPackageRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    // Sorted by position, ascending.
    QCoro::Task<ProductPackageSlotListResponse> listProductPackageSlots(QString productUid, QString tenantUid) const;
};

} // namespace tallyra
