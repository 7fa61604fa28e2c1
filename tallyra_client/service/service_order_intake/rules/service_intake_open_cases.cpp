/*
 * Chooses the serial numbers worth checking and finds the service orders still open that carry a
 * given one. The first function cleans and thins out the candidates; the second compares folded
 * serials against those an order holds in its form answers and its items. Both work only on the
 * lists passed in and keep no state between calls.
 */
#include "service/service_order_intake/rules/service_intake_open_cases.h"

#include <QSet>
#include <algorithm>

#include "core/enums/service_enums.h"
#include "data/models/service/service_form.h"
#include "data/models/service/service_order_item.h"
#include "service/service_order_intake/rules/sale_lookup/service_intake_lookup_roads.h"
#include "service/service_order_intake/rules/service_intake_units.h"

namespace tallyra {

namespace {

// The serials a service order carries, blanks left out.
QList<QString> openCasesSerialsOf(const ServiceOrder& order)
{
    QList<QString> out;
    for (const ServiceOrderFormValue& v : order.formValues)
        if (v.systemKind == ServiceFormFieldSystemKindENUM::serialNumber
            || v.systemKind == ServiceFormFieldSystemKindENUM::imei)
            out.append(v.value);
    for (const ServiceOrderItem& item : order.items) {
        out.append(item.serialNumber);
        out.append(item.removedSerialNumber);
    }
    out.removeIf([](const QString& s) { return s.isEmpty(); });
    return out;
}

} // namespace

QList<QString> serviceIntakeSerialsToCheck(const QString& typedLookupText, const QList<QString>& otherSerials)
{
    QList<QString> candidates;
    // The typed text goes first so that its spelling wins over a later duplicate: "Ab12" followed
    // by "AB12" leaves only "Ab12".
    if (serviceIntakeLookupRoads(typedLookupText).contains(ServiceIntakeLookupRoadENUM::serial))
        candidates.append(typedLookupText);
    candidates.append(otherSerials);
    QList<QString> out;
    QSet<QString> seen;
    for (const QString& candidate : candidates) {
        const QString trimmed = candidate.trimmed();
        // Measured after trimming, so " 123 " counts as 3 characters and is dropped.
        if (trimmed.size() < 4)
            continue;
        const QString folded = trimmed.toLower();
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        out.append(trimmed);
    }
    return out;
}

QList<ServiceOrder> serviceIntakeOpenCasesForSerial(const QString& serial, const QList<ServiceOrder>& serviceOrders)
{
    const QString folded = serviceIntakeFoldSerial(serial);
    // Without this stop, a blank search would match any order holding a value that also folds to
    // nothing.
    if (folded.isEmpty())
        return {};
    QList<ServiceOrder> out;
    for (const ServiceOrder& order : serviceOrders) {
        // Only these two states close a case; an order in any other state is still searched. An
        // order with several matching serials is returned once.
        if (order.serviceState == ServiceStateENUM::complete || order.serviceState == ServiceStateENUM::cancelled)
            continue;
        const QList<QString> serials = openCasesSerialsOf(order);
        if (std::any_of(serials.begin(), serials.end(),
                        [&](const QString& s) { return serviceIntakeFoldSerial(s) == folded; }))
            out.append(order);
    }
    return out;
}

} // namespace tallyra
