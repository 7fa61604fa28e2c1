/*
 * Gives the user's label for a shipment status, with a box in transit to an external workshop
 * labelled like a case that is already there.
 */
#include "service/shared/service_shipment_status.h"

#include "l10n/app_localizations.h"

namespace tallyra {

bool serviceShipmentReadsAtExternalWorkshop(ServiceShipmentStatusENUM status, bool toExternalWorkshop)
{
    return toExternalWorkshop && status == ServiceShipmentStatusENUM::inTransit;
}

QString serviceShipmentStatusLabel(ServiceShipmentStatusENUM status, bool toExternalWorkshop)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Must come before the switch, whose inTransit case would otherwise give the plain transit
    // label.
    if (serviceShipmentReadsAtExternalWorkshop(status, toExternalWorkshop))
        return l.serviceStateAtExternalWorkshopLabel();
    switch (status) {
    case ServiceShipmentStatusENUM::notSent:
        return l.serviceShipmentStatusNotSentLabel();
    case ServiceShipmentStatusENUM::inTransit:
        return l.serviceShipmentStatusInTransitLabel();
    case ServiceShipmentStatusENUM::received:
        return l.serviceShipmentStatusReceivedLabel();
    case ServiceShipmentStatusENUM::unknown:
        // Leaves the switch for the fallback label, which also covers values outside the enum.
        break;
    }
    return l.unknown();
}

} // namespace tallyra
