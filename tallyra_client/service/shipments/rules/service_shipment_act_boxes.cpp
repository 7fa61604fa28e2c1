/*
 * Picks out the cases of each box that take part in an act and sorts received ones into finished
 * cases, external returns and plain legs, each case landing in exactly one group.
 */
#include "service/shipments/rules/service_shipment_act_boxes.h"

#include "service/shipments/rules/service_shipment_act_statuses.h"

namespace tallyra {

QList<ServiceShipmentItem> ServiceShipmentActBox::items() const
{
    QList<ServiceShipmentItem> out;
    // Walking the shipment keeps box order, and a uid that matches no item is ignored.
    for (const ServiceShipmentItem& item : shipment.items)
        if (serviceOrderUids.contains(item.serviceOrderUid))
            out.append(item);
    return out;
}

ServiceShipmentReceiveArrivals
serviceShipmentReceiveArrivals(const QList<ServiceShipmentActBox>& boxes,
                               const std::optional<QString>& receivedFromExternalWorkshopStatusUid,
                               const QList<ServiceStatus>& statuses)
{
    ServiceShipmentReceiveArrivals arrivals;
    for (const ServiceShipmentActBox& box : boxes) {
        const bool external = !box.shipment.receiverExternalWorkshopUid.isEmpty();
        for (const ServiceShipmentItem& item : box.items()) {
            // The order decides: a finished case counts as finished even in an external box.
            // Without a return status, external returns fall through to their leg.
            if (serviceShipmentCaseIsFinished(item, statuses))
                arrivals.finishedCases.append(item);
            else if (receivedFromExternalWorkshopStatusUid && external && item.leg == ServiceShipmentLegENUM::toStore)
                ++arrivals.returnCaseCount;
            else
                arrivals.legs.append(item.leg);
        }
    }
    return arrivals;
}

} // namespace tallyra
