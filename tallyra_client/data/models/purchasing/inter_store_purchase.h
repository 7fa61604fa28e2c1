#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/product_enums.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct InterStorePurchaseLineReservationSchema;
struct InterStorePurchaseReceivementSchema;
struct InterStorePurchaseResponseSchema;
struct InterStorePurchaseSearchSchema;
struct InterStoreReservationCreateSchema;
} // namespace tallyra::api

namespace tallyra {

struct PurchaseOrder;
struct PurchaseOrderItem;

// Goods of another store's receivement, as far as a reservation needs them. Quantity in hundredths.
struct InterStorePurchaseReceivement {
    ReceivementStatusENUM status = ReceivementStatusENUM::unknown;
    qint64 quantity = 0;

    static InterStorePurchaseReceivement fromTallyraCore(const api::InterStorePurchaseReceivementSchema& wire);
    bool operator==(const InterStorePurchaseReceivement&) const = default;
};

// A line of another store's purchase order for the wanted product. Quantities in hundredths as the
// backend counts them; money in minor units.
struct InterStorePurchaseAvailability {
    QString sellerStoreUid;
    QString sellerStoreName;
    QString sellerPurchaseOrderUid;
    QString sellerPurchaseOrderNumber;
    QString sellerPurchaseOrderItemUid;
    // Of the seller's purchase order.
    PurchaseOrderStatusENUM status = PurchaseOrderStatusENUM::unknown;
    QString productUid;
    QString productName;
    QString sku;
    qint64 quantityOrdered = 0;
    qint64 quantityReceived = 0;
    qint64 quantityReserved = 0;
    qint64 quantityAvailable = 0;
    qint64 unitPrice = 0;
    QString note;
    std::optional<api::DateTime> expectedDelivery;
    QList<InterStorePurchaseReceivement> receivements;

    static InterStorePurchaseAvailability fromTallyraCore(const api::InterStorePurchaseResponseSchema& wire);
    // Received on confirmed receivements.
    qint64 quantityConfirmed() const;
    bool operator==(const InterStorePurchaseAvailability&) const = default;
};

// The other stores' purchase order lines of a product that a store wants.
struct InterStorePurchaseSearch {
    QString productUid;
    QString storeUid;
    std::optional<QList<QString>> supplierUids{};
    // Held but never sent.
    std::optional<qint64> quantity{};

    api::InterStorePurchaseSearchSchema toTallyraCore() const;
    bool operator==(const InterStorePurchaseSearch&) const = default;
};

// A purchase order line of this or another store, flattened with its order. Quantities in
// hundredths; money in minor units.
struct PurchaseOrderItemWithOrderInfo {
    QString storeUid;
    QString storeName;
    QString purchaseOrderUid;
    QString purchaseNumber;
    QString purchaseOrderItemUid;
    PurchaseOrderStatusENUM status = PurchaseOrderStatusENUM::unknown;
    qint64 quantityOrdered = 0;
    qint64 quantityReceived = 0;
    qint64 quantityReserved = 0;
    // Ordered less received less reserved; may be negative.
    qint64 quantityAvailable = 0;
    // Received on confirmed receivements.
    qint64 quantityConfirmed = 0;
    qint64 unitPrice = 0;
    std::optional<api::DateTime> expectedDeliveryDate;
    QString note;
    QString createdBy;
    std::optional<api::DateTime> createdAt;
    std::optional<api::DateTime> reserveAfter;
    // "order number (quantity)" of each reservation with an order number.
    QList<QString> reservationLabels;
    QString externalId;
    std::optional<api::DateTime> purchaseOrderCreatedAt;

    static PurchaseOrderItemWithOrderInfo fromPurchaseOrder(const PurchaseOrderItem& item, const PurchaseOrder& order);
    static PurchaseOrderItemWithOrderInfo
    fromInterStoreAvailability(const InterStorePurchaseAvailability& availability);

    // Against the start of today on the app clock.
    bool isReserveAfterTodayOrLater() const;
    bool isAvailableForReservation() const { return !isReserveAfterTodayOrLater(); }

    bool operator==(const PurchaseOrderItemWithOrderInfo&) const = default;
};

// Reserves an order line on another store's purchase order line. Quantity in hundredths.
struct InterStoreReservationCreate {
    QString sellerStoreUid;
    QString sellerPurchaseOrderUid;
    QString sellerPurchaseOrderItemUid;
    qint64 quantity = 0;

    api::InterStoreReservationCreateSchema toTallyraCore() const;
    bool operator==(const InterStoreReservationCreate&) const = default;
};

// The other store's purchase order line that a line of this store's purchase order is sourced from.
struct InterStorePurchaseItemReservation {
    QString sellerStoreUid;
    QString sellerPurchaseOrderUid;
    QString sellerPurchaseOrderItemUid;

    api::InterStorePurchaseLineReservationSchema toTallyraCore() const;
    bool operator==(const InterStorePurchaseItemReservation&) const = default;
};

} // namespace tallyra
