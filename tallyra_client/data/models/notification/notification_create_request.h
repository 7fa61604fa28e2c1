#pragma once

#include <QString>
#include <optional>

#include "core/enums/customer_enums.h"

namespace tallyra::api {
struct GeneralNotificationRequestSchema;
}

namespace tallyra {

// An e-mail or SMS to send, from a template kind or with a text of its own, optionally tied to a
// customer, order, purchase order or goods receipt. No value equality.
struct NotificationCreateRequest {
    MessageTypeENUM messageType = MessageTypeENUM::unknown;
    QString recipient;
    std::optional<QString> subject;
    // The backend's template kind to fill, such as "SMS_WELCOME_CUSTOMER".
    std::optional<QString> templateType;
    std::optional<QString> message;
    // An empty uid ties the message to nothing and is not sent.
    std::optional<QString> customerUid;
    std::optional<QString> orderUid;
    std::optional<QString> purchaseOrderUid;
    std::optional<QString> receivementUid;
    // The client-made uid of the message, kept across every try of the same input.
    std::optional<QString> notificationUid{};

    api::GeneralNotificationRequestSchema toTallyraCore() const;
};

} // namespace tallyra
