#pragma once

#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/product_enums.h"

namespace tallyra::api {
struct StockLogInternalPurchaseOrderReferenceSchema;
struct StockLogReceivementReferenceSchema;
struct StockLogReferenceSchema;
struct StockLogRmaOrderReferenceSchema;
struct StockLogSalesOrderReferenceSchema;
struct StockLogServiceOrderReferenceSchema;
struct StockLogStocktakingReferenceSchema;
} // namespace tallyra::api

namespace tallyra {

// The records that can cause a stock movement; the first field of each is what is shown.

struct StockLogSalesOrderReference {
    QString orderNumber;
    QString orderUid;
    QString storeUid;
    QString orderItemUid;

    static StockLogSalesOrderReference fromTallyraCore(const api::StockLogSalesOrderReferenceSchema& wire);
    bool operator==(const StockLogSalesOrderReference&) const = default;
    std::size_t hash() const;
};

struct StockLogRmaOrderReference {
    QString rmaNumber;
    QString storeUid;
    QString rmaOrderUid;
    QString rmaOrderItemUid;

    static StockLogRmaOrderReference fromTallyraCore(const api::StockLogRmaOrderReferenceSchema& wire);
    bool operator==(const StockLogRmaOrderReference&) const = default;
    std::size_t hash() const;
};

struct StockLogStocktakingReference {
    QString name;
    QString storeUid;
    QString stocktakingUid;
    QString stocktakingItemUid;

    static StockLogStocktakingReference fromTallyraCore(const api::StockLogStocktakingReferenceSchema& wire);
    bool operator==(const StockLogStocktakingReference&) const = default;
    std::size_t hash() const;
};

struct StockLogInternalPurchaseOrderReference {
    QString internalPurchaseNumber;
    QString storeUid;
    QString internalPurchaseOrderUid;
    QString internalPurchaseOrderItemUid;

    static StockLogInternalPurchaseOrderReference
    fromTallyraCore(const api::StockLogInternalPurchaseOrderReferenceSchema& wire);
    bool operator==(const StockLogInternalPurchaseOrderReference&) const = default;
    std::size_t hash() const;
};

struct StockLogServiceOrderReference {
    QString serviceOrderNumber;
    QString storeUid;
    QString serviceOrderUid;
    QString serviceOrderItemUid;

    static StockLogServiceOrderReference fromTallyraCore(const api::StockLogServiceOrderReferenceSchema& wire);
    bool operator==(const StockLogServiceOrderReference&) const = default;
    std::size_t hash() const;
};

struct StockLogReceivementReference {
    QString purchaseNumber;
    QString storeUid;
    QString purchaseOrderUid;
    QString purchaseOrderItemUid;
    QString receivementUid;
    QString receivementItemUid;

    static StockLogReceivementReference fromTallyraCore(const api::StockLogReceivementReferenceSchema& wire);
    bool operator==(const StockLogReceivementReference&) const = default;
    std::size_t hash() const;
};

// What caused a stock movement: responseType names which of the references applies.
struct StockLogReference {
    std::optional<StockLogSalesOrderReference> salesOrder;
    std::optional<StockLogRmaOrderReference> rmaOrder;
    std::optional<StockLogStocktakingReference> stocktaking;
    std::optional<StockLogInternalPurchaseOrderReference> internalPurchaseOrder;
    std::optional<StockLogServiceOrderReference> serviceOrder;
    std::optional<StockLogReceivementReference> receivement;
    StockLogReferenceResponseTypeENUM responseType = StockLogReferenceResponseTypeENUM::unknown;

    static StockLogReference fromTallyraCore(const api::StockLogReferenceSchema& wire);

    // A stocktaking is not shown as a reference.
    bool hasVisibleReference() const;
    bool isUnknown() const;
    // The number or name of the reference that responseType names; empty when there is none.
    QString toDisplayable() const;

    bool operator==(const StockLogReference&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const StockLogReference& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
