#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct ProductPackageComponentProductSchema;
struct ProductPackageComponentSchema;
struct ProductPackageSlotListResponse;
struct ProductPackageSlotResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// The product that may fill a slot of a package.
struct ProductPackageComponentProduct {
    QString productUid;
    QString name;
    QString sku;
    QString brand;
    QString description;

    static ProductPackageComponentProduct fromTallyraCore(const api::ProductPackageComponentProductSchema& wire);

    bool operator==(const ProductPackageComponentProduct&) const = default;
    std::size_t hash() const;
};

// One component that may fill a slot; quantity in hundredths, the special price in minor units.
struct ProductPackageComponent {
    QString productPackageComponentUid;
    ProductPackageComponentProduct product;
    qint64 position = 0;
    qint64 quantity = 0;
    std::optional<qint64> specialPrice;
    bool required = false;
    std::optional<qint64> availableStock;
    QString createdBy;
    api::DateTime createdAt;
    QString lastModifiedBy;
    api::DateTime lastModifiedAt;

    static ProductPackageComponent fromTallyraCore(const api::ProductPackageComponentSchema& wire);

    bool operator==(const ProductPackageComponent&) const = default;
    std::size_t hash() const;
};

// One slot of a package product with the components that may fill it, in the order sent.
struct ProductPackageSlot {
    QString productPackageSlotUid;
    QString name;
    qint64 position = 0;
    qint64 minComponentsAllowed = 0;
    qint64 maxComponentsAllowed = 0;
    qint64 normPrice = 0;
    QList<ProductPackageComponent> components;
    QString createdBy;
    api::DateTime createdAt;
    QString lastModifiedBy;
    api::DateTime lastModifiedAt;

    static ProductPackageSlot fromTallyraCore(const api::ProductPackageSlotResponseSchema& wire);

    bool operator==(const ProductPackageSlot&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ProductPackageComponentProduct& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ProductPackageComponent& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ProductPackageSlot& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct ProductPackageSlotListResponse : BaseListResponse<ProductPackageSlot> {
    static ProductPackageSlotListResponse fromTallyraCore(const api::ProductPackageSlotListResponse& wire);
};

} // namespace tallyra
