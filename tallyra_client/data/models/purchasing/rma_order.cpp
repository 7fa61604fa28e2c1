/*
 * Converts supplier returns between the backend's wire schemas and the client models, and answers
 * questions about a loaded return. Incoming data passes through the fromTallyraCore functions, the
 * list version applying the order version to its rows; create and update models go out through
 * toTallyraCore. The queries scan items on each call and keep no cached result, so they follow any
 * change to the list.
 */
#include "data/models/purchasing/rma_order.h"

#include "core/money/price.h"
#include "data/models/model_fields.h"
#include "tallyra_api/gen/RMAOrderCreateRequestSchema.h"
#include "tallyra_api/gen/RMAOrderItemCreateRequestSchema.h"
#include "tallyra_api/gen/RMAOrderItemUpdateRequestSchema.h"
#include "tallyra_api/gen/RMAOrderListResponse.h"
#include "tallyra_api/gen/RMAOrderUpdateRequestSchema.h"

namespace tallyra {

RMAOrderItem RMAOrderItem::fromTallyraCore(const api::RMAOrderItemResponseSchema& wire)
{
    RMAOrderItem model;
    TALLYRA_FIELDS_FROM_WIRE(requestedQuantity, productUid, sku, name, supplierSku, serialNumber, requestedUnitPrice,
                             requestedLinePrice, note, warehouseUid, createdAt, lastModifiedAt, createdBy,
                             lastModifiedBy, rmaOrderItemUid, serviceOrderUid, customerUid, customerName);
    return model;
}

// Uses the line price as received rather than multiplying. Quantity is in hundredths, so 200 (two
// units) times a unit price of 500 would give 100000 instead of 1000.
Price RMAOrderItem::totalPrice() const { return Price::fromInt(requestedLinePrice); }

RMAOrder RMAOrder::fromTallyraCore(const api::RMAOrderResponseSchema& wire)
{
    RMAOrder model;
    TALLYRA_FIELDS_FROM_WIRE(note, storeUid, storeName, supplierUid, supplierName, supplierReference, ourReference,
                             reason, reference, status, rmaNumber, items, createdAt, lastModifiedAt, createdBy,
                             lastModifiedBy, rmaOrderUid);
    // Optional on the wire but a plain string in the model, so an absent value becomes an empty
    // one.
    model.sentToSupplierAt = wire.sentToSupplierAt.value_or(QString());
    return model;
}

std::optional<RMAOrderItem> RMAOrder::getItem(const QString& productUid) const
{
    for (const auto& item : items) {
        if (item.productUid == productUid)
            return item;
    }
    return std::nullopt;
}

qint64 RMAOrder::getQuantityRequestedOfItem(const QString& productUid) const
{
    qint64 sum = 0;
    // A product may stand on several lines, so there is no early exit as in getItem: lines of 100
    // and 250 give 350, or 3.5 units. Without a match the sum stays 0.
    for (const auto& item : items) {
        if (item.productUid == productUid)
            sum += item.requestedQuantity;
    }
    return sum;
}

Price RMAOrder::totalRequestedAmount() const
{
    Price sum = Price::fromInt(0);
    for (const auto& item : items)
        sum = sum + item.totalPrice();
    return sum;
}

QList<QString> RMAOrder::customerNames() const
{
    QList<QString> names;
    for (const auto& item : items) {
        // Trimming comes before both checks, so " Ann " and "Ann" count as one name and a name of
        // blanks is dropped. The comparison is case-sensitive.
        const QString name = item.customerName.trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

QString RMAOrder::customerNamesSummary() const
{
    const QList<QString> names = customerNames();
    if (names.isEmpty())
        return QStringLiteral("\u2013");
    if (names.size() == 1)
        return names.first();
    // At least two names remain here, so first() is valid and the count is positive: three names
    // give the first and " +2".
    return names.first() + QStringLiteral(" +") + QString::number(names.size() - 1);
}

RMAOrderListResponse RMAOrderListResponse::fromTallyraCore(const api::RMAOrderListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &RMAOrder::fromTallyraCore)};
}

TALLYRA_MODEL_TO_WIRE(RMAOrderCreate, api::RMAOrderCreateRequestSchema, storeUid, supplierUid, supplierReference,
                      ourReference, reason, reference, rmaOrderUid)

TALLYRA_MODEL_TO_WIRE(RMAOrderItemCreate, api::RMAOrderItemCreateRequestSchema, requestedQuantity, requestedUnitPrice,
                      productUid, serialNumber, note, warehouseUid, rmaOrderItemUid, originalPurchaseNumber)

TALLYRA_MODEL_TO_WIRE(RMAOrderItemUpdate, api::RMAOrderItemUpdateRequestSchema, requestedQuantity, requestedUnitPrice,
                      serialNumber, note, warehouseUid)

TALLYRA_MODEL_TO_WIRE(RMAOrderUpdate, api::RMAOrderUpdateRequestSchema, note, supplierReference, ourReference, reason,
                      reference, status)

} // namespace tallyra
