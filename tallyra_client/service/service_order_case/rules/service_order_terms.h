#pragma once

// The service terms a case carries: whether it has any, whether they hold it, whether the header
// shows their chip, and which acceptance stands.

#include <QList>
#include <optional>

namespace tallyra {

struct ServiceOrder;
struct ServiceSettings;
struct ServiceTermsAcceptance;

// The case's own copy has a text or a link; the settings are not asked.
bool serviceOrderHasTerms(const ServiceOrder& serviceOrder);
bool serviceOrderTermsNeedAttention(const ServiceOrder& serviceOrder);
bool serviceOrderTermsHeld(const ServiceOrder& serviceOrder, const std::optional<ServiceSettings>& settings);
bool serviceOrderTermsChipShows(const ServiceOrder& serviceOrder, const std::optional<ServiceSettings>& settings);
// The first acceptance not voided, in the backend's order.
std::optional<ServiceTermsAcceptance> serviceOrderStandingAcceptance(const QList<ServiceTermsAcceptance>& acceptances);
QList<ServiceTermsAcceptance> serviceOrderEarlierAcceptances(const QList<ServiceTermsAcceptance>& acceptances);

} // namespace tallyra
