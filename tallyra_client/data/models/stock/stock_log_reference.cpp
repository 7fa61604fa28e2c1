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

TALLYRA_MODEL_FROM_WIRE(StockLogSalesOrderReference, api::StockLogSalesOrderReferenceSchema, orderNumber, orderUid,
                        storeUid, orderItemUid)

TALLYRA_MODEL_FROM_WIRE(StockLogRmaOrderReference, api::StockLogRmaOrderReferenceSchema, rmaNumber, storeUid,
                        rmaOrderUid, rmaOrderItemUid)

TALLYRA_MODEL_FROM_WIRE(StockLogStocktakingReference, api::StockLogStocktakingReferenceSchema, name, storeUid,
                        stocktakingUid, stocktakingItemUid)

TALLYRA_MODEL_FROM_WIRE(StockLogInternalPurchaseOrderReference, api::StockLogInternalPurchaseOrderReferenceSchema,
                        internalPurchaseNumber, storeUid, internalPurchaseOrderUid, internalPurchaseOrderItemUid)

TALLYRA_MODEL_FROM_WIRE(StockLogServiceOrderReference, api::StockLogServiceOrderReferenceSchema, serviceOrderNumber,
                        storeUid, serviceOrderUid, serviceOrderItemUid)

TALLYRA_MODEL_FROM_WIRE(StockLogReceivementReference, api::StockLogReceivementReferenceSchema, purchaseNumber, storeUid,
                        purchaseOrderUid, purchaseOrderItemUid, receivementUid, receivementItemUid)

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
