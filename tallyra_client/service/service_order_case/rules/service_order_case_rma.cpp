/*
 * Decides whether a case may be taken to a return-to-supplier order, and gathers what the create
 * dialog needs to know of its unit. The answers rest on the case, its reach and the sale line
 * alone, and nothing is written. The unit is put together from three sources: the case gives
 * number and store, the sale line the product, and the sold item's reservation the purchase order.
 */
#include "service/service_order_case/rules/service_order_case_rma.h"

#include "data/models/order/order.h"
#include "data/models/service/service_form.h"
#include "data/models/service/service_order.h"
#include "service/service_order_case/rules/service_order_case_reach.h"
#include "service/service_order_case/rules/service_order_case_summary.h"
#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_lookup.h"

namespace tallyra {

bool serviceOrderCaseIsRmaLinked(const ServiceOrder& serviceOrder) { return !serviceOrder.rmaOrderItemUid.isEmpty(); }

bool serviceOrderCaseOffersRma(const ServiceOrder& serviceOrder, const ServiceOrderCaseReach& reach)
{
    // This test comes first, so a user of another store is refused even when the case is already
    // linked.
    if (reach.caseStore == ServiceOrderCaseStoreENUM::other)
        return false;
    return serviceOrderCaseIsRmaLinked(serviceOrder) || !reach.isClosed;
}

QString serviceOrderCaseRmaSerialNumber(const ServiceOrder& serviceOrder, const ServiceIntakeSaleLine& saleLine)
{
    for (const ServiceOrderFormValue& value : serviceOrder.formValues) {
        // An IMEI answer is passed over here, as is a redacted serial.
        if (value.systemKind != ServiceFormFieldSystemKindENUM::serialNumber || value.redacted)
            continue;
        const QString answer = serviceOrderAnswerText(value);
        if (!answer.isEmpty())
            return answer;
    }
    return saleLine.serialnumber.trimmed();
}

CreateRmaOrderServiceCase serviceOrderCaseRmaServiceCase(const ServiceOrder& serviceOrder,
                                                         const ServiceIntakeSaleLine& saleLine, const Order& sale)
{
    // Stays empty when no item of the sale is the case's line or that item has no purchase order;
    // the three purchase order fields are then left at their defaults.
    std::optional<SalesReservationPurchaseOrder> purchaseOrder;
    for (const OrderItem& item : sale.items)
        if (item.orderItemUid == serviceOrder.orderProductLineUid) {
            purchaseOrder = item.reservationDetails.purchaseOrder;
            break;
        }
    CreateRmaOrderServiceCase unit;
    unit.serviceNumber = serviceOrder.serviceNumber;
    unit.storeUid = serviceOrder.storeUid;
    unit.productUid = saleLine.productUid;
    unit.productName = saleLine.productName;
    unit.productSku = saleLine.sku;
    unit.serialNumber = serviceOrderCaseRmaSerialNumber(serviceOrder, saleLine);
    unit.saleDate = saleLine.purchasedAt;
    if (purchaseOrder) {
        unit.purchaseOrderUid = purchaseOrder->purchaseOrderUid;
        unit.purchaseOrderItemUid = purchaseOrder->purchaseOrderItemUid;
        unit.purchaseOrderStoreUid = sale.storeUid;
    }
    return unit;
}

} // namespace tallyra
