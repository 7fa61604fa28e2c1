#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"

namespace tallyra {

struct BrandListResponse;

// The tenant's brands, 30 a page.
class BrandRepository : public CoreApiRepository {
public:
    static constexpr qint64 pageSize = 30;

    using CoreApiRepository::CoreApiRepository;

    // An absent name lists every brand.
    QCoro::Task<BrandListResponse> listBrands(std::optional<QString> brandName, qint64 pageNumber, QString sortBy,
                                              QString tenantUid) const;
};

} // namespace tallyra
