#pragma once

#include <QString>
#include <optional>

#include "core/enums/customer_enums.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct NotificationSearchSchema;
}

namespace tallyra {

// A search of the message log; every filter optional. No value equality.
struct NotificationSearchSchema {
    std::optional<MessageTypeENUM> messageType;
    std::optional<QString> organizationUid;
    std::optional<QString> storeUid;
    std::optional<QString> customerUid;
    std::optional<QString> orderUid;
    std::optional<QString> purchaseOrderUid;
    // The window of the messages' creation.
    std::optional<api::DateTime> fromDateTime;
    std::optional<api::DateTime> toDateTime;
    std::optional<QString> query;

    api::NotificationSearchSchema toTallyraCore() const;
};

} // namespace tallyra
