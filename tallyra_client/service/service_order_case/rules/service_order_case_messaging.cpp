/*
 * Works out from the case state which channels can reach the customer and what to tell the user
 * when one cannot. The state is condensed once into addresses, a ready flag and a closing reason,
 * and the channel methods then use only those. Readiness and closure are tested before addresses,
 * so a missing address is not reported while sending is held back for another reason.
 */
#include "service/service_order_case/rules/service_order_case_messaging.h"

#include "core/diagnostics/failure_text.h"
#include "core/enums/customer_enums.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/state/service_order_case_state.h"

namespace tallyra {

namespace {

std::optional<ServiceOrderCaseContacts> contactsOf(const ServiceOrderCaseState& s)
{
    // A case without a customer has known, empty addresses, which differs from none, meaning
    // unknown.
    if (!s.serviceOrder.data || s.serviceOrder.data->customerUid.isEmpty())
        return ServiceOrderCaseContacts{};
    if (const std::optional<Customer> customer = s.caseCustomer())
        return ServiceOrderCaseContacts{customer->email.trimmed(), customer->mobile.trimmed()};
    // Reached when the state yields no customer for this case. A failed read, or data that
    // caseCustomer did not accept, leaves the addresses unknown; otherwise nothing is read yet and
    // they count as empty.
    if (s.customer.isError() || s.customer.data)
        return std::nullopt;
    return ServiceOrderCaseContacts{};
}

std::optional<QString> closedReasonOf(const ServiceOrderCaseState& s, const std::optional<QString>& pausedReason)
{
    const AppLocalizations& l = AppLocalizations::current();
    // A failed settings read is reported ahead of a pause, and its text replaces any pausedReason
    // from the caller.
    if (s.serviceSettings.isError()) {
        return failureText(s.serviceSettings.error).trimmed();
    }
    if (s.serviceSettings.isComplete() && s.serviceSettings.data && s.serviceSettings.data->serviceMessagesPaused)
        return pausedReason.value_or(l.serviceOrderCaseMessagesPaused());
    return std::nullopt;
}

} // namespace

ServiceOrderCaseMessaging ServiceOrderCaseMessaging::of(const ServiceOrderCaseState& state,
                                                        std::optional<QString> pausedReason)
{
    ServiceOrderCaseMessaging m;
    m.contacts = contactsOf(state);
    m.isReady = !state.serviceSettings.isInProgress() && !state.customer.isInProgress();
    m.closedReason = closedReasonOf(state, pausedReason);
    return m;
}

QList<MessageTypeENUM> ServiceOrderCaseMessaging::reachableChannels() const
{
    if (!isReady || closedReason)
        return {};
    return serviceOrderCaseReachableChannels(contacts, false);
}

std::optional<QString> ServiceOrderCaseMessaging::noAddressReason(MessageTypeENUM channel) const
{
    // Unknown contacts give no reason, since claiming a missing number or address would be a
    // guess.
    if (!isReady || closedReason || !contacts || reachableChannels().contains(channel))
        return std::nullopt;
    const AppLocalizations& l = AppLocalizations::current();
    if (channel == MessageTypeENUM::sms)
        return l.serviceIntakeNoMobile();
    if (channel == MessageTypeENUM::email)
        return l.serviceIntakeNoEmail();
    return std::nullopt;
}

} // namespace tallyra
