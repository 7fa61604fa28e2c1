#pragma once

// Decides when the ready offer is made: only after an answer written here completed the owed
// checklists and a later read of the case shows it. A status change seen in any read cancels
// everything in flight; an answer someone else changed since no longer counts.

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "service/service_order_case/rules/service_order_ready_offer.h"

namespace tallyra {

class ServiceOrderReadyOfferHold {
public:
    void onStarted(const ServiceOrderReadyOfferAnswer& answer, bool canArm,
                   const std::optional<ServiceOrderReadyOfferReading>& reading);
    void onLanded(const ServiceOrderReadyOfferAnswer& answer,
                  const std::optional<ServiceOrderReadyOfferReading>& reading);
    void onRefused(const ServiceOrderReadyOfferAnswer& answer);
    // True: make the offer now. None: nothing to decide yet.
    std::optional<bool> onDecided(const std::optional<ServiceOrderReadyOfferReading>& reading);

    bool hasSaves() const { return !m_saves.isEmpty(); }
    bool hasLandings() const { return !m_landings.isEmpty(); }

private:
    struct Save {
        ServiceOrderReadyOfferAnswer answer;
        bool arms = false;
        std::optional<ServiceOrderReadyOfferReading> readingAtStart;
    };
    struct Landing {
        ServiceOrderReadyOfferAnswer answer;
        bool arms = false;
        std::optional<ServiceOrderReadyOfferReading> readingAtStart;
        std::optional<ServiceOrderReadyOfferReading> readingAtLanding;
        QList<std::optional<bool>> earlierValues;
    };

    void see(const std::optional<ServiceOrderReadyOfferReading>& reading);
    bool isClearAhead(const QString& key, const std::optional<ServiceOrderReadyOfferReading>& reading) const;

    QHash<QString, Save> m_saves;
    QHash<QString, Landing> m_landings;
    std::optional<QString> m_seenStatusUid;
};

} // namespace tallyra
