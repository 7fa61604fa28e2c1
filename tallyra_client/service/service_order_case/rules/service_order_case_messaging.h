#pragma once

// By which channels the case's customer can be reached right now, and why not.

#include <QList>
#include <QString>
#include <optional>

#include "service/service_order_case/rules/service_order_case_timeline.h"

namespace tallyra {

struct ServiceOrderCaseState;
enum class MessageTypeENUM;

struct ServiceOrderCaseMessaging {
    // The customer's addresses, trimmed; two empty texts without a customer (or before it is read);
    // none when they are unknown (the read failed, or the customer read is not the case's).
    std::optional<ServiceOrderCaseContacts> contacts = ServiceOrderCaseContacts{};
    // Neither the service settings nor the customer is being read.
    bool isReady = false;
    // Why nothing can be sent: the settings read failed, or messages are paused.
    std::optional<QString> closedReason{};

    static ServiceOrderCaseMessaging of(const ServiceOrderCaseState& state,
                                        std::optional<QString> pausedReason = std::nullopt);

    // SMS before e-mail; none until ready and while closed.
    QList<MessageTypeENUM> reachableChannels() const;
    // "No mobile" or "No e-mail" for a channel the known contacts lack.
    std::optional<QString> noAddressReason(MessageTypeENUM channel) const;

    bool operator==(const ServiceOrderCaseMessaging&) const = default;
};

} // namespace tallyra
