#include "backoffice/rma_orders/create_rma_order/cubit/create_rma_order_state.h"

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
    if (purchaseOrder)
        s.supplierUid = purchaseOrder->supplierUid;
    s.purchaseOrder = std::move(purchaseOrder);
    s.serviceCase = std::move(serviceCase);
    return s;
}

CreateRmaOrderState CreateRmaOrderState::copyWith(CreateRmaOrderStateChange c) const
{
    CreateRmaOrderState s = *this;
    if (c.warehouseUid)
        s.warehouseUid = std::move(*c.warehouseUid);
    if (c.reason)
        s.reason = std::move(c.reason->value);
    if (c.reasonReference)
        s.reasonReference = std::move(*c.reasonReference);
    if (c.storeUid)
        s.storeUid = std::move(*c.storeUid);
    if (c.supplierUid)
        s.supplierUid = std::move(*c.supplierUid);
    if (c.serialNumber)
        s.serialNumber = std::move(*c.serialNumber);
    if (c.ourReference)
        s.ourReference = std::move(*c.ourReference);
    if (c.suppliersReference)
        s.suppliersReference = std::move(*c.suppliersReference);
    if (c.prefill)
        s.prefill = std::move(*c.prefill);
    if (c.serviceCaseRmaOrder)
        s.serviceCaseRmaOrder = std::move(c.serviceCaseRmaOrder->value);
    if (c.isSubmittingServiceCase)
        s.isSubmittingServiceCase = *c.isSubmittingServiceCase;
    if (c.hasServiceCaseLinkFailed)
        s.hasServiceCaseLinkFailed = *c.hasServiceCaseLinkFailed;
    s.createRmaOrderState = c.createRmaOrderState ? std::move(*c.createRmaOrderState) : AsyncState<RMAOrder>{};
    return s;
}

} // namespace tallyra
