#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/service/service_shipment.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"

namespace tallyra {

class GlobalTextFieldWidget;
class ServiceShipmentCubit;

// What the actions of an open box work with.
struct ServiceShipmentBoxContext {
    std::shared_ptr<ServiceShipmentCubit> cubit;
    ServiceRepository repository;
    TallyraUser user;
};

// The packing list's viewer: the screen's width less 48, at most 760.
int serviceShipmentPackingListWidth(int screenWidth);

// A small dialog for the box's tracking number; a scanner's Enter does not submit it.
class ServiceShipmentTrackingNumberDialog : public QWidget {
    Q_OBJECT
public:
    // The new tracking number (empty clears it), or none when nothing is to be written.
    static QCoro::Task<std::optional<QString>> open(QWidget* context, QString trackingNumber);

    ServiceShipmentTrackingNumberDialog(QString trackingNumber, std::function<void(std::optional<QString>)> onDone,
                                        QWidget* parent = nullptr);
    void submit();
    GlobalTextFieldWidget* field() const { return m_field; }

private:
    QString m_current;
    std::function<void(std::optional<QString>)> m_onDone;
    GlobalTextFieldWidget* m_field = nullptr;
};

QCoro::Task<void> onEditServiceShipmentTrackingNumber(QWidget* context, ServiceShipmentBoxContext box,
                                                      ServiceShipment shipment);
QCoro::Task<void> onEditServiceShipmentNote(QWidget* context, ServiceShipmentBoxContext box, ServiceShipment shipment);
QCoro::Task<void> onDeleteServiceShipment(QWidget* context, ServiceShipmentBoxContext box, ServiceShipment shipment);
QCoro::Task<void> onTakeBackServiceShipmentItem(QWidget* context, ServiceShipmentBoxContext box,
                                                ServiceShipmentItem item);
QCoro::Task<void> onSetServiceShipmentCaseReady(QWidget* context, ServiceShipmentBoxContext box,
                                                ServiceShipmentItem item, QString arrivalStatusUid);
// Reads the box's packing list under the app-wide loading overlay, hidden whenever the read ends,
// and shows it.
QCoro::Task<void> onOpenServiceShipmentPackingList(QWidget* context, ServiceShipmentBoxContext box,
                                                   ServiceShipment shipment);
QCoro::Task<void> onOpenServiceShipmentCase(QWidget* context, ServiceShipmentBoxContext box, ServiceShipmentItem item);
QCoro::Task<void> onSendServiceShipmentBox(QWidget* context, ServiceShipmentBoxContext box);

} // namespace tallyra
