#include "data/models/order/order_discount.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/OrderDiscountResponseSchema.h"

namespace tallyra {

OrderDiscount OrderDiscount::fromTallyraCore(const api::OrderDiscountResponseSchema& wire)
{
    OrderDiscount d;
    d.orderDiscountUid = wire.orderDiscountUid;
    d.discountCode = wire.discountCode;
    d.type = toClientEnum(wire.type);
    d.amount = wire.amount;
    d.name = wire.name;
    d.origin = toClientEnum(wire.origin);
    d.validTo = wire.validTo;
    d.maxUsage = wire.maxUsage;
    d.productSkus = wire.productSkus;
    d.orderItemUids = wire.orderItemUids;
    d.externalTransactionId = wire.externalTransactionId;
    d.scope = toClientEnum(wire.scope);
    d.discountReasonCode = wire.discountReasonCode;
    d.discountReference = wire.discountReference;
    d.createdAt = wire.createdAt;
    d.createdBy = wire.createdBy;
    d.lastModifiedAt = wire.lastModifiedAt;
    d.lastModifiedBy = wire.lastModifiedBy;
    d.campaignUid = wire.campaignUid;
    return d;
}

std::size_t OrderDiscount::hash() const
{
    return model_hash::fields("OrderDiscount", orderDiscountUid, discountCode, type, amount, name, origin, validTo,
                              maxUsage, productSkus, orderItemUids, externalTransactionId, scope, discountReasonCode,
                              discountReference, createdAt, createdBy, lastModifiedAt, lastModifiedBy, campaignUid);
}

} // namespace tallyra
