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

// The records that can cause a stock movement, each a row of texts in the wire's order; the first
// one is what is shown.
#define TALLYRA_STOCK_LOG_REFERENCE(Name, ...)                                                                         \
    struct Name {                                                                                                      \
        QString __VA_ARGS__;                                                                                           \
                                                                                                                       \
        static Name fromTallyraCore(const api::Name##Schema& wire);                                                    \
        bool operator==(const Name&) const = default;                                                                  \
        std::size_t hash() const;                                                                                      \
    };

TALLYRA_STOCK_LOG_REFERENCE(StockLogSalesOrderReference, orderNumber, orderUid, storeUid, orderItemUid)
TALLYRA_STOCK_LOG_REFERENCE(StockLogRmaOrderReference, rmaNumber, storeUid, rmaOrderUid, rmaOrderItemUid)
TALLYRA_STOCK_LOG_REFERENCE(StockLogStocktakingReference, name, storeUid, stocktakingUid, stocktakingItemUid)
TALLYRA_STOCK_LOG_REFERENCE(StockLogInternalPurchaseOrderReference, internalPurchaseNumber, storeUid,
                            internalPurchaseOrderUid, internalPurchaseOrderItemUid)
TALLYRA_STOCK_LOG_REFERENCE(StockLogServiceOrderReference, serviceOrderNumber, storeUid, serviceOrderUid,
                            serviceOrderItemUid)
TALLYRA_STOCK_LOG_REFERENCE(StockLogReceivementReference, purchaseNumber, storeUid, purchaseOrderUid,
                            purchaseOrderItemUid, receivementUid, receivementItemUid)

#undef TALLYRA_STOCK_LOG_REFERENCE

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
