#pragma once

// Whether a case may be set ready for pickup the moment its last owed checklist is answered here,
// what the offer holds (the ready statuses, failed checkpoints, lines still to bill, the
// customer's addresses) and on which channels the message of a ready status goes out.

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "core/enums/customer_enums.h"
#include "core/state/async_data.h"
#include "data/models/customer/customer.h"
#include "data/models/order/order.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_event.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_settings.h"
#include "service/service_order_case/rules/service_order_case_reach.h"
#include "service/service_order_case/rules/service_order_case_timeline.h"
#include "service/service_order_case/rules/service_order_status_change.h"

namespace tallyra {

class AppLocalizations;

// One answer being written: none for checked clears it.
struct ServiceOrderReadyOfferAnswer {
    QString serviceJobTypeUid;
    QString item;
    std::optional<bool> checked;

    QString key() const;

    bool operator==(const ServiceOrderReadyOfferAnswer&) const = default;
};

// The case and its owed checklists as known at one moment. The stamps name the reads the values
// came from: an equal stamp is the same read, even when the values did not change.
struct ServiceOrderReadyOfferReading {
    ServiceOrder order;
    ServiceOrderOwedChecklists owedChecklists;
    int caseStamp = 0;
    int eventsStamp = 0;
    int jobTypesStamp = 0;

    struct Stored {
        std::optional<bool> value;
        bool found = false;
    };

    bool isKnown() const { return !owedChecklists.readError.has_value(); }
    Stored storedAt(const ServiceOrderReadyOfferAnswer& answer) const;

    bool operator==(const ServiceOrderReadyOfferReading&) const = default;
};

struct ServiceOrderReadyOffer {
    QList<ServiceStatus> statuses;
    int failedCount = 0;
    std::optional<ServiceOrderPaymentNeeded> paymentNeeded;
    QString statusUid;
    // Owed checklists not yet recorded as submitted, in owed order.
    QList<QString> checklistUids;
    // Two empty texts without a customer; none while the customer is not read.
    std::optional<ServiceOrderCaseContacts> contacts;
    std::optional<bool> messagesPaused;

    bool isHeld(const QList<MessageTypeENUM>& channels) const;
    // None while the rules, the contacts or the pause setting are not known.
    std::optional<QList<MessageTypeENUM>> channelsOf(const ServiceStatus& status,
                                                     const std::optional<QList<ServiceStatusRule>>& rules) const;

    bool operator==(const ServiceOrderReadyOffer&) const = default;
};

bool serviceOrderReadyOfferApplies(const ServiceOrder& order, const ServiceOrderCaseReach& reach);
bool serviceOrderEveryChecklistAnswered(const ServiceOrderOwedChecklists& owed);
QList<ServiceStatus> serviceOrderReadyStatuses(const QList<ServiceStatus>& statuses, const QString& statusUid);
int serviceOrderFailedCheckpointCount(const QList<ServiceOrderOwedChecklist>& owed);
std::optional<ServiceOrderCaseContacts> serviceOrderReadyOfferContacts(const ServiceOrder& order,
                                                                       const std::optional<Customer>& customer);

struct ServiceOrderReadyOfferFacts {
    std::optional<Customer> customer;
    bool busy = false;
    QSet<QString> landedChecklistUids;
    std::optional<ServiceOrderCaseReach> reach;
    QList<Order> salesOrders;
    std::optional<ServiceSettings> serviceSettings;
    std::optional<QList<ServiceStatus>> statuses;
};

std::optional<ServiceOrderReadyOffer> serviceOrderReadyOfferOf(const ServiceOrderReadyOfferReading& reading,
                                                               const ServiceOrderReadyOfferFacts& facts);
bool serviceOrderReadyOfferHolds(const ServiceOrderReadyOffer& offer, const QSet<QString>& landedChecklistUids,
                                 const std::optional<ServiceOrderCaseReach>& reach,
                                 const std::optional<ServiceOrderReadyOfferReading>& reading,
                                 const std::optional<QList<ServiceStatus>>& statuses);
// None while the case is not read.
std::optional<ServiceOrderReadyOfferReading>
serviceOrderReadyOfferReading(const AsyncData<QList<ServiceEvent>>& events,
                              const AsyncData<QList<ServiceJobType>>& jobTypes, const AppLocalizations& l,
                              const std::optional<ServiceOrder>& order, int caseStamp = 0, int eventsStamp = 0,
                              int jobTypesStamp = 0);
// SMS, then e-mail: each whose first rule for the status is active and that the contacts reach.
QList<MessageTypeENUM> serviceOrderReadyOfferChannels(const QList<ServiceStatusRule>& rules,
                                                      const std::optional<ServiceOrderCaseContacts>& contacts,
                                                      const QString& statusUid);
// "both", "sms" or "email".
QString serviceOrderReadyOfferChannelsKey(const QList<MessageTypeENUM>& channels);
bool serviceOrderReadyOfferCaughtUp(const ServiceOrderReadyOfferReading& reading,
                                    const ServiceOrderReadyOfferAnswer& answer,
                                    const std::optional<ServiceOrderReadyOfferReading>& readingAtStart);
bool serviceOrderReadyOfferSuperseded(const ServiceOrderReadyOfferReading& reading,
                                      const ServiceOrderReadyOfferAnswer& answer,
                                      const QList<std::optional<bool>>& earlierValues,
                                      const std::optional<ServiceOrderReadyOfferReading>& readingAtLanding);

} // namespace tallyra
