/*
 * Follows each answer from the start of its save until a reading of the case shows it. onStarted()
 * records a save under the answer's key, onRefused() drops it, onLanded() turns it into a landing,
 * and onDecided() judges the landings together and clears them once it has a result.
 */
#include "service/service_order_case/ready_offer/service_order_ready_offer_hold.h"

namespace tallyra {

void ServiceOrderReadyOfferHold::see(const std::optional<ServiceOrderReadyOfferReading>& reading)
{
    if (!reading)
        return;
    const QString statusUid = reading->order.serviceStatusUid;
    if (statusUid.isEmpty() || m_seenStatusUid == statusUid)
        return;
    const bool hadOne = m_seenStatusUid.has_value();
    m_seenStatusUid = statusUid;
    // The first status seen is only the one to compare with. On a later change the landings go,
    // but the saves stay, disarmed, because onLanded() or onRefused() has yet to be called for
    // them.
    if (!hadOne)
        return;
    m_landings.clear();
    for (Save& save : m_saves)
        save.arms = false;
}

bool ServiceOrderReadyOfferHold::isClearAhead(const QString& key,
                                              const std::optional<ServiceOrderReadyOfferReading>& reading) const
{
    const auto it = m_landings.constFind(key);
    if (it == m_landings.constEnd() || it->answer.checked)
        return false;
    return !reading || !serviceOrderReadyOfferCaughtUp(*reading, it->answer, it->readingAtStart);
}

void ServiceOrderReadyOfferHold::onStarted(const ServiceOrderReadyOfferAnswer& answer, bool canArm,
                                           const std::optional<ServiceOrderReadyOfferReading>& reading)
{
    see(reading);
    const QString key = answer.key();
    bool unanswered = false;
    if (reading && reading->isKnown()) {
        const ServiceOrderReadyOfferReading::Stored stored = reading->storedAt(answer);
        unanswered = stored.found && !stored.value;
    }
    // An answer may arm the offer when the stored value is empty, or when an earlier answer here
    // cleared it and the reading doesn't show that yet.
    const bool arms = answer.checked.has_value() && canArm && (unanswered || isClearAhead(key, reading));
    m_saves.insert(key, Save{answer, arms, reading});
}

void ServiceOrderReadyOfferHold::onRefused(const ServiceOrderReadyOfferAnswer& answer) { m_saves.remove(answer.key()); }

void ServiceOrderReadyOfferHold::onLanded(const ServiceOrderReadyOfferAnswer& answer,
                                          const std::optional<ServiceOrderReadyOfferReading>& reading)
{
    see(reading);
    const QString key = answer.key();
    const auto saved = m_saves.constFind(key);
    if (saved == m_saves.constEnd())
        return;
    const Save save = *saved;
    m_saves.remove(key);
    // An answer that only changes a value already given drops the landing, whereas a clearing one
    // is kept for isClearAhead().
    if (!save.arms && save.answer.checked) {
        m_landings.remove(key);
        return;
    }
    Landing landing{save.answer, save.arms, save.readingAtStart, reading, {}};
    // Example: the stored value true is cleared, then answered false before any new reading. The
    // clearing leaves the list at true; the second landing takes that over and adds none and again
    // true.
    if (const auto previous = m_landings.constFind(key); previous != m_landings.constEnd()) {
        landing.earlierValues = previous->earlierValues;
        landing.earlierValues.append(previous->answer.checked);
    }
    if (save.readingAtStart && save.readingAtStart->isKnown()) {
        const ServiceOrderReadyOfferReading::Stored stored = save.readingAtStart->storedAt(save.answer);
        if (stored.found)
            landing.earlierValues.append(stored.value);
    }
    m_landings.insert(key, landing);
}

std::optional<bool> ServiceOrderReadyOfferHold::onDecided(const std::optional<ServiceOrderReadyOfferReading>& reading)
{
    see(reading);
    if (!reading)
        return std::nullopt;
    for (auto it = m_landings.begin(); it != m_landings.end();) {
        if (serviceOrderReadyOfferSuperseded(*reading, it->answer, it->earlierValues, it->readingAtLanding))
            it = m_landings.erase(it);
        else
            ++it;
    }
    // A save still under way holds back the decision on all landings.
    if (!reading->isKnown() || m_landings.isEmpty() || !m_saves.isEmpty())
        return std::nullopt;
    for (const Landing& landing : std::as_const(m_landings))
        if (!serviceOrderReadyOfferCaughtUp(*reading, landing.answer, landing.readingAtStart))
            return std::nullopt;
    bool offer = false;
    // One arming answer that still stands in the reading is enough.
    for (const Landing& landing : std::as_const(m_landings)) {
        const ServiceOrderReadyOfferReading::Stored stored = reading->storedAt(landing.answer);
        offer = offer || (landing.arms && stored.found && stored.value == landing.answer.checked);
    }
    m_landings.clear();
    return offer;
}

} // namespace tallyra
