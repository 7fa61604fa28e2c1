#pragma once

// The places of a case and its trips: the lines of the stores box, the state of each shipment the
// case went in, in which shipments view the user's store opens one, and when the case shows its
// stores at all.

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/service_enums.h"
#include "data/models/service/service_order_shipment.h"

namespace tallyra {

struct ServiceOrder;

enum class ServiceOrderCaseTripStateENUM { notSent, inTransit, received, takenBack };

// One leg of the case: a shipment and its state.
struct ServiceOrderCaseTrip {
    ServiceOrderShipment shipment{};
    ServiceOrderCaseTripStateENUM state = ServiceOrderCaseTripStateENUM::notSent;

    // Not sent without a sent time; else received, taken back or on its way, in that order.
    static ServiceOrderCaseTrip of(const ServiceOrderShipment& shipment);
    QString trackingNumber() const { return shipment.trackingNumber.trimmed(); }
    // The received time of a received trip, the taken-back time of a taken-back one.
    std::optional<api::DateTime> endedAt() const;

    bool operator==(const ServiceOrderCaseTrip&) const = default;
};

QList<ServiceOrderCaseTrip> serviceOrderCaseTrips(const QList<ServiceOrderShipment>& shipments);
// The first trip on its way.
std::optional<ServiceOrderCaseTrip> serviceOrderCaseInTransitTrip(const QList<ServiceOrderCaseTrip>& trips);
// The view in which the user's store would open the trip's shipment; none when it has no box.
std::optional<ServiceShipmentsViewENUM> serviceOrderCaseTripBoxView(const ServiceOrderCaseTrip& trip,
                                                                    const QString& storeUid, bool readOnly);
bool serviceOrderCaseShowsStores(const ServiceOrder& serviceOrder, bool hasTrips, const QString& storeUid,
                                 bool moveOffered);

enum class ServiceOrderCaseStoreRoleENUM { store, workshop, storeAndWorkshop, location };

// One line of the stores box.
struct ServiceOrderCaseStoreLine {
    ServiceOrderCaseStoreRoleENUM role = ServiceOrderCaseStoreRoleENUM::location;
    QString storeUid{};
    QString externalWorkshopName{};

    bool isAtExternalWorkshop() const
    {
        return role == ServiceOrderCaseStoreRoleENUM::location && !externalWorkshopName.isEmpty();
    }
    bool isInTransit() const
    {
        return role == ServiceOrderCaseStoreRoleENUM::location && storeUid.isEmpty() && !isAtExternalWorkshop();
    }

    bool operator==(const ServiceOrderCaseStoreLine&) const = default;
};

// One store line, or a store and a workshop line; then the location line.
QList<ServiceOrderCaseStoreLine> serviceOrderCaseStoreLines(const ServiceOrder& serviceOrder);
// "Shipments (3)".
QString serviceOrderCaseTripsLabel(int count);

} // namespace tallyra
