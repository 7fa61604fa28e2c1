#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <exception>
#include <optional>

#include "data/models/service/service_shipment.h"
#include "data/models/service/service_shipment_receive_result.h"
#include "service/shipments/rules/service_shipment_acts.h"

namespace tallyra {

// Why an act's write failed, as the user is told.
struct ServiceShipmentActRefusal {
    QString text;
    // The write may still have happened.
    bool outcomeUnknown = false;
    // The backend's own message, only when the outcome is unknown.
    std::optional<QString> coreMessage;

    static ServiceShipmentActRefusal of(std::exception_ptr failure, ServiceShipmentActENUM act);
    static ServiceShipmentActRefusal ofNote(std::exception_ptr failure);

    bool operator==(const ServiceShipmentActRefusal&) const = default;
};

struct ServiceShipmentNotReceived {
    ServiceShipmentItem item;
    ServiceShipmentActRefusal refusal;
    // Trimmed; "" when none.
    QString note;

    bool operator==(const ServiceShipmentNotReceived&) const = default;
};

struct ServiceShipmentNoteNotSaved {
    QString note;
    ServiceShipmentActRefusal refusal;

    bool operator==(const ServiceShipmentNoteNotSaved&) const = default;
};

// What receiving one or more boxes came to.
struct ServiceShipmentReceiveOutcome {
    // Every box's items, box after box.
    QList<ServiceShipmentItem> items;
    QList<ServiceShipmentNotReady> notReady;
    QList<ServiceShipmentNotReceived> notReceived;
    // By case uid.
    QMap<QString, ServiceShipmentNoteNotSaved> notesNotSaved;
    bool isAcrossBoxes = false;

    bool hasMoreToSay() const;
    int receivedCount() const;
    // Neither not received nor held back.
    QList<ServiceShipmentItem> readyCases() const;
    std::optional<QString> titleOf(const QString& serviceOrderUid) const;

    bool operator==(const ServiceShipmentReceiveOutcome&) const = default;
};

struct ServiceShipmentActOutcome {
    // After a send, or a receive of exactly one box.
    std::optional<ServiceShipment> shipment;
    // Receiving only.
    std::optional<ServiceShipmentReceiveOutcome> receiveOutcome;
    // The status that makes a case ready for pickup, or why it is missing.
    std::optional<QString> readyStatusUid;
    std::optional<QString> readyStatusProblem;

    bool operator==(const ServiceShipmentActOutcome&) const = default;
};

// What the act dialog hands back to the view that opened it.
struct ServiceShipmentActEnd {
    // None when the dialog was closed without success.
    std::optional<ServiceShipmentActOutcome> outcome;
    // The last write ended in an error: the opener reads the box again.
    bool writeFailed = false;
    // The last write's answer was lost: it may still land.
    bool outcomeUnknown = false;

    bool operator==(const ServiceShipmentActEnd&) const = default;
};

} // namespace tallyra
