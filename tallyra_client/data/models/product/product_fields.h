#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/enums/product_enums.h"
#include "data/models/product/product_cover_image.h"
#include "data/models/product/product_group_path.h"
#include "data/models/product/product_gtin.h"
#include "data/models/product/product_link.h"
#include "data/models/product/product_property.h"
#include "data/models/product/product_requirements.h"
#include "data/models/product/product_supplier.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct ProductResponseSchema;
struct StoreProductResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// The catalogue fields that a product's add-on carries; a product and a store product carry them too.
// productGroupPath is not ordered: each step names its parent. links are the products linked from
// this one, parents the products that link to this one.
#define TALLYRA_PRODUCT_ADDON_FIELDS                                                                                   \
    bool allowAddon = false;                                                                                           \
    bool allowCredit = false;                                                                                          \
    bool allowPurchase = false;                                                                                        \
    bool allowQuantity = false;                                                                                        \
    AllowSaleENUM allowSale = AllowSaleENUM::unknown;                                                                  \
    std::optional<api::DateTime> allowSaleDate;                                                                        \
    QString brandUid;                                                                                                  \
    QString brandName;                                                                                                 \
    qint64 calculationFactor = 0;                                                                                      \
    QList<QString> categoryUids;                                                                                       \
    api::DateTime createdAt;                                                                                           \
    QString description;                                                                                               \
    QString externalId;                                                                                                \
    QString externalInfo;                                                                                              \
    QString externalUrl;                                                                                               \
    QList<ProductGtin> gtins;                                                                                          \
    qint64 height = 0;                                                                                                 \
    QString internalInfo;                                                                                              \
    api::DateTime lastModifiedAt;                                                                                      \
    QString ledgerNumber;                                                                                              \
    qint64 length = 0;                                                                                                 \
    QString name;                                                                                                      \
    QList<ProductProperty> optionProperties;                                                                           \
    bool priceOverride = false;                                                                                        \
    QString productGroupUid;                                                                                           \
    QList<ProductGroupPath> productGroupPath;                                                                          \
    QString productUid;                                                                                                \
    ProductTypeENUM productType = ProductTypeENUM::unknown;                                                            \
    qint64 recommendedRetailPrice = 0;                                                                                 \
    ProductRequirements requirements;                                                                                  \
    SerialNoRequiredENUM serialNoRequired = SerialNoRequiredENUM::unknown;                                             \
    QString shortDescription;                                                                                          \
    QString sku;                                                                                                       \
    QList<ProductSupplier> suppliers;                                                                                  \
    QList<ProductProperty> textProperties;                                                                             \
    QString unitLabel;                                                                                                 \
    QString vatCodeUid;                                                                                                \
    qint64 weight = 0;                                                                                                 \
    qint64 width = 0;                                                                                                  \
    QList<ProductLink> links;                                                                                          \
    QList<ProductLink> parents;

// Their names, in the same order, for the conversions from the wire and the hash.
#define TALLYRA_PRODUCT_ADDON_FIELD_NAMES                                                                              \
    allowAddon, allowCredit, allowPurchase, allowQuantity, allowSale, allowSaleDate, brandUid, brandName,              \
        calculationFactor, categoryUids, createdAt, description, externalId, externalInfo, externalUrl, gtins, height, \
        internalInfo, lastModifiedAt, ledgerNumber, length, name, optionProperties, priceOverride, productGroupUid,    \
        productGroupPath, productUid, productType, recommendedRetailPrice, requirements, serialNoRequired,             \
        shortDescription, sku, suppliers, textProperties, unitLabel, vatCodeUid, weight, width, links, parents

// The catalogue fields that a product and a store product share. Money in minor units; the other
// integers carry the backend's values unchanged.
struct ProductFields {
    TALLYRA_PRODUCT_ADDON_FIELDS
    AllowDeliveryENUM allowDelivery = AllowDeliveryENUM::unknown;
    std::optional<api::DateTime> allowDeliveryDate;
    bool availableForWeb = false;
    qint64 customerAgeRestriction = 0;
    std::optional<api::DateTime> discontinuedFrom;
    QList<QString> requiredVariantPropertyUids;
    // The product's variants.
    QList<QString> variantProductUids;
    // The parent of a variant; empty when the product is no variant.
    QString variantParentProductUid;
    ProductCoverImage coverImage;
    qint64 imageCount = 0;
    // The search score.
    double relevance = 0.0;
    qint64 commission = 0;
    qint64 purchasePrice = 0;
    QString manufacturerSku;
    bool allowOrderSpecificCost = false;
    bool allowOrderSpecificName = false;
    qint64 tradeUnit = 0;

    bool operator==(const ProductFields&) const = default;

protected:
    // The same-named wire fields; the wire's further fields are not kept.
    static ProductFields fromTallyraCore(const api::ProductResponseSchema& wire);
    static ProductFields fromTallyraCore(const api::StoreProductResponseSchema& wire);

    // Every field, in declared order, after the class name.
    std::size_t hashWith(std::string_view className) const;
};

} // namespace tallyra
