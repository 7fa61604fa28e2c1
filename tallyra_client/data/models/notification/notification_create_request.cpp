#include "data/models/notification/notification_create_request.h"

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
    api::GeneralNotificationRequestSchema wire;
    wire.messageType = toTallyraCoreEnum(messageType);
    wire.recipient = recipient;
    wire.subject = subject;
    wire.message = message;
    wire.templateType = templateType;
    wire.customerUid = tiedUidOrNone(customerUid);
    wire.orderUid = tiedUidOrNone(orderUid);
    wire.purchaseOrderUid = tiedUidOrNone(purchaseOrderUid);
    wire.receivementUid = tiedUidOrNone(receivementUid);
    return wire;
}

} // namespace tallyra
