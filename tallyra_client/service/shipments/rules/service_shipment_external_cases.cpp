/*
 * Turns boxes bound for external workshops into a flat list of cases and maps selections on that
 * list back to boxes. Each case carries a copy of its whole box, so later steps can group by box
 * or look at the box's other items without the original list. Ticks are held as case uids, while
 * trip keys also name the box; two functions convert between them. Scans and ticks are passed on
 * to the general shipment matching with the items chosen here.
 */
#include "service/shipments/rules/service_shipment_external_cases.h"

#include <QSet>

#include "service/shipments/rules/service_shipment_items.h"

namespace tallyra {

QString ServiceShipmentExternalCase::tripKey() const
{
    // The key is split again at its first slash, so it only comes back intact if the box uid holds
    // no slash.
    return shipment.serviceShipmentUid + QLatin1Char('/') + item.serviceOrderUid;
}

std::pair<QString, QString> serviceShipmentExternalCaseTrip(const QString& tripKey)
{
    // A later slash stays in the case uid: "b1/c/2" gives "b1" and "c/2".
    const qsizetype slash = tripKey.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return {tripKey, QString()};
    return {tripKey.left(slash), tripKey.mid(slash + 1)};
}

QList<ServiceShipmentExternalCase> serviceShipmentExternalCases(const QList<ServiceShipment>& shipments)
{
    QList<ServiceShipmentExternalCase> out;
    QSet<QString> seen;
    for (const ServiceShipment& shipment : shipments) {
        if (shipment.receiverExternalWorkshopUid.isEmpty())
            continue;
        for (const ServiceShipmentItem& item : shipment.items) {
            // Only a remaining item marks its case as seen. A case already received in an earlier
            // box can thus still be listed from a later box where it remains.
            if (!serviceShipmentItemIsRemaining(item) || seen.contains(item.serviceOrderUid))
                continue;
            seen.insert(item.serviceOrderUid);
            out.append({item, shipment});
        }
    }
    return out;
}

QList<ServiceShipmentItem> serviceShipmentExternalCaseItems(const QList<ServiceShipmentExternalCase>& cases)
{
    QList<ServiceShipmentItem> out;
    out.reserve(cases.size());
    for (const auto& c : cases)
        out.append(c.item);
    return out;
}

QList<QString> serviceShipmentExternalCaseTicks(const QList<ServiceShipmentExternalCase>& cases,
                                                const QList<QString>& tripKeys)
{
    // A key matches only while its case is listed from that same box. If the case is now listed
    // from another box, the old key yields no tick.
    const QSet<QString> keys(tripKeys.begin(), tripKeys.end());
    QList<QString> out;
    for (const auto& c : cases)
        if (keys.contains(c.tripKey()))
            out.append(c.item.serviceOrderUid);
    return out;
}

QList<QString> serviceShipmentExternalCaseTripKeys(const QList<ServiceShipmentExternalCase>& cases,
                                                   const QList<QString>& serviceOrderUids)
{
    const QSet<QString> uids(serviceOrderUids.begin(), serviceOrderUids.end());
    QList<QString> out;
    for (const auto& c : cases)
        if (uids.contains(c.item.serviceOrderUid))
            out.append(c.tripKey());
    return out;
}

QList<ServiceShipmentActBox> serviceShipmentExternalCaseBoxes(const QList<ServiceShipmentExternalCase>& cases,
                                                              const QList<QString>& ticks)
{
    const QSet<QString> ticked(ticks.begin(), ticks.end());
    QList<ServiceShipmentActBox> out;
    for (const auto& c : cases) {
        if (!ticked.contains(c.item.serviceOrderUid))
            continue;
        // Looking up the box by uid keeps boxes in the order of their first ticked case, even when
        // cases of different boxes alternate.
        auto box = std::find_if(out.begin(), out.end(), [&](const ServiceShipmentActBox& b) {
            return b.shipment.serviceShipmentUid == c.shipment.serviceShipmentUid;
        });
        if (box == out.end()) {
            out.append({c.shipment, {}});
            // The append invalidates iterators and the old one was the end, so the iterator is
            // taken again to point at the new box.
            box = out.end() - 1;
        }
        box->serviceOrderUids.append(c.item.serviceOrderUid);
    }
    return out;
}

namespace {

QList<ServiceShipmentItem> externalCaseBoxItems(const QList<ServiceShipmentExternalCase>& cases)
{
    QList<ServiceShipmentItem> out;
    QSet<QString> seenCases;
    QSet<QString> seenBoxes;
    // Keeps the first copy of each case. Because the listed cases are added before the rest of
    // their boxes, the listed copy wins over one found in another box.
    auto add = [&](const ServiceShipmentItem& item) {
        if (seenCases.contains(item.serviceOrderUid))
            return;
        seenCases.insert(item.serviceOrderUid);
        out.append(item);
    };
    for (const auto& c : cases)
        add(c.item);
    for (const auto& c : cases) {
        // Several cases can carry the same box, so its items are walked only once.
        if (seenBoxes.contains(c.shipment.serviceShipmentUid))
            continue;
        seenBoxes.insert(c.shipment.serviceShipmentUid);
        for (const ServiceShipmentItem& item : c.shipment.items)
            add(item);
    }
    return out;
}

} // namespace

ServiceShipmentScanMatch serviceShipmentExternalCaseMatchScan(const QList<ServiceShipmentExternalCase>& cases,
                                                              const QString& scan)
{
    // The wide pass also sees items that are no longer remaining, so a scan shared by a listed
    // case and a received one can come out as several cases. Any other outcome of this pass is
    // dropped and the listed cases alone decide.
    const ServiceShipmentScanMatch wide = serviceShipmentMatchScan(externalCaseBoxItems(cases), scan);
    if (wide.kind == ServiceShipmentScanMatchENUM::severalCases)
        return wide;
    return serviceShipmentMatchScan(serviceShipmentExternalCaseItems(cases), scan);
}

ServiceShipmentTickResult serviceShipmentExternalCaseTickScan(const QList<ServiceShipmentExternalCase>& cases,
                                                              const QString& scan, const QList<QString>& ticks)
{
    // The match may come from the wide pass, but the items handed over for ticking are the listed
    // cases only.
    return serviceShipmentTickMatch(serviceShipmentExternalCaseItems(cases),
                                    serviceShipmentExternalCaseMatchScan(cases, scan), scan, ticks);
}

} // namespace tallyra
