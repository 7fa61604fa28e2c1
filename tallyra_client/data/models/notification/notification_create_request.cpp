#include "data/models/notification/notification_create_request.h"

#include "tallyra_api/gen/GeneralNotificationRequestSchema.h"

namespace tallyra {

namespace {
std::optional<QString> sentUid(const std::optional<QString>& uid)
{
    return uid && !uid->isEmpty() ? uid : std::nullopt;
}
} // namespace

api::GeneralNotificationRequestSchema NotificationCreateRequest::toTallyraCore() const
{
    api::GeneralNotificationRequestSchema wire;
    wire.messageType = toTallyraCoreEnum(messageType);
    wire.recipient = recipient;
    wire.subject = subject;
    wire.message = message;
    wire.templateType = templateType;
    wire.customerUid = sentUid(customerUid);
    wire.orderUid = sentUid(orderUid);
    wire.purchaseOrderUid = sentUid(purchaseOrderUid);
    wire.receivementUid = sentUid(receivementUid);
    return wire;
}

} // namespace tallyra
