#include "data/models/stock/stock_log_reference.h"

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/StockLogReferenceSchema.h"

namespace tallyra {

namespace {

template <class Reference, class Field>
QString firstField(const std::optional<Reference>& reference, Field field)
{
    return reference ? (*reference).*field : QString();
}

} // namespace

StockLogSalesOrderReference
StockLogSalesOrderReference::fromTallyraCore(const api::StockLogSalesOrderReferenceSchema& wire)
{
    return {wire.orderNumber, wire.orderUid, wire.storeUid, wire.orderItemUid};
}

std::size_t StockLogSalesOrderReference::hash() const
{
    return model_hash::fields("StockLogSalesOrderReference", orderNumber, orderUid, storeUid, orderItemUid);
}

TALLYRA_MODEL_FROM_WIRE(StockLogRmaOrderReference, api::StockLogRmaOrderReferenceSchema, rmaNumber, storeUid,
                        rmaOrderUid, rmaOrderItemUid)

StockLogStocktakingReference
StockLogStocktakingReference::fromTallyraCore(const api::StockLogStocktakingReferenceSchema& wire)
{
    return {wire.name, wire.storeUid, wire.stocktakingUid, wire.stocktakingItemUid};
}

std::size_t StockLogStocktakingReference::hash() const
{
    return model_hash::fields("StockLogStocktakingReference", name, storeUid, stocktakingUid, stocktakingItemUid);
}

StockLogInternalPurchaseOrderReference
StockLogInternalPurchaseOrderReference::fromTallyraCore(const api::StockLogInternalPurchaseOrderReferenceSchema& wire)
{
    return {wire.internalPurchaseNumber, wire.storeUid, wire.internalPurchaseOrderUid,
            wire.internalPurchaseOrderItemUid};
}

std::size_t StockLogInternalPurchaseOrderReference::hash() const
{
    return model_hash::fields("StockLogInternalPurchaseOrderReference", internalPurchaseNumber, storeUid,
                              internalPurchaseOrderUid, internalPurchaseOrderItemUid);
}

StockLogServiceOrderReference
StockLogServiceOrderReference::fromTallyraCore(const api::StockLogServiceOrderReferenceSchema& wire)
{
    return {wire.serviceOrderNumber, wire.storeUid, wire.serviceOrderUid, wire.serviceOrderItemUid};
}

std::size_t StockLogServiceOrderReference::hash() const
{
    return model_hash::fields("StockLogServiceOrderReference", serviceOrderNumber, storeUid, serviceOrderUid,
                              serviceOrderItemUid);
}

StockLogReceivementReference
StockLogReceivementReference::fromTallyraCore(const api::StockLogReceivementReferenceSchema& wire)
{
    return {wire.purchaseNumber,       wire.storeUid,       wire.purchaseOrderUid,
            wire.purchaseOrderItemUid, wire.receivementUid, wire.receivementItemUid};
}

std::size_t StockLogReceivementReference::hash() const
{
    return model_hash::fields("StockLogReceivementReference", purchaseNumber, storeUid, purchaseOrderUid,
                              purchaseOrderItemUid, receivementUid, receivementItemUid);
}

StockLogReference StockLogReference::fromTallyraCore(const api::StockLogReferenceSchema& wire)
{
    StockLogReference model;
    TALLYRA_FIELDS_FROM_WIRE(salesOrder, rmaOrder, stocktaking, serviceOrder, receivement, responseType);
    model.internalPurchaseOrder =
        optionalFromTallyraCore<StockLogInternalPurchaseOrderReference>(wire.internalPurchaseOrder);
    return model;
}

bool StockLogReference::hasVisibleReference() const
{
    using T = StockLogReferenceResponseTypeENUM;
    switch (responseType) {
    case T::salesOrder:
    case T::rmaOrder:
    case T::internalPurchaseOrder:
    case T::serviceOrder:
    case T::receivement:
        return true;
    case T::stocktaking:
    case T::unknown:
    case T::noReference:
        return false;
    }
    return false;
}

bool StockLogReference::isUnknown() const
{
    return responseType == StockLogReferenceResponseTypeENUM::noReference
        || responseType == StockLogReferenceResponseTypeENUM::unknown;
}

QString StockLogReference::toDisplayable() const
{
    using T = StockLogReferenceResponseTypeENUM;
    switch (responseType) {
    case T::salesOrder:
        return firstField(salesOrder, &StockLogSalesOrderReference::orderNumber);
    case T::rmaOrder:
        return firstField(rmaOrder, &StockLogRmaOrderReference::rmaNumber);
    case T::stocktaking:
        return firstField(stocktaking, &StockLogStocktakingReference::name);
    case T::internalPurchaseOrder:
        return firstField(internalPurchaseOrder, &StockLogInternalPurchaseOrderReference::internalPurchaseNumber);
    case T::serviceOrder:
        return firstField(serviceOrder, &StockLogServiceOrderReference::serviceOrderNumber);
    case T::receivement:
        return firstField(receivement, &StockLogReceivementReference::purchaseNumber);
    case T::unknown:
    case T::noReference:
        return QString();
    }
    return QString();
}

std::size_t StockLogReference::hash() const
{
    return model_hash::fields("StockLogReference", salesOrder, rmaOrder, stocktaking, internalPurchaseOrder,
                              serviceOrder, receivement, responseType);
}

} // namespace tallyra
