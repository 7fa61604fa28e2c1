#include "data/models/service/service_user_notification.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/ServiceUserNotificationListResponse.h"

namespace tallyra {

ServiceUserNotification ServiceUserNotification::fromTallyraCore(const api::ServiceUserNotificationResponseSchema& wire)
{
    ServiceUserNotification n;
    n.serviceUserNotificationUid = wire.serviceUserNotificationUid;
    n.type = toClientEnum(wire.type);
    n.serviceOrderUid = wire.serviceOrderUid;
    n.serviceEventUid = wire.serviceEventUid;
    n.serviceShipmentUid = wire.serviceShipmentUid;
    n.title = wire.title;
    n.body = wire.body;
    n.readAt = wire.readAt;
    n.createdAt = wire.createdAt;
    return n;
}

ServiceUserNotification ServiceUserNotification::markedRead(const api::DateTime& at) const
{
    ServiceUserNotification n = *this;
    n.readAt = at;
    return n;
}

ServiceUserNotification ServiceUserNotification::markedUnread() const
{
    ServiceUserNotification n = *this;
    n.readAt.reset();
    return n;
}

std::size_t ServiceUserNotification::hash() const
{
    return model_hash::fields("ServiceUserNotification", serviceUserNotificationUid, type, serviceOrderUid,
                              serviceEventUid, serviceShipmentUid, title, body, readAt, createdAt);
}

ServiceUserNotificationListResponse
ServiceUserNotificationListResponse::fromTallyraCore(const api::ServiceUserNotificationListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ServiceUserNotification::fromTallyraCore)};
}

} // namespace tallyra
