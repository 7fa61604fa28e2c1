#pragma once

// The shipments of a case, one row per trip; a row whose box the user's store has opens that box
// in the shipments page, so the row takes the focus and Enter chooses it.

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/service_enums.h"
#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "service/service_order_case/rules/service_order_case_stores.h"

class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class ServiceOrderCaseCubit;

class ServiceOrderCaseTripsDialog : public QWidget {
    Q_OBJECT
public:
    // 560, or 680 in touch mode.
    static int width();
    // The chosen trip, or none.
    static QCoro::Task<std::optional<ServiceOrderCaseTrip>> open(const QWidget* context,
                                                                 std::shared_ptr<ServiceOrderCaseCubit> cubit);

    ServiceOrderCaseTripsDialog(std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                std::function<void(std::optional<ServiceOrderCaseTrip>)> onChosen,
                                QWidget* parent = nullptr);

    GlobalButton* closeButton() const;
    // The rows that can be opened, in order.
    QList<QWidget*> openableRows() const;
    QList<QWidget*> rows() const { return m_rowWidgets; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    void rebuild();
    void focusRow(const QString& shipmentUid);
    void scrollByHalf(int direction);
    void onRowDown(const QString& uid);
    void onRowUp(const QString& uid);
    void onCloseUp();

    std::shared_ptr<ServiceOrderCaseCubit> m_cubit;
    std::function<void(std::optional<ServiceOrderCaseTrip>)> m_onChosen;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_list = nullptr;
    QPointer<GlobalButton> m_close;
    QList<QString> m_openable;
    QHash<QString, QPointer<QWidget>> m_openableRows;
    QList<QWidget*> m_rowWidgets;
};

// Opens the trips and the chosen shipment in the shipments page, every layer ended first.
QCoro::Task<void> onOpenServiceOrderCaseTrips(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit);

// Opening one shipment in a view of the shipments page; the app registers the page's opener.
struct ServiceShipmentsPageOpeners {
    OpenerSlot<void(QWidget* context, ServiceShipmentsViewENUM view, QString serviceShipmentUid)> openShipment;
};

// The main page switches to the shipments page, which opens that shipment in the view. Nothing
// happens (but a log line) while no shipments page is registered.
void onOpenServiceShipments(QWidget* context, ServiceShipmentsViewENUM view, const QString& serviceShipmentUid);

} // namespace tallyra
