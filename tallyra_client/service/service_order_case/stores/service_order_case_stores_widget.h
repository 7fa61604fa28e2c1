#pragma once

// The places of a case as short captioned lines (store, workshop, where the unit is), the button
// that lists its shipments, and the trip row the shipments dialog lists.

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

#include "core/state/async_data.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_order_shipment.h"
#include "data/models/service/service_settings.h"
#include "service/service_order_case/rules/service_order_case_stores.h"

class QLabel;

namespace tallyra {

class GlobalButton;

// Store uid to the shown store name; "" for a store not known.
using ServiceOrderCaseServiceStoreNamer = std::function<QString(const QString& storeUid)>;
ServiceOrderCaseServiceStoreNamer serviceOrderCaseServiceStoreNamer(const QList<ServiceStore>& stores);

class ServiceOrderCaseStoresWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseStoresWidget(ServiceOrder serviceOrder, AsyncData<QList<ServiceStore>> stores,
                                 AsyncData<QList<ServiceOrderShipment>> shipments, std::function<void()> onOpenTrips,
                                 QWidget* parent = nullptr);

    // The lines' texts, top to bottom (caption and value joined by a blank).
    QStringList lineTexts() const;
    GlobalButton* tripsButton() const { return m_trips; }

private:
    QStringList m_lines;
    GlobalButton* m_trips = nullptr;
};

// One trip: the shipment number and its state, the leg, the route, the dates and the tracking
// number.
class ServiceOrderCaseTripWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseTripWidget(const ServiceOrderCaseTrip& trip, const ServiceOrderCaseServiceStoreNamer& namer,
                               bool storesLoading, QWidget* parent = nullptr);

    QStringList lineTexts() const { return m_lines; }
    QString stateText() const { return m_state; }

private:
    QStringList m_lines;
    QString m_state;
};

} // namespace tallyra
