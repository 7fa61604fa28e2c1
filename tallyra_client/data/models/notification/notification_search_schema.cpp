#include "data/models/notification/notification_search_schema.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/NotificationSearchSchema.h"

namespace tallyra {

api::NotificationSearchSchema NotificationSearchSchema::toTallyraCore() const
{
    const NotificationSearchSchema& model = *this;
    api::NotificationSearchSchema wire;
    TALLYRA_FIELDS_TO_WIRE(messageType, storeUid, customerUid, orderUid, purchaseOrderUid, fromDateTime, toDateTime,
                           query);
    wire.organizationUid = organizationUid.value_or(QString());
    return wire;
}

} // namespace tallyra
