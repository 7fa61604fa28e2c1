#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/product_enums.h"
#include "data/base_list_response.h"
#include "data/models/product/product_group_path.h"
#include "data/models/product/product_gtin.h"
#include "data/models/product/product_link.h"
#include "data/models/product/product_property.h"
#include "data/models/product/product_requirements.h"
#include "data/models/product/product_supplier.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct ProductAddonListResponse;
struct ProductAddonResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// A product linked to another as insurance, accessory, spare part, service or alternative. It
// carries no link type of its own: the caller knows which type it asked for.
struct ProductAddon {
    bool allowAddon = false;
    bool allowCredit = false;
    bool allowPurchase = false;
    bool allowQuantity = false;
    AllowSaleENUM allowSale = AllowSaleENUM::unknown;
    std::optional<api::DateTime> allowSaleDate;
    QString brandUid;
    QString brandName;
    qint64 calculationFactor = 0;
    QList<QString> categoryUids;
    api::DateTime createdAt;
    QString description;
    QString externalId;
    QString externalInfo;
    QString externalUrl;
    QList<ProductGtin> gtins;
    qint64 height = 0;
    QString internalInfo;
    api::DateTime lastModifiedAt;
    QString ledgerNumber;
    qint64 length = 0;
    QString name;
    QList<ProductProperty> optionProperties;
    bool priceOverride = false;
    QString productGroupUid;
    QList<ProductGroupPath> productGroupPath;
    QString productUid;
    ProductTypeENUM productType = ProductTypeENUM::unknown;
    qint64 recommendedRetailPrice = 0;
    ProductRequirements requirements;
    SerialNoRequiredENUM serialNoRequired = SerialNoRequiredENUM::unknown;
    QString shortDescription;
    QString sku;
    QList<ProductSupplier> suppliers;
    QList<ProductProperty> textProperties;
    QString unitLabel;
    QString vatCodeUid;
    qint64 weight = 0;
    qint64 width = 0;
    QList<ProductLink> links;
    QList<ProductLink> parents;

    static ProductAddon fromTallyraCore(const api::ProductAddonResponseSchema& wire);

    bool operator==(const ProductAddon&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ProductAddon& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct ProductAddonListResponse : BaseListResponse<ProductAddon> {
    static ProductAddonListResponse fromTallyraCore(const api::ProductAddonListResponse& wire);
};

} // namespace tallyra
