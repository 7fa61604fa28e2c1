#pragma once

#include <QList>
#include <QString>
#include <utility>

#include "data/models/service/service_shipment.h"
#include "service/shipments/rules/service_shipment_act_boxes.h"
#include "service/shipments/rules/service_shipment_scan.h"

namespace tallyra {

// One case at an external workshop, in the box that carries it.
struct ServiceShipmentExternalCase {
    ServiceShipmentItem item;
    ServiceShipment shipment;

    // Names one case on one trip: the box uid, "/", the case uid.
    QString tripKey() const;

    bool operator==(const ServiceShipmentExternalCase&) const = default;
};

// A trip key split back into the box uid and the case uid (empty without "/").
std::pair<QString, QString> serviceShipmentExternalCaseTrip(const QString& tripKey);

// The remaining items of the boxes as cases, each case once, from the box listed first.
QList<ServiceShipmentExternalCase> serviceShipmentExternalCases(const QList<ServiceShipment>& shipments);
QList<ServiceShipmentItem> serviceShipmentExternalCaseItems(const QList<ServiceShipmentExternalCase>& cases);
// The case uids whose trip keys are given, in case order.
QList<QString> serviceShipmentExternalCaseTicks(const QList<ServiceShipmentExternalCase>& cases,
                                                const QList<QString>& tripKeys);
// The trip keys of these case uids, in case order.
QList<QString> serviceShipmentExternalCaseTripKeys(const QList<ServiceShipmentExternalCase>& cases,
                                                   const QList<QString>& serviceOrderUids);
// One act box per box of the ticked cases, in case order, with its ticked case uids.
QList<ServiceShipmentActBox> serviceShipmentExternalCaseBoxes(const QList<ServiceShipmentExternalCase>& cases,
                                                              const QList<QString>& ticks);
// A scan against every item of the cases' boxes, several cases first; else against the cases.
ServiceShipmentScanMatch serviceShipmentExternalCaseMatchScan(const QList<ServiceShipmentExternalCase>& cases,
                                                              const QString& scan);
ServiceShipmentTickResult serviceShipmentExternalCaseTickScan(const QList<ServiceShipmentExternalCase>& cases,
                                                              const QString& scan, const QList<QString>& ticks);

} // namespace tallyra
