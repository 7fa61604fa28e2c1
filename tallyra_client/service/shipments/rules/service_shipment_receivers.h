#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/enums/service_enums.h"
#include "data/models/service/service_settings.h"
#include "data/models/service/service_shipment.h"

namespace tallyra {

// A store or workshop that a box is sent to.
struct ServiceShipmentReceiver {
    ServiceShipmentReceiverKindENUM kind = ServiceShipmentReceiverKindENUM::store;
    QString uid;

    bool operator==(const ServiceShipmentReceiver&) const = default;
};

// The stores a box may go to: all but `excludedStoreUid`, active or the kept one, sorted by name
// without the tenant prefix, ties by uid.
QList<ServiceStore> serviceShipmentReceivers(const QList<ServiceStore>& stores, const QString& excludedStoreUid,
                                             const QString& keepStoreUid = {});
// The active workshops in their order; a kept workshop that is not among them is added at the end,
// not active, under the kept name.
QList<ServiceExternalWorkshop> serviceShipmentExternalReceivers(const QList<ServiceExternalWorkshop>& workshops,
                                                                const QString& keepExternalWorkshopUid = {},
                                                                const QString& keepExternalWorkshopName = {});
// Both kinds of receiver can be chosen.
bool serviceShipmentOffersReceiverKinds(const QList<ServiceExternalWorkshop>& workshops,
                                        const QList<ServiceStore>& stores);
// The kind of receiver the picker shows.
ServiceShipmentReceiverKindENUM
serviceShipmentShownReceiverKind(std::optional<ServiceShipmentReceiverKindENUM> chosen,
                                 const QList<ServiceExternalWorkshop>& workshops, const QList<ServiceStore>& stores,
                                 std::optional<ServiceShipmentReceiverKindENUM> current = std::nullopt);
// The workshop's name, or the receiving store's name.
QString serviceShipmentReceiverName(const ServiceShipment& shipment,
                                    const std::function<QString(const QString&)>& storeName);
// The box goes to this receiver already.
bool serviceShipmentHasReceiver(const ServiceShipment& shipment, const ServiceShipmentReceiver& receiver);

} // namespace tallyra
