#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/product_enums.h"
#include "data/repository/core_api_repository.h"

namespace tallyra {

struct BrandListResponse;
struct ProductAddonListResponse;
struct ProductBarcodePrint;
struct ProductGroup;
struct ProductListResponse;
struct ProductMediaListResponse;
struct StoreProduct;
struct StoreProductListResponse;
struct StoreProductSearch;
struct SupplyForecastListResponse;
struct SupplyForecastProduct;

struct ProductSearchOptions {
    std::optional<bool> hideVariants;
    std::optional<bool> includeDiscontinued;
    std::optional<QString> searchString;
    std::optional<QString> sortBy;
    std::optional<QList<ProductVisibilityENUM>> visibility;
};

// Products and store products: searches, one store product, add-ons, media, product groups,
// brands and label printing.
class ProductRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    QCoro::Task<ProductListResponse> searchProduct(bool exactMatch, qint64 pageNumber, qint64 pageSize,
                                                   QList<QString> productUids, QString tenantUid,
                                                   ProductSearchOptions options = {}) const;
    // Page 1 when no page number is given; always sorted by name.
    QCoro::Task<StoreProductListResponse> searchProductsForStore(StoreProductSearch search, qint64 pageSize,
                                                                 QString storeUid, QString tenantUid,
                                                                 std::optional<qint64> pageNumber = std::nullopt) const;
    QCoro::Task<StoreProduct> getProductForStore(QString productUid, QString storeUid, QString tenantUid) const;
    // What the suppliers have confirmed of the products, asked in the order given.
    QCoro::Task<SupplyForecastListResponse> getSupplyForecastForProducts(QList<SupplyForecastProduct> products,
                                                                         QString storeUid, QString tenantUid) const;
    // A link type the backend does not know asks for every add-on.
    QCoro::Task<ProductAddonListResponse> listProductAddons(ProductLinkTypeENUM productLinkType, QString productUid,
                                                            QString tenantUid) const;
    QCoro::Task<ProductMediaListResponse> listProductMedia(QString productUid, QString tenantUid) const;
    // Every page, in the order received.
    QCoro::Task<QList<ProductGroup>> listAllProductGroups(QString tenantUid) const;
    // The backend's first page, sorted by name.
    QCoro::Task<BrandListResponse> listBrands(QString tenantUid) const;
    QCoro::Task<void> printLabelForProduct(ProductBarcodePrint print, QString productUid, QString tenantUid) const;
};

} // namespace tallyra
