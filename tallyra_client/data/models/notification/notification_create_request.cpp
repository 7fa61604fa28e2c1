#include "data/models/notification/notification_create_request.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/GeneralNotificationRequestSchema.h"

namespace tallyra {

namespace {
std::optional<QString> tiedUidOrNone(const std::optional<QString>& uid)
{
    return uid && !uid->isEmpty() ? uid : std::nullopt;
}
} // namespace

api::GeneralNotificationRequestSchema NotificationCreateRequest::toTallyraCore() const
{
    const NotificationCreateRequest& model = *this;
    api::GeneralNotificationRequestSchema wire;
    TALLYRA_FIELDS_TO_WIRE(messageType, recipient, subject, message, templateType);
    wire.customerUid = tiedUidOrNone(customerUid);
    wire.orderUid = tiedUidOrNone(orderUid);
    wire.purchaseOrderUid = tiedUidOrNone(purchaseOrderUid);
    wire.receivementUid = tiedUidOrNone(receivementUid);
    wire.notificationUid = notificationUid;
    return wire;
}

} // namespace tallyra
