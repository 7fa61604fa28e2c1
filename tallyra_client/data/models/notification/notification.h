#pragma once

#include <QString>

#include "core/enums/customer_enums.h"
#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct NotificationListResponse;
struct NotificationResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// One e-mail or SMS in the tenant's message log.
struct Notification {
    MessageTypeENUM messageType = MessageTypeENUM::unknown;
    // The e-mail address or phone number.
    QString recipient;
    QString message;
    QString subject;
    NotificationStateENUM state = NotificationStateENUM::unknown;
    // Why delivery failed.
    QString errorText;
    QString notificationUid;
    // The service case event that sent it, when one did.
    QString serviceEventUid;
    QString tenantUserUid;
    api::DateTime createdAt;

    static Notification fromTallyraCore(const api::NotificationResponseSchema& wire);

    bool operator==(const Notification&) const = default;
};

struct NotificationListResponse : BaseListResponse<Notification> {
    static NotificationListResponse fromTallyraCore(const api::NotificationListResponse& wire);
};

} // namespace tallyra
