#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace tallyra {

enum class ServiceShipmentScanFeedbackENUM {
    added,
    alreadyIn,
    notAdded,
    ticked,
    alreadyTicked,
    notOnShipment,
    alreadyReceived,
    takenBack,
    notAtExternalWorkshop,
    severalCases,
};

namespace ServiceShipmentScanFeedbackENUMX {
bool isRefusal(ServiceShipmentScanFeedbackENUM kind);
} // namespace ServiceShipmentScanFeedbackENUMX

// One answer to a scan, numbered by its turn within the controller that gave it.
struct ServiceShipmentScanFeedback {
    ServiceShipmentScanFeedbackENUM kind = ServiceShipmentScanFeedbackENUM::added;
    // The matched item's number, else the scanned text.
    QString number;
    QString title;
    // The failure text of notAdded.
    QString message;
    std::optional<QString> serviceOrderUid;
    int turn = 0;

    bool isRefusal() const { return ServiceShipmentScanFeedbackENUMX::isRefusal(kind); }
    // The answer as the scan bar shows it, in the current language.
    QString text() const;

    bool operator==(const ServiceShipmentScanFeedback&) const = default;
};

// A refusal goes first; any other answer clears the earlier refusals of its number.
QList<ServiceShipmentScanFeedback> serviceShipmentScanRefusalsAfter(const QList<ServiceShipmentScanFeedback>& refusals,
                                                                    const ServiceShipmentScanFeedback& feedback);

// The turn counter of one controller; it only grows.
class ServiceShipmentScanTurns {
public:
    std::pair<ServiceShipmentScanFeedback, QList<ServiceShipmentScanFeedback>>
    say(ServiceShipmentScanFeedbackENUM kind, const QList<ServiceShipmentScanFeedback>& refusals, const QString& number,
        const std::optional<QString>& serviceOrderUid, const QString& title, const QString& message = {});

    int current() const { return m_turn; }

private:
    int m_turn = 0;
};

} // namespace tallyra
