#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "data/base_list_response.h"
#include "data/models/order/order_address.h"
#include "data/models/product/product_cover_image.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct ExternalOrderItemSchema;
struct ExternalOrderResponseSchema;
struct ExternalOrderListResponse;
} // namespace tallyra::api

namespace tallyra {

// A line of an order held in another system. Quantities in hundredths.
struct ExternalOrderItem {
    QString orderItemUid;
    QString productUid;
    QString name;
    QString sku;
    QString serialnumber;
    qint64 quantityOrdered = 0;
    qint64 quantityCredited = 0;
    qint64 quantityDelivered = 0;
    std::optional<ProductCoverImage> coverImage;

    static ExternalOrderItem fromTallyraCore(const api::ExternalOrderItemSchema& wire);

    bool operator==(const ExternalOrderItem&) const = default;
    std::size_t hash() const;
};

// An order held in another system, found by the external order search.
struct ExternalOrder {
    QString orderUid;
    QString orderNumber;
    QString voucherNumber;
    api::DateTime createdAt;
    QString customerUid;
    OrderAddress customerAddress;
    QString storeUid;
    QString storeName;
    QList<ExternalOrderItem> items;

    static ExternalOrder fromTallyraCore(const api::ExternalOrderResponseSchema& wire);

    bool operator==(const ExternalOrder&) const = default;
    std::size_t hash() const;
};

struct ExternalOrderListResponse : BaseListResponse<ExternalOrder> {
    static ExternalOrderListResponse fromTallyraCore(const api::ExternalOrderListResponse& wire);
};

} // namespace tallyra
