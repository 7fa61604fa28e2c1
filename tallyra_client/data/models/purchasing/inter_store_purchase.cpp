#include "data/models/purchasing/inter_store_purchase.h"

#include "core/time/date_utils.h"
#include "data/models/model_fields.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/purchase_order_item.h"
#include "tallyra_api/gen/InterStorePurchaseLineReservationSchema.h"
#include "tallyra_api/gen/InterStorePurchaseResponseSchema.h"
#include "tallyra_api/gen/InterStorePurchaseSearchSchema.h"
#include "tallyra_api/gen/InterStoreReservationCreateSchema.h"

namespace tallyra {

namespace {

// Hundredths as the number they stand for: "2", "2.5", "2.05".
QString interStoreQuantityNumber(qint64 hundredths)
{
    const qint64 whole = hundredths / 100;
    qint64 fraction = hundredths % 100;
    QString sign;
    if (fraction < 0) {
        fraction = -fraction;
        if (whole == 0)
            sign = QStringLiteral("-");
    }
    const QString wholeText = sign + QString::number(whole);
    if (fraction == 0)
        return wholeText;
    if (fraction % 10 == 0)
        return wholeText + u'.' + QString::number(fraction / 10);
    return wholeText + u'.' + QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
}

} // namespace

InterStorePurchaseReceivement
InterStorePurchaseReceivement::fromTallyraCore(const api::InterStorePurchaseReceivementSchema& wire)
{
    return {toClientEnum(wire.status), wire.quantity};
}

InterStorePurchaseAvailability
InterStorePurchaseAvailability::fromTallyraCore(const api::InterStorePurchaseResponseSchema& wire)
{
    InterStorePurchaseAvailability model;
    TALLYRA_FIELDS_FROM_WIRE(sellerStoreUid, sellerStoreName, sellerPurchaseOrderUid, sellerPurchaseOrderNumber,
                             sellerPurchaseOrderItemUid, status, productUid, productName, sku, quantityOrdered,
                             quantityReceived, quantityReserved, quantityAvailable, unitPrice, note, receivements);
    model.expectedDelivery = nullIfApiMinDateTime(wire.expectedDelivery);
    return model;
}

qint64 InterStorePurchaseAvailability::quantityConfirmed() const
{
    qint64 sum = 0;
    for (const auto& r : receivements) {
        if (r.status == ReceivementStatusENUM::confirmed)
            sum += r.quantity;
    }
    return sum;
}

TALLYRA_MODEL_TO_WIRE(InterStorePurchaseSearch, api::InterStorePurchaseSearchSchema, productUid, storeUid, supplierUids)

PurchaseOrderItemWithOrderInfo PurchaseOrderItemWithOrderInfo::fromPurchaseOrder(const PurchaseOrderItem& item,
                                                                                 const PurchaseOrder& order)
{
    PurchaseOrderItemWithOrderInfo info;
    info.storeUid = order.storeUid;
    info.storeName = order.storeName;
    info.purchaseOrderUid = order.purchaseOrderUid;
    info.purchaseNumber = order.purchaseNumber;
    info.purchaseOrderItemUid = item.purchaseOrderItemUid;
    info.status = order.status;
    info.quantityOrdered = item.quantityOrdered;
    info.quantityReceived = item.quantityReceived;
    info.quantityReserved = item.quantityReserved();
    info.quantityAvailable = item.quantityOrdered - item.quantityReceived - info.quantityReserved;
    for (const auto& r : item.receivementItems) {
        if (r.receivementStatus == ReceivementStatusENUM::confirmed)
            info.quantityConfirmed += r.quantity;
    }
    info.unitPrice = item.unitPrice;
    info.expectedDeliveryDate = item.expectedDeliveryDate;
    info.note = item.note;
    info.createdBy = order.createdBy;
    info.createdAt = item.createdAt;
    info.reserveAfter = order.reserveAfter;
    for (const auto& r : item.reservations) {
        if (!r.orderNumber.isEmpty())
            info.reservationLabels.append(r.orderNumber + QStringLiteral(" (") + interStoreQuantityNumber(r.quantity)
                                          + u')');
    }
    info.externalId = order.externalId;
    info.purchaseOrderCreatedAt = order.createdAt;
    return info;
}

PurchaseOrderItemWithOrderInfo
PurchaseOrderItemWithOrderInfo::fromInterStoreAvailability(const InterStorePurchaseAvailability& wire)
{
    PurchaseOrderItemWithOrderInfo model;
    model.storeUid = wire.sellerStoreUid;
    model.storeName = wire.sellerStoreName;
    model.purchaseOrderUid = wire.sellerPurchaseOrderUid;
    model.purchaseNumber = wire.sellerPurchaseOrderNumber;
    model.purchaseOrderItemUid = wire.sellerPurchaseOrderItemUid;
    TALLYRA_FIELDS_FROM_WIRE(status, quantityOrdered, quantityReceived, quantityReserved, quantityAvailable, unitPrice,
                             note);
    model.quantityConfirmed = wire.quantityConfirmed();
    model.expectedDeliveryDate = wire.expectedDelivery;
    return model;
}

bool PurchaseOrderItemWithOrderInfo::isReserveAfterTodayOrLater() const
{
    return reserveAfter && !isBeforeStartOfToday(*reserveAfter);
}

TALLYRA_MODEL_TO_WIRE(InterStoreReservationCreate, api::InterStoreReservationCreateSchema, sellerStoreUid,
                      sellerPurchaseOrderUid, sellerPurchaseOrderItemUid, quantity)

TALLYRA_MODEL_TO_WIRE(InterStorePurchaseItemReservation, api::InterStorePurchaseLineReservationSchema, sellerStoreUid,
                      sellerPurchaseOrderUid, sellerPurchaseOrderItemUid)

} // namespace tallyra
