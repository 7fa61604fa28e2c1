#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/state/async_data.h"
#include "core/state/wrapped.h"
#include "data/models/purchasing/product_quantity_details.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/rma_order.h"
#include "data/models/reasons/reason.h"
#include "features/rma_orders/create_rma_order_service_case.h"

namespace tallyra {

struct CreateRmaOrderStateChange;

// The create dialog's state. createRmaOrderState is one-shot: a copy that does not name it is
// idle again.
struct CreateRmaOrderState {
    // The sources; they never change.
    std::optional<PurchaseOrder> purchaseOrder;
    std::optional<CreateRmaOrderServiceCase> serviceCase;
    // The lines to create: the case's product once, else the given products.
    std::optional<QList<ProductQuantityDetails>> products;

    QString warehouseUid;
    std::optional<Reason> reason;
    QString reasonReference;
    QString storeUid;
    QString supplierUid;
    QString serialNumber;
    QString ourReference;
    QString suppliersReference;
    // The look-ups of a service case.
    AsyncState<> prefill;
    // The order made for the case; the order fields lock once it is set.
    std::optional<RMAOrder> serviceCaseRmaOrder;
    bool isSubmittingServiceCase = false;
    bool hasServiceCaseLinkFailed = false;
    AsyncState<RMAOrder> createRmaOrderState;

    // The first state of the dialog over its sources; deviceStoreUid is the last choice of store.
    static CreateRmaOrderState initial(std::optional<QList<ProductQuantityDetails>> products,
                                       std::optional<PurchaseOrder> purchaseOrder,
                                       std::optional<CreateRmaOrderServiceCase> serviceCase,
                                       const QString& deviceStoreUid);

    bool isPreparing() const { return prefill.isInProgress(); }
    bool requireReasonReference() const { return reason && reason->requiresReference; }

    CreateRmaOrderState copyWith(CreateRmaOrderStateChange change) const;
    bool operator==(const CreateRmaOrderState&) const = default;
};

// The fields a copy changes; createRmaOrderState is idle unless given.
struct CreateRmaOrderStateChange {
    std::optional<QString> warehouseUid{};
    std::optional<Wrapped<Reason>> reason{};
    std::optional<QString> reasonReference{};
    std::optional<QString> storeUid{};
    std::optional<QString> supplierUid{};
    std::optional<QString> serialNumber{};
    std::optional<QString> ourReference{};
    std::optional<QString> suppliersReference{};
    std::optional<AsyncState<>> prefill{};
    std::optional<Wrapped<RMAOrder>> serviceCaseRmaOrder{};
    std::optional<bool> isSubmittingServiceCase{};
    std::optional<bool> hasServiceCaseLinkFailed{};
    std::optional<AsyncState<RMAOrder>> createRmaOrderState{};
};

} // namespace tallyra
