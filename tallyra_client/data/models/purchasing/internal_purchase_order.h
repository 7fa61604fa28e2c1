#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/product_enums.h"
#include "data/base_list_response.h"
#include "data/models/product/product_cover_image.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct InternalPurchaseOrderCreateSchema;
struct InternalPurchaseOrderItemCreateSchema;
struct InternalPurchaseOrderItemProductResponseSchema;
struct InternalPurchaseOrderItemReceiveSchema;
struct InternalPurchaseOrderItemResponseSchema;
struct InternalPurchaseOrderItemSendSchema;
struct InternalPurchaseOrderItemUpdateSchema;
struct InternalPurchaseOrderListResponse;
struct InternalPurchaseOrderResponseSchema;
struct InternalPurchaseOrderUpdateSchema;
} // namespace tallyra::api

namespace tallyra {

class Price;

struct InternalPurchaseOrderItemProduct {
    QString productUid;
    QString productName;
    QString productSku;
    ProductCoverImage coverImage;
    SerialNoRequiredENUM serialNoRequired = SerialNoRequiredENUM::unknown;

    static InternalPurchaseOrderItemProduct
    fromTallyraCore(const api::InternalPurchaseOrderItemProductResponseSchema& wire);
    bool operator==(const InternalPurchaseOrderItemProduct&) const = default;
};

// One line of a transfer between stores. Quantities in hundredths; money in minor units.
struct InternalPurchaseOrderItem {
    api::DateTime createdAt;
    QString createdBy;
    api::DateTime lastModifiedAt;
    QString lastModifiedBy;
    InternalPurchaseOrderItemProduct product;
    // The serial numbers sent.
    QList<QString> serialnumbers;
    qint64 quantityOrdered = 0;
    // The sending store's warehouse.
    QString shipFromWarehouseUid;
    qint64 quantitySent = 0;
    qint64 quantityReceived = 0;
    // The receiving store's warehouse.
    QString receiveToWarehouseUid;
    // Per unit.
    qint64 costPrice = 0;
    QString internalPurchaseOrderItemUid;

    static InternalPurchaseOrderItem fromTallyraCore(const api::InternalPurchaseOrderItemResponseSchema& wire);
    // The cost price times the ordered quantity, fractions of a unit included, rounded half away
    // from zero to minor units.
    Price totalCostPrice() const;
    bool operator==(const InternalPurchaseOrderItem&) const = default;
};

// Goods moved from one store of the organisation to another.
struct InternalPurchaseOrder {
    api::DateTime createdAt;
    QString createdBy;
    api::DateTime lastModifiedAt;
    QString lastModifiedBy;
    // Shipped and received times as the backend sends them.
    std::optional<api::DateTime> shippedAt;
    std::optional<QString> shippedBy;
    std::optional<api::DateTime> receivedAt;
    std::optional<QString> receivedBy;
    QString receivingStoreUid;
    QString sendingStoreUid;
    QString note;
    InternalPurchaseOrderStatusENUM status = InternalPurchaseOrderStatusENUM::unknown;
    std::optional<QString> trackingNumber;
    QList<InternalPurchaseOrderItem> items;
    QString internalPurchaseOrderUid;
    // The statuses the backend accepts next.
    QList<InternalPurchaseOrderStatusENUM> allowedStatuses;
    QString internalPurchaseOrderNumber;

    static InternalPurchaseOrder fromTallyraCore(const api::InternalPurchaseOrderResponseSchema& wire);
    Price totalCost() const;
    bool operator==(const InternalPurchaseOrder&) const = default;
};

struct InternalPurchaseOrderListResponse : BaseListResponse<InternalPurchaseOrder> {
    static InternalPurchaseOrderListResponse fromTallyraCore(const api::InternalPurchaseOrderListResponse& wire);
};

struct InternalPurchaseOrderCreate {
    QString receivingStoreUid;
    QString sendingStoreUid;
    // The store that creates the order.
    QString creatingStoreUid;
    // Made by the client and sent again until the create succeeds, so a retry makes no second order.
    std::optional<QString> internalPurchaseOrderUid;

    api::InternalPurchaseOrderCreateSchema toTallyraCore() const;
    bool operator==(const InternalPurchaseOrderCreate&) const = default;
};

// A new line; the backend sets the cost price, so it goes as 0.
struct InternalPurchaseOrderItemCreate {
    QString productUid;
    qint64 quantityOrdered = 0;
    qint64 costPrice = 0;
    // The client-made uid of the new line, kept across every try of the same add.
    std::optional<QString> internalPurchaseOrderItemUid{};

    api::InternalPurchaseOrderItemCreateSchema toTallyraCore() const;
    bool operator==(const InternalPurchaseOrderItemCreate&) const = default;
};

// A change of the order; only the fields given are sent.
struct InternalPurchaseOrderUpdate {
    std::optional<QString> note;
    std::optional<InternalPurchaseOrderStatusENUM> status;
    std::optional<QString> trackingNumber;

    api::InternalPurchaseOrderUpdateSchema toTallyraCore() const;
    bool operator==(const InternalPurchaseOrderUpdate&) const = default;
};

struct InternalPurchaseOrderItemUpdate {
    qint64 quantityOrdered = 0;

    api::InternalPurchaseOrderItemUpdateSchema toTallyraCore() const;
    bool operator==(const InternalPurchaseOrderItemUpdate&) const = default;
};

// What leaves the sending warehouse.
struct InternalPurchaseOrderItemSend {
    qint64 quantitySent = 0;
    // None goes as an empty list.
    std::optional<QList<QString>> serialnumbers;
    QString warehouseUid;

    api::InternalPurchaseOrderItemSendSchema toTallyraCore() const;
    bool operator==(const InternalPurchaseOrderItemSend&) const = default;
};

// What enters the receiving warehouse.
struct InternalPurchaseOrderItemReceive {
    qint64 quantityReceived = 0;
    QString receiveToWarehouseUid;

    api::InternalPurchaseOrderItemReceiveSchema toTallyraCore() const;
    bool operator==(const InternalPurchaseOrderItemReceive&) const = default;
};

} // namespace tallyra
