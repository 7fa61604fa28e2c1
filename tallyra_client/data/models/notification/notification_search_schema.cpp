#include "data/models/notification/notification_search_schema.h"

#include "tallyra_api/gen/NotificationSearchSchema.h"

namespace tallyra {

api::NotificationSearchSchema NotificationSearchSchema::toTallyraCore() const
{
    api::NotificationSearchSchema wire;
    if (messageType)
        wire.messageType = toTallyraCoreEnum(*messageType);
    wire.organizationUid = organizationUid.value_or(QString());
    wire.storeUid = storeUid;
    wire.customerUid = customerUid;
    wire.orderUid = orderUid;
    wire.purchaseOrderUid = purchaseOrderUid;
    wire.fromDateTime = fromDateTime;
    wire.toDateTime = toDateTime;
    wire.query = query;
    return wire;
}

} // namespace tallyra
