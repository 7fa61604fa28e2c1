#pragma once

// The ways into sending and receiving boxes, for the box view, its actions and the external cases.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/root/app_root.h"
#include "data/models/service/service_shipment.h"
#include "service/shipments/rules/service_shipment_act_boxes.h"
#include "service/shipments/rules/service_shipment_act_outcome.h"

class QWidget;

namespace tallyra {

class ServiceRepository;
class ServiceShipmentCubit;
class TemplateRepository;

// The repositories an act reads and writes through; the app registers them, a test its own.
// None once the run's are gone (then no act opens). The user and the tenant's language are the
// signed-in ones of the run.
struct ServiceShipmentActRepositories {
    std::function<std::optional<ServiceRepository>()> service;
    std::function<std::optional<TemplateRepository>()> templates;
};

// Opens the dialog to send the box.
QCoro::Task<ServiceShipmentActEnd> onSendServiceShipment(QWidget* context, ServiceShipment shipment);
// Opens the dialog to receive these cases of the box, then the receive result when there is
// more to say and the opener is still shown.
QCoro::Task<ServiceShipmentActEnd> onReceiveServiceShipment(QWidget* context, QList<QString> serviceOrderUids,
                                                            ServiceShipment shipment);
// The box view's Receive: the box's ticks, when it is loaded and any are ticked; afterwards the
// box takes the returned box or is read again.
QCoro::Task<void> onReceiveServiceShipmentBox(QWidget* context, std::shared_ptr<ServiceShipmentCubit> box);
// Receiving across boxes (the cases at external workshops), with a note per case uid.
QCoro::Task<ServiceShipmentActEnd> onReceiveServiceShipmentCases(QWidget* context, QList<ServiceShipmentActBox> boxes,
                                                                 QMap<QString, QString> notes);
// The confirmation of a box action (taking a case back, deleting a box): true when confirmed.
QCoro::Task<bool> onConfirmServiceShipmentAct(QWidget* context, QString confirmLabel, QStringList lines, QString title,
                                              bool destructive = false);

} // namespace tallyra
