/*
 * Builds the dialog's first state from its sources, then the changed copies of it. A service case
 * takes precedence over given products and supplies its own store, serial number and reference,
 * while a purchase order gives the supplier, and the store when there is no case. Later changes go
 * through copyWith, which leaves the sources as they were.
 */
#include "backoffice/rma_orders/create_rma_order/cubit/create_rma_order_state.h"

#include "core/state/take_given.h"

namespace tallyra {

CreateRmaOrderState CreateRmaOrderState::initial(std::optional<QList<ProductQuantityDetails>> products,
                                                 std::optional<PurchaseOrder> purchaseOrder,
                                                 std::optional<CreateRmaOrderServiceCase> serviceCase,
                                                 const QString& deviceStoreUid)
{
    CreateRmaOrderState s;
    if (serviceCase) {
        ProductQuantityDetails unit;
        unit.productUid = serviceCase->productUid;
        unit.productName = serviceCase->productName;
        unit.productSku = serviceCase->productSku;
        // Quantities count in hundredths, so 100 is the case's one unit.
        unit.quantity = 100;
        unit.unitCost = 0;
        s.products = QList<ProductQuantityDetails>{unit};
        s.storeUid = serviceCase->storeUid;
        s.serialNumber = serviceCase->serialNumber;
        s.ourReference = serviceCase->serviceNumber;
    } else {
        s.products = std::move(products);
        s.storeUid = purchaseOrder ? purchaseOrder->storeUid : deviceStoreUid;
    }
    // Store and supplier are read before the order is moved into the state, as the parameter's
    // contents can't be relied on afterwards.
    if (purchaseOrder)
        s.supplierUid = purchaseOrder->supplierUid;
    s.purchaseOrder = std::move(purchaseOrder);
    s.serviceCase = std::move(serviceCase);
    return s;
}

CreateRmaOrderState CreateRmaOrderState::copyWith(CreateRmaOrderStateChange c) const
{
    CreateRmaOrderState out = *this;
    TALLYRA_TAKE_GIVEN(warehouseUid, reason, reasonReference, storeUid, supplierUid, serialNumber, ourReference,
                       suppliersReference, prefill, serviceCaseRmaOrder, isSubmittingServiceCase,
                       hasServiceCaseLinkFailed);
    // Kept out of the list above because an absent value must reset this field, not preserve it.
    out.createRmaOrderState = c.createRmaOrderState ? std::move(*c.createRmaOrderState) : AsyncState<RMAOrder>{};
    return out;
}

} // namespace tallyra
