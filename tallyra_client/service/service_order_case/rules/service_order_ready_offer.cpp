/*
 * Works out whether a case whose checklists are all answered can be offered a ready-for-pickup
 * status, and whether an offer already made still stands. A reading bundles the order, its owed
 * checklists and the stamps of the data they came from; serviceOrderReadyOfferOf builds the offer
 * from it, and serviceOrderReadyOfferHolds tests the offer against later readings. The last two
 * functions compare an answer given by the user with newer readings, using the case stamp to tell
 * a fresh reading from the one already seen.
 */
#include "service/service_order_case/rules/service_order_ready_offer.h"

#include <algorithm>

#include "core/enums/service_enums.h"
#include "service/service_order_case/rules/service_order_checklist_card.h"

namespace tallyra {

QString ServiceOrderReadyOfferAnswer::key() const { return serviceOrderChecklistItemKey(item, serviceJobTypeUid); }

// Tells two cases apart: found with an empty value is a checkpoint nobody has answered, while not
// found means the checkpoint is no longer in the reading.
ServiceOrderReadyOfferReading::Stored
ServiceOrderReadyOfferReading::storedAt(const ServiceOrderReadyOfferAnswer& answer) const
{
    for (const ServiceOrderOwedChecklist& checklist : owedChecklists.checklists) {
        if (checklist.serviceJobTypeUid != answer.serviceJobTypeUid)
            continue;
        const qsizetype at = checklist.items.indexOf(answer.item);
        // storedAnswers runs parallel to items by index. The bounds check covers a list of answers
        // shorter than the items.
        if (at < 0 || at >= checklist.storedAnswers.size())
            return {};
        return {checklist.storedAnswers.at(at), true};
    }
    return {};
}

// Held needs a channel and a known pause. An unknown pause setting is not reported as held.
bool ServiceOrderReadyOffer::isHeld(const QList<MessageTypeENUM>& channels) const
{
    return !channels.isEmpty() && messagesPaused == std::optional<bool>(true);
}

std::optional<QList<MessageTypeENUM>>
ServiceOrderReadyOffer::channelsOf(const ServiceStatus& status,
                                   const std::optional<QList<ServiceStatusRule>>& rules) const
{
    // No value means not known yet, which differs from an empty list, where it is known that no
    // message goes out. The pause setting must be known too, though it does not change the
    // channels.
    if (!rules || !contacts || !messagesPaused)
        return std::nullopt;
    return serviceOrderReadyOfferChannels(*rules, contacts, status.serviceStatusUid);
}

// The unit must be at the store that owns the case, seen from that store, and the case must be in
// the work stage.
bool serviceOrderReadyOfferApplies(const ServiceOrder& order, const ServiceOrderCaseReach& reach)
{
    return reach.caseStore == ServiceOrderCaseStoreENUM::store && order.locationStoreUid == order.storeUid
        && ServiceOrderChecklistStageENUMX::of(order.serviceState) == ServiceOrderChecklistStageENUM::work;
}

bool serviceOrderEveryChecklistAnswered(const ServiceOrderOwedChecklists& owed)
{
    // all_of is true for an empty list, so a case that owes no checklist is excluded explicitly; a
    // failed read is excluded as well.
    return !owed.readError && !owed.checklists.isEmpty()
        && std::all_of(owed.checklists.cbegin(), owed.checklists.cend(),
                       [](const ServiceOrderOwedChecklist& c) { return c.asksNothing(); });
}

QList<ServiceStatus> serviceOrderReadyStatuses(const QList<ServiceStatus>& statuses, const QString& statusUid)
{
    QList<ServiceStatus> ready;
    for (const ServiceStatus& status : serviceOrderStatusChoices(statuses, statusUid))
        if (status.serviceState == ServiceStateENUM::readyForPickup)
            ready.append(status);
    return ready;
}

int serviceOrderFailedCheckpointCount(const QList<ServiceOrderOwedChecklist>& owed)
{
    int failed = 0;
    for (const ServiceOrderOwedChecklist& checklist : owed)
        for (const std::optional<bool>& answer : checklist.storedAnswers)
            failed += answer == std::optional<bool>(false) ? 1 : 0;
    return failed;
}

std::optional<ServiceOrderCaseContacts> serviceOrderReadyOfferContacts(const ServiceOrder& order,
                                                                       const std::optional<Customer>& customer)
{
    // A case without a customer has known, empty contacts. A customer that is named but not loaded
    // gives no value, which keeps channelsOf undecided.
    if (order.customerUid.isEmpty())
        return ServiceOrderCaseContacts{};
    if (!customer)
        return std::nullopt;
    return ServiceOrderCaseContacts{customer->email.trimmed(), customer->mobile.trimmed()};
}

std::optional<ServiceOrderReadyOffer> serviceOrderReadyOfferOf(const ServiceOrderReadyOfferReading& reading,
                                                               const ServiceOrderReadyOfferFacts& facts)
{
    // The order matters: reach is tested before it is dereferenced, and statuses are read only
    // after this check.
    if (!facts.statuses || facts.busy || !facts.reach || !serviceOrderReadyOfferApplies(reading.order, *facts.reach)
        || !serviceOrderEveryChecklistAnswered(reading.owedChecklists))
        return std::nullopt;
    const QList<ServiceStatus> ready = serviceOrderReadyStatuses(*facts.statuses, reading.order.serviceStatusUid);
    if (ready.isEmpty())
        return std::nullopt;
    ServiceOrderReadyOffer offer;
    offer.statuses = ready;
    offer.failedCount = serviceOrderFailedCheckpointCount(reading.owedChecklists.checklists);
    if (facts.reach->caseStore == ServiceOrderCaseStoreENUM::store)
        offer.paymentNeeded = serviceOrderLinesNeedingPayment(reading.order.items, facts.salesOrders);
    // Remembered so that serviceOrderReadyOfferHolds can drop the offer once the case has moved to
    // another status.
    offer.statusUid = reading.order.serviceStatusUid;
    // Checklists that have landed already are left out; serviceOrderReadyOfferHolds is given the
    // landed uids separately and accepts either.
    for (const ServiceOrderOwedChecklist& checklist : reading.owedChecklists.checklists)
        if (!facts.landedChecklistUids.contains(checklist.serviceJobTypeUid))
            offer.checklistUids.append(checklist.serviceJobTypeUid);
    offer.contacts = serviceOrderReadyOfferContacts(reading.order, facts.customer);
    if (facts.serviceSettings)
        offer.messagesPaused = facts.serviceSettings->serviceMessagesPaused;
    return offer;
}

bool serviceOrderReadyOfferHolds(const ServiceOrderReadyOffer& offer, const QSet<QString>& landedChecklistUids,
                                 const std::optional<ServiceOrderCaseReach>& reach,
                                 const std::optional<ServiceOrderReadyOfferReading>& reading,
                                 const std::optional<QList<ServiceStatus>>& statuses)
{
    // These conditions end the offer even while the checklists are being read again.
    if (!statuses || !reading || !reach || !serviceOrderReadyOfferApplies(reading->order, *reach)
        || reading->order.serviceStatusUid != offer.statusUid
        || serviceOrderReadyStatuses(*statuses, reading->order.serviceStatusUid).isEmpty())
        return false;
    // An incomplete reading says nothing about the checklists, so the offer stays instead of
    // flickering away during a reload.
    if (!reading->isKnown())
        return true;
    if (!serviceOrderEveryChecklistAnswered(reading->owedChecklists))
        return false;
    // A checklist that is in neither set has joined since the offer was made, and the offer no
    // longer covers the case, even if that checklist is answered.
    return std::all_of(reading->owedChecklists.checklists.cbegin(), reading->owedChecklists.checklists.cend(),
                       [&](const ServiceOrderOwedChecklist& c) {
                           return landedChecklistUids.contains(c.serviceJobTypeUid)
                               || offer.checklistUids.contains(c.serviceJobTypeUid);
                       });
}

std::optional<ServiceOrderReadyOfferReading>
serviceOrderReadyOfferReading(const AsyncData<QList<ServiceEvent>>& events,
                              const AsyncData<QList<ServiceJobType>>& jobTypes, const AppLocalizations& l,
                              const std::optional<ServiceOrder>& order, int caseStamp, int eventsStamp,
                              int jobTypesStamp)
{
    if (!order)
        return std::nullopt;
    // The stamps are stored with the data they belong to, so the caller must pass those of the
    // same moment as the order, events and job types.
    return ServiceOrderReadyOfferReading{*order, serviceOrderOwedChecklists(events, jobTypes, l, *order), caseStamp,
                                         eventsStamp, jobTypesStamp};
}

QList<MessageTypeENUM> serviceOrderReadyOfferChannels(const QList<ServiceStatusRule>& rules,
                                                      const std::optional<ServiceOrderCaseContacts>& contacts,
                                                      const QString& statusUid)
{
    const QList<MessageTypeENUM> reachable = serviceOrderCaseReachableChannels(contacts, false);
    QList<MessageTypeENUM> channels;
    // The fixed list puts SMS before e-mail whatever the order of the rules.
    for (const MessageTypeENUM channel : {MessageTypeENUM::sms, MessageTypeENUM::email}) {
        // The first rule for the status and channel decides alone. If an inactive SMS rule stands
        // before an active one, SMS is left out.
        const auto first = std::find_if(rules.cbegin(), rules.cend(), [&](const ServiceStatusRule& rule) {
            return rule.serviceStatusUid == statusUid && rule.messageType == channel;
        });
        if (first != rules.cend() && first->active && reachable.contains(channel))
            channels.append(channel);
    }
    return channels;
}

QString serviceOrderReadyOfferChannelsKey(const QList<MessageTypeENUM>& channels)
{
    const bool sms = channels.contains(MessageTypeENUM::sms);
    if (sms && channels.contains(MessageTypeENUM::email))
        return QStringLiteral("both");
    // Whatever does not contain SMS gives "email", an empty list included, so the key has a
    // meaning only when there is a channel.
    return sms ? QStringLiteral("sms") : QStringLiteral("email");
}

// Tells when a reading shows the answer, so that the local copy is no longer needed on top of it.
bool serviceOrderReadyOfferCaughtUp(const ServiceOrderReadyOfferReading& reading,
                                    const ServiceOrderReadyOfferAnswer& answer,
                                    const std::optional<ServiceOrderReadyOfferReading>& readingAtStart)
{
    // The same case stamp as at the start means the case has not been read again. Without a
    // reading at the start, any known reading counts as newer.
    if ((readingAtStart && readingAtStart->caseStamp == reading.caseStamp) || !reading.isKnown())
        return false;
    const ServiceOrderReadyOfferReading::Stored stored = reading.storedAt(answer);
    // A checkpoint that has gone from the reading has nothing left to wait for.
    return !stored.found || stored.value == answer.checked;
}

bool serviceOrderReadyOfferSuperseded(const ServiceOrderReadyOfferReading& reading,
                                      const ServiceOrderReadyOfferAnswer& answer,
                                      const QList<std::optional<bool>>& earlierValues,
                                      const std::optional<ServiceOrderReadyOfferReading>& readingAtLanding)
{
    if (!answer.checked)
        return false;
    // Only a reading taken after the answer landed can show that another value replaced it.
    const bool readSince = !readingAtLanding || readingAtLanding->caseStamp != reading.caseStamp;
    if (!readSince || !reading.isKnown())
        return false;
    const ServiceOrderReadyOfferReading::Stored stored = reading.storedAt(answer);
    if (!stored.found || stored.value == answer.checked)
        return false;
    // A value the checkpoint had before may just be an old state arriving late. With an answer of
    // yes and a stored no, earlier values of only none mean it was superseded; if no was among
    // them, it was not.
    return !earlierValues.contains(stored.value);
}

} // namespace tallyra
