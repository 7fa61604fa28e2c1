#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "data/models/service/service_shipment.h"

namespace tallyra {

enum class ServiceShipmentScanMatchENUM { remaining, received, takenBack, notOnShipment, severalCases };

// What a scan found in a box; no item for notOnShipment and severalCases.
struct ServiceShipmentScanMatch {
    ServiceShipmentScanMatchENUM kind = ServiceShipmentScanMatchENUM::notOnShipment;
    std::optional<ServiceShipmentItem> item;

    bool operator==(const ServiceShipmentScanMatch&) const = default;
};

enum class ServiceShipmentTickOutcomeENUM {
    ticked,
    alreadyTicked,
    notOnShipment,
    alreadyReceived,
    takenBack,
    severalCases
};

// A tick by scan: its outcome, the number it is about and the ticks after it.
struct ServiceShipmentTickResult {
    ServiceShipmentTickOutcomeENUM outcome = ServiceShipmentTickOutcomeENUM::notOnShipment;
    QString number;
    QList<QString> ticks;
    std::optional<ServiceShipmentItem> item;

    bool operator==(const ServiceShipmentTickResult&) const = default;
};

// A scanned or typed number trimmed and lower-cased.
QString serviceShipmentScanText(const QString& text);

// The items whose number matches the scan, blind to case and surrounding blanks.
QList<ServiceShipmentItem> serviceShipmentNumberedItems(const QList<ServiceShipmentItem>& items, const QString& scan);
ServiceShipmentScanMatch serviceShipmentMatchScan(const QList<ServiceShipmentItem>& items, const QString& scan);
ServiceShipmentTickResult serviceShipmentTickMatch(const QList<ServiceShipmentItem>& items,
                                                   const ServiceShipmentScanMatch& match, const QString& scan,
                                                   const QList<QString>& ticks);
ServiceShipmentTickResult serviceShipmentTickScan(const QList<ServiceShipmentItem>& items, const QString& scan,
                                                  const QList<QString>& ticks);

// The ticks of the remaining items, in item order.
QList<QString> serviceShipmentReconcileTicks(const QList<QString>& ticks, const QList<ServiceShipmentItem>& items);
// Every remaining item ticked.
QList<QString> serviceShipmentAllTicks(const QList<ServiceShipmentItem>& items);
QList<QString> serviceShipmentTicksToggled(const QList<ServiceShipmentItem>& items, bool ticked,
                                           const QString& serviceOrderUid, const QList<QString>& ticks);
// For a check box with three states: none ticked false, all true, some none.
std::optional<bool> serviceShipmentAllTicked(const QList<ServiceShipmentItem>& items, const QList<QString>& ticks);

} // namespace tallyra
