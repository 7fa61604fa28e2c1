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

struct BrandListResponse;

// The tenant's brands, 30 a page.
class BrandRepository {
public:
    static constexpr qint64 pageSize = 30;

    explicit BrandRepository(std::shared_ptr<const api::CoreApi> api);

    // An absent name lists every brand.
    QCoro::Task<BrandListResponse> listBrands(std::optional<QString> brandName, qint64 pageNumber, QString sortBy,
                                              QString tenantUid) const;

private:
    std::shared_ptr<const api::CoreApi> m_api;
};

} // namespace tallyra
