#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/product_enums.h"
#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct RMAOrderCreateRequestSchema;
struct RMAOrderItemCreateRequestSchema;
struct RMAOrderItemResponseSchema;
struct RMAOrderItemUpdateRequestSchema;
struct RMAOrderListResponse;
struct RMAOrderResponseSchema;
struct RMAOrderUpdateRequestSchema;
} // namespace tallyra::api

namespace tallyra {

class Price;

// One line of a return to a supplier. Quantity in hundredths; money in minor units.
struct RMAOrderItem {
    qint64 requestedQuantity = 0;
    QString productUid;
    QString sku;
    QString name;
    QString supplierSku;
    QString serialNumber;
    qint64 requestedUnitPrice = 0;
    qint64 requestedLinePrice = 0;
    QString note;
    // The warehouse the goods leave from.
    QString warehouseUid;
    api::DateTime createdAt;
    api::DateTime lastModifiedAt;
    QString createdBy;
    QString lastModifiedBy;
    QString rmaOrderItemUid;
    // The service case the unit came from, if any.
    QString serviceOrderUid;
    QString customerUid;
    QString customerName;

    static RMAOrderItem fromTallyraCore(const api::RMAOrderItemResponseSchema& wire);
    Price totalPrice() const;
    bool operator==(const RMAOrderItem&) const = default;
};

// Goods a store sends back to one supplier.
struct RMAOrder {
    QString note;
    QString storeUid;
    QString storeName;
    QString supplierUid;
    QString supplierName;
    // The supplier's reference for the return.
    QString supplierReference;
    QString ourReference;
    QString reason;
    std::optional<QString> reference;
    RMAOrderStatusResponseENUM status = RMAOrderStatusResponseENUM::unknown;
    QString rmaNumber;
    QList<RMAOrderItem> items;
    api::DateTime createdAt;
    api::DateTime lastModifiedAt;
    QString createdBy;
    QString lastModifiedBy;
    // As the backend writes it.
    QString sentToSupplierAt;
    QString rmaOrderUid;

    static RMAOrder fromTallyraCore(const api::RMAOrderResponseSchema& wire);

    // The first line of the product.
    std::optional<RMAOrderItem> getItem(const QString& productUid) const;
    qint64 getQuantityRequestedOfItem(const QString& productUid) const;
    Price totalRequestedAmount() const;
    // The lines' customer names, trimmed, without empty ones and repeats, in order of appearance.
    QList<QString> customerNames() const;
    // "–", the one name, or the first name and " +" the count of the others.
    QString customerNamesSummary() const;

    bool operator==(const RMAOrder&) const = default;
};

struct RMAOrderListResponse : BaseListResponse<RMAOrder> {
    static RMAOrderListResponse fromTallyraCore(const api::RMAOrderListResponse& wire);
};

// A new return. rmaOrderUid is given when the caller makes the uid itself; it is made once and
// sent unchanged on every attempt.
struct RMAOrderCreate {
    std::optional<QString> storeUid;
    std::optional<QString> supplierUid;
    std::optional<QString> supplierReference;
    std::optional<QString> ourReference;
    std::optional<QString> reason;
    std::optional<QString> reference;
    std::optional<QString> rmaOrderUid;

    api::RMAOrderCreateRequestSchema toTallyraCore() const;
    bool operator==(const RMAOrderCreate&) const = default;
};

// The fields a new line and a change of one send. Quantity in hundredths; money in minor units.
#define TALLYRA_RMA_ORDER_ITEM_CHANGE_FIELDS                                                                           \
    qint64 requestedQuantity = 0;                                                                                      \
    qint64 requestedUnitPrice = 0;                                                                                     \
    std::optional<QString> serialNumber;                                                                               \
    std::optional<QString> note;                                                                                       \
    std::optional<QString> warehouseUid;

// A new line. rmaOrderItemUid as RMAOrderCreate's uid.
struct RMAOrderItemCreate {
    TALLYRA_RMA_ORDER_ITEM_CHANGE_FIELDS
    std::optional<QString> productUid;
    std::optional<QString> rmaOrderItemUid;
    // The purchase order the goods came on, for a line made from one.
    std::optional<QString> originalPurchaseNumber;

    api::RMAOrderItemCreateRequestSchema toTallyraCore() const;
    bool operator==(const RMAOrderItemCreate&) const = default;
};

struct RMAOrderItemUpdate {
    TALLYRA_RMA_ORDER_ITEM_CHANGE_FIELDS

    api::RMAOrderItemUpdateRequestSchema toTallyraCore() const;
    bool operator==(const RMAOrderItemUpdate&) const = default;
};

// A change of a return; only the fields given are sent.
struct RMAOrderUpdate {
    std::optional<QString> note;
    std::optional<QString> supplierReference;
    std::optional<QString> ourReference;
    std::optional<QString> reason;
    std::optional<QString> reference;
    std::optional<RMAOrderStatusRequestENUM> status;

    api::RMAOrderUpdateRequestSchema toTallyraCore() const;
    bool operator==(const RMAOrderUpdate&) const = default;
};

} // namespace tallyra
