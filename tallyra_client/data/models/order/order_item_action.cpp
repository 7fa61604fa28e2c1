#include "data/models/order/order_item_action.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/OrderItemActionResponseSchema.h"

namespace tallyra {

OrderItemAction OrderItemAction::fromTallyraCore(const api::OrderItemActionResponseSchema& wire)
{
    return {wire.comment,
            wire.createdAt,
            wire.createdBy,
            wire.handlingActionUid,
            wire.handlingActionName,
            wire.handlingDescription,
            wire.handlingUid,
            wire.handlingName,
            wire.lastModifiedAt,
            wire.lastModifiedBy,
            wire.orderHandlingActionUid};
}

std::size_t OrderItemAction::hash() const
{
    return model_hash::fields("OrderItemAction", comment, createdAt, createdBy, handlingActionUid, handlingActionName,
                              handlingDescription, handlingUid, handlingName, lastModifiedAt, lastModifiedBy,
                              orderHandlingActionUid);
}

} // namespace tallyra
