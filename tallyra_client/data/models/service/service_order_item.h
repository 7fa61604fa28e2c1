#pragma once

#include <QString>
#include <cstddef>

#include "data/models/product/product_cover_image.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct ServiceOrderItemResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// A parts or labour line of a case. Money in minor units, quantity in hundredths.
struct ServiceOrderItem {
    QString serviceOrderItemUid;
    QString serviceOrderUid;
    // The warehouse the part is taken from.
    QString warehouseUid;
    QString warehouseName;
    QString stockStoreUid;
    // The part comes from a supplier rather than from a warehouse.
    bool fromSupplier = false;
    QString tenantUserUid;
    QString tenantUserDisplayName;
    QString productUid;
    // The sales order the line was sold on; empty when none.
    QString salesOrderUid;
    qint64 quantity = 0;
    QString name;
    QString sku;
    ProductCoverImage coverImage;
    bool priceOverride = false;
    qint64 price = 0;
    qint64 costPrice = 0;
    qint64 originalPrice = 0;
    QString discountReasonCode;
    QString discountReference;
    qint64 totalPrice = 0;
    qint64 totalCostPrice = 0;
    QString serialNumber;
    QString removedSerialNumber;
    QString note;
    QString orderItemReferenceValue;
    api::DateTime createdAt;
    QString createdBy;
    api::DateTime lastModifiedAt;
    QString lastModifiedBy;

    static ServiceOrderItem fromTallyraCore(const api::ServiceOrderItemResponseSchema& wire);

    bool operator==(const ServiceOrderItem&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ServiceOrderItem& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
