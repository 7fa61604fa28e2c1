#include "data/models/order/inter_store_purchase_order.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/InterStorePurchaseOrderResponseSchema.h"

namespace tallyra {

InterStorePurchaseOrder InterStorePurchaseOrder::fromTallyraCore(const api::InterStorePurchaseOrderResponseSchema& wire)
{
    return {wire.purchaseOrderUid, wire.purchaseNumber, wire.storeUid, wire.storeName};
}

std::size_t InterStorePurchaseOrder::hash() const
{
    return model_hash::fields("InterStorePurchaseOrder", purchaseOrderUid, purchaseNumber, storeUid, storeName);
}

} // namespace tallyra
