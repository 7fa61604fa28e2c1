#include "data/models/notification/notification.h"

#include "tallyra_api/gen/NotificationListResponse.h"

namespace tallyra {

Notification Notification::fromTallyraCore(const api::NotificationResponseSchema& wire)
{
    Notification n;
    n.messageType = toClientEnum(wire.messageType);
    n.recipient = wire.recipient;
    n.message = wire.message;
    n.subject = wire.subject;
    n.state = toClientEnum(wire.state);
    n.errorText = wire.errorText;
    n.notificationUid = wire.notificationUid;
    n.serviceEventUid = wire.serviceEventUid;
    n.tenantUserUid = wire.tenantUserUid;
    n.createdAt = wire.createdAt;
    return n;
}

NotificationListResponse NotificationListResponse::fromTallyraCore(const api::NotificationListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Notification::fromTallyraCore)};
}

} // namespace tallyra
