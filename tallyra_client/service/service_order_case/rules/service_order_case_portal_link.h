#pragma once

// The customer portal link of a case: when the case offers to replace it or to send it after a
// customer change, which channels start ticked, and why a renewal failed.

#include <QList>
#include <QString>
#include <exception>
#include <optional>

#include "core/state/async_data.h"

namespace tallyra {

struct ServiceOrder;
struct ServiceOrderCaseReach;
struct ServiceSettings;
enum class MessageTypeENUM;

enum class ServiceOrderPortalLinkModeENUM {
    // After a customer change: send the link to the new customer.
    offer,
    // From the case's menu: replace the link.
    replace,
};

enum class ServiceOrderPortalLinkRefusalENUM { conflict, refused, unknown };

struct ServiceOrderPortalLinkRefusal {
    ServiceOrderPortalLinkRefusalENUM kind = ServiceOrderPortalLinkRefusalENUM::refused;
    std::optional<QString> message{};

    static ServiceOrderPortalLinkRefusal of(const std::exception_ptr& error);
    // "No answer came back. …" for an unknown outcome, else none.
    std::optional<QString> unknownOutcomeMessage() const;

    bool operator==(const ServiceOrderPortalLinkRefusal&) const = default;
};

// The user's store is the case store or the workshop (closed or not) and the case has a customer.
bool serviceOrderCaseOffersPortalLink(const ServiceOrder& serviceOrder, const ServiceOrderCaseReach& reach);
// The settings are read and messages to customers are not paused.
bool serviceOrderCaseOffersPortalLinkAfterCustomerChange(const AsyncData<ServiceSettings>& serviceSettings);
// Every reachable channel in offer mode, none in replace mode.
QList<MessageTypeENUM> serviceOrderPortalLinkStartTicks(ServiceOrderPortalLinkModeENUM mode,
                                                        const QList<MessageTypeENUM>& reachableChannels);

} // namespace tallyra
