#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/order_enums.h"
#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct PurchaseRequestListResponse;
struct PurchaseRequestOrderGroupSchema;
struct PurchaseRequestOrderItemGroupByOrderSchema;
struct PurchaseRequestOrderItemSchema;
struct PurchaseRequestOrderSchema;
struct PurchaseRequestOrdersListResponse;
struct PurchaseRequestProductSchema;
struct PurchaseRequestRequest;
struct PurchaseRequestSupplierSchema;
} // namespace tallyra::api

namespace tallyra {

struct PurchaseOrderItemCreate;

// A supplier that can deliver a requested product.
struct PurchaseRequestSupplier {
    QString supplierUid;
    QString name;

    static PurchaseRequestSupplier fromTallyraCore(const api::PurchaseRequestSupplierSchema& wire);
    bool operator==(const PurchaseRequestSupplier&) const = default;
};

// A customer order line that waits for the product. Quantity in hundredths.
struct PurchaseRequestOrderItem {
    QString orderItemUid;
    qint64 quantityOrdered = 0;
    QString note;
    qint64 sortOrder = 0;

    static PurchaseRequestOrderItem fromTallyraCore(const api::PurchaseRequestOrderItemSchema& wire);
    bool operator==(const PurchaseRequestOrderItem&) const = default;
};

// A customer order that asks for a requested product, with its waiting lines.
struct PurchaseRequestOrder {
    QString orderUid;
    QString orderNumber;
    OrderOrderStateENUM orderState = OrderOrderStateENUM::unknown;
    OrderSettleStateENUM settleState = OrderSettleStateENUM::unknown;
    QString storeUid;
    QString storeName;
    QList<PurchaseRequestOrderItem> items;
    api::DateTime createdAt;
    QString customerDisplayName;

    static PurchaseRequestOrder fromTallyraCore(const api::PurchaseRequestOrderSchema& wire);
    bool operator==(const PurchaseRequestOrder&) const = default;
};

// One product that customer orders wait for, with everything they ask of it.
struct PurchaseRequestProduct {
    QString productUid;
    QString sku;
    QString productName;
    // Hundredths: what all listed orders ask for.
    qint64 totalQuantityOrdered = 0;
    api::DateTime oldestOrderCreatedAt;
    QList<PurchaseRequestSupplier> suppliers;
    QList<PurchaseRequestOrder> orders;

    static PurchaseRequestProduct fromTallyraCore(const api::PurchaseRequestProductSchema& wire);

    // The lines of all orders with a note (blanks count), order after order.
    QList<PurchaseRequestOrderItem> orderItemsWithNote() const;
    bool hasOrderItemsWithNote() const;
    qint64 quantityOrderedWithNote() const;
    // One purchase order line per noted line; unless onlyWithNote, one more for what the noted
    // lines leave of the total.
    QList<PurchaseOrderItemCreate> toPurchaseOrderItemCreate(bool onlyWithNote) const;

    bool operator==(const PurchaseRequestProduct&) const = default;
};

// One line of a sales order in the by-order list.
struct PurchaseRequestOrderItemGroupByOrder {
    QString orderItemUid;
    qint64 sortOrder = 0;
    qint64 quantityOrdered = 0;
    QString note;
    QString sku;
    QString productName;
    QString productUid;
    QList<PurchaseRequestSupplier> suppliers;

    static PurchaseRequestOrderItemGroupByOrder
    fromTallyraCore(const api::PurchaseRequestOrderItemGroupByOrderSchema& wire);
    bool operator==(const PurchaseRequestOrderItemGroupByOrder&) const = default;
};

// One sales order of the by-order list, with its lines that wait for goods.
struct PurchaseRequestOrderGroup {
    QString orderUid;
    QString orderNumber;
    OrderOrderStateENUM orderState = OrderOrderStateENUM::unknown;
    OrderSettleStateENUM settleState = OrderSettleStateENUM::unknown;
    QString customerDisplayName;
    QString storeUid;
    QString storeName;
    QList<PurchaseRequestOrderItemGroupByOrder> items;
    api::DateTime createdAt;

    static PurchaseRequestOrderGroup fromTallyraCore(const api::PurchaseRequestOrderGroupSchema& wire);
    bool operator==(const PurchaseRequestOrderGroup&) const = default;
};

struct PurchaseRequestListResponse : BaseListResponse<PurchaseRequestProduct> {
    static PurchaseRequestListResponse fromTallyraCore(const api::PurchaseRequestListResponse& wire);
};

struct PurchaseRequestOrdersListResponse : BaseListResponse<PurchaseRequestOrderGroup> {
    static PurchaseRequestOrdersListResponse fromTallyraCore(const api::PurchaseRequestOrdersListResponse& wire);
};

// The filter of both purchase request lists.
struct ListPurchaseRequestsBody {
    std::optional<QList<QString>> organizationUids;
    std::optional<QList<QString>> storeUids;
    std::optional<QList<QString>> supplierUids;
    QList<OrderOrderStateENUM> orderStates;

    api::PurchaseRequestRequest toTallyraCore() const;
    bool operator==(const ListPurchaseRequestsBody&) const = default;
};

} // namespace tallyra
