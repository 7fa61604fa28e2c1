/*
 * Builds the lists of receivers a box can be addressed to and answers questions about the receiver
 * it has. Both lists offer active entries and can also keep one named entry that is no longer
 * active, so a current choice does not vanish. In a shipment, a filled receiverExternalWorkshopUid
 * decides that the receiver is an external workshop; the store uid counts only when it is empty.
 */
#include "service/shipments/rules/service_shipment_receivers.h"

#include <algorithm>

#include "core/extensions/string_extensions.h"
#include "data/device/device_context_helpers.h"

namespace tallyra {

QList<ServiceStore> serviceShipmentReceivers(const QList<ServiceStore>& stores, const QString& excludedStoreUid,
                                             const QString& keepStoreUid)
{
    QList<ServiceStore> out;
    for (const ServiceStore& store : stores) {
        // Comes before the keep test, so a store that is both excluded and to be kept is left out.
        if (store.storeUid == excludedStoreUid)
            continue;
        // The empty check stops an unset keep uid from letting in an inactive store whose own uid
        // is empty.
        if (store.isActive || (!keepStoreUid.isEmpty() && store.storeUid == keepStoreUid))
            out.append(store);
    }
    // Stores are compared by their formatted names, with the uid deciding between equal ones, so
    // the order does not depend on that of the input.
    std::stable_sort(out.begin(), out.end(), [](const ServiceStore& a, const ServiceStore& b) {
        const int byName = StringX::compareAsName(formatStoreName(a.name), formatStoreName(b.name));
        return byName != 0 ? byName < 0 : a.storeUid < b.storeUid;
    });
    return out;
}

QList<ServiceExternalWorkshop> serviceShipmentExternalReceivers(const QList<ServiceExternalWorkshop>& workshops,
                                                                const QString& keepExternalWorkshopUid,
                                                                const QString& keepExternalWorkshopName)
{
    QList<ServiceExternalWorkshop> out;
    bool kept = false;
    for (const ServiceExternalWorkshop& workshop : workshops) {
        if (!workshop.active)
            continue;
        out.append(workshop);
        // Only active workshops get this far. One that is listed but inactive therefore counts as
        // not kept, just like one missing from the list.
        kept = kept || workshop.externalWorkshopUid == keepExternalWorkshopUid;
    }
    // The entry is made from the uid and name passed in and goes last, after the active workshops
    // in their given order.
    if (!keepExternalWorkshopUid.isEmpty() && !kept)
        out.append(ServiceExternalWorkshop::inactive(keepExternalWorkshopUid, keepExternalWorkshopName));
    return out;
}

bool serviceShipmentOffersReceiverKinds(const QList<ServiceExternalWorkshop>& workshops,
                                        const QList<ServiceStore>& stores)
{
    return !workshops.isEmpty() && !stores.isEmpty();
}

ServiceShipmentReceiverKindENUM serviceShipmentShownReceiverKind(std::optional<ServiceShipmentReceiverKindENUM> chosen,
                                                                 const QList<ServiceExternalWorkshop>& workshops,
                                                                 const QList<ServiceStore>& stores,
                                                                 std::optional<ServiceShipmentReceiverKindENUM> current)
{
    // The user's choice counts only while both kinds are on offer. Without one the current kind is
    // used, then store: nothing chosen and a current externalWorkshop gives externalWorkshop.
    if (serviceShipmentOffersReceiverKinds(workshops, stores))
        return chosen.value_or(current.value_or(ServiceShipmentReceiverKindENUM::store));
    // With just one list filled, its kind wins over any choice. Two empty lists fall back to
    // store.
    if (!stores.isEmpty() || workshops.isEmpty())
        return ServiceShipmentReceiverKindENUM::store;
    return ServiceShipmentReceiverKindENUM::externalWorkshop;
}

QString serviceShipmentReceiverName(const ServiceShipment& shipment,
                                    const std::function<QString(const QString&)>& storeName)
{
    // The workshop's name is read from the shipment itself, so the lookup function is called only
    // for a store.
    if (!shipment.receiverExternalWorkshopUid.isEmpty())
        return shipment.receiverExternalWorkshopName;
    return storeName(shipment.receiverStoreUid);
}

bool serviceShipmentHasReceiver(const ServiceShipment& shipment, const ServiceShipmentReceiver& receiver)
{
    if (receiver.kind == ServiceShipmentReceiverKindENUM::externalWorkshop)
        return shipment.receiverExternalWorkshopUid == receiver.uid;
    // Without this test, a box for an external workshop could match a store through its
    // receiverStoreUid, for example when both uids are empty.
    if (!shipment.receiverExternalWorkshopUid.isEmpty())
        return false;
    return shipment.receiverStoreUid == receiver.uid;
}

} // namespace tallyra
