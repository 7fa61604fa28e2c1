#pragma once

#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/service_enums.h"
#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct ServiceUserNotificationListResponse;
struct ServiceUserNotificationResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// One entry of the signed-in staff member's service inbox.
struct ServiceUserNotification {
    QString serviceUserNotificationUid;
    ServiceUserNotificationTypeENUM type = ServiceUserNotificationTypeENUM::unknown;
    // What the entry points to; empty when not applicable.
    QString serviceOrderUid;
    QString serviceEventUid;
    QString serviceShipmentUid;
    // Written by the backend.
    QString title;
    QString body;
    // None while unread.
    std::optional<api::DateTime> readAt;
    api::DateTime createdAt;

    static ServiceUserNotification fromTallyraCore(const api::ServiceUserNotificationResponseSchema& wire);

    // Copies to show a change at once while the backend confirms it.
    ServiceUserNotification markedRead(const api::DateTime& readAt) const;
    ServiceUserNotification markedUnread() const;

    bool operator==(const ServiceUserNotification&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ServiceUserNotification& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct ServiceUserNotificationListResponse : BaseListResponse<ServiceUserNotification> {
    static ServiceUserNotificationListResponse fromTallyraCore(const api::ServiceUserNotificationListResponse& wire);
};

} // namespace tallyra
