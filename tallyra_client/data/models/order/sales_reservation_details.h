#pragma once

#include <QString>
#include <cstddef>
#include <optional>

#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct SalesReservationDetailsSchema;
struct SalesReservationWarehouseSchema;
struct SalesReservationPurchaseOrderSchema;
struct SalesReservationReceivementSchema;
struct SalesReservationInterStorePurchaseOrderSchema;
} // namespace tallyra::api

namespace tallyra {

// The warehouse a line's goods are reserved in.
struct SalesReservationWarehouse {
    QString warehouseName;

    static SalesReservationWarehouse fromTallyraCore(const api::SalesReservationWarehouseSchema& wire);

    bool operator==(const SalesReservationWarehouse&) const = default;
    std::size_t hash() const;
};

// The purchase order a line's goods are reserved on. Quantities in hundredths.
struct SalesReservationPurchaseOrder {
    QString purchaseOrderUid;
    QString purchaseOrderItemUid;
    // None for the backend's empty date.
    std::optional<api::DateTime> expectedDeliveryDate;
    QString purchaseOrderNumber;
    qint64 quantityOrdered = 0;
    std::optional<QString> externalId;

    static SalesReservationPurchaseOrder fromTallyraCore(const api::SalesReservationPurchaseOrderSchema& wire);

    bool operator==(const SalesReservationPurchaseOrder&) const = default;
    std::size_t hash() const;
};

// The receivement a line's goods come with; its dates are none for the backend's empty date.
struct SalesReservationReceivement {
    QString receivementUid;
    QString receivementItemUid;
    std::optional<api::DateTime> expectedArrival;
    std::optional<api::DateTime> expectedDispatch;
    qint64 quantity = 0;
    QString supplierOrderReference;
    std::optional<api::DateTime> receivedAt;

    static SalesReservationReceivement fromTallyraCore(const api::SalesReservationReceivementSchema& wire);

    bool operator==(const SalesReservationReceivement&) const = default;
    std::size_t hash() const;
};

// The purchase order of another store that a line's goods are reserved on.
struct SalesReservationInterStorePurchaseOrder {
    QString storeUid;
    QString storeName;
    std::optional<QString> purchaseOrderUid;
    std::optional<QString> purchaseOrderNumber;
    std::optional<QString> purchaseOrderItemUid;

    static SalesReservationInterStorePurchaseOrder
    fromTallyraCore(const api::SalesReservationInterStorePurchaseOrderSchema& wire);

    bool operator==(const SalesReservationInterStorePurchaseOrder&) const = default;
    std::size_t hash() const;
};

// Where a line's goods are reserved; each part is absent when the backend sends none.
struct SalesReservationDetails {
    std::optional<SalesReservationWarehouse> warehouse;
    std::optional<SalesReservationPurchaseOrder> purchaseOrder;
    std::optional<SalesReservationReceivement> receivement;
    std::optional<SalesReservationInterStorePurchaseOrder> interStorePurchaseOrder;
    std::optional<SalesReservationReceivement> interStorePurchaseOrderReceivement;

    static SalesReservationDetails fromTallyraCore(const api::SalesReservationDetailsSchema& wire);

    bool operator==(const SalesReservationDetails&) const = default;
    std::size_t hash() const;
};

} // namespace tallyra
