/*
 * Matches a scanned or typed number against the items of a box and works out which items are
 * ticked afterwards. The scan is normalised, narrowed to the items bearing its number, turned into
 * a match and then into an outcome with a new tick list. Nothing is stored here: the caller passes
 * items and ticks in and keeps the ticks it gets back. A tick is the serviceOrderUid of a
 * remaining item, and the returned lists are rebuilt from the items, so ticks of items that no
 * longer remain drop out.
 */
#include "service/shipments/rules/service_shipment_scan.h"

#include <QSet>

#include "service/shipments/rules/service_shipment_items.h"

namespace tallyra {

namespace {

// The order of the tests decides: an item with both takenBackAt and receivedAt set counts as taken
// back.
ServiceShipmentScanMatch itemMatch(const std::optional<ServiceShipmentItem>& item)
{
    if (!item)
        return {ServiceShipmentScanMatchENUM::notOnShipment, std::nullopt};
    if (item->takenBackAt)
        return {ServiceShipmentScanMatchENUM::takenBack, item};
    if (item->receivedAt)
        return {ServiceShipmentScanMatchENUM::received, item};
    return {ServiceShipmentScanMatchENUM::remaining, item};
}

} // namespace

QString serviceShipmentScanText(const QString& text) { return text.trimmed().toLower(); }

QList<ServiceShipmentItem> serviceShipmentNumberedItems(const QList<ServiceShipmentItem>& items, const QString& scan)
{
    const QString wanted = serviceShipmentScanText(scan);
    QList<ServiceShipmentItem> out;
    // Without this return a blank scan would match the items whose own number is blank.
    if (wanted.isEmpty())
        return out;
    // Both sides go through the same normalising, so a scan of " AB-12 " finds an item numbered
    // "ab-12".
    for (const ServiceShipmentItem& item : items)
        if (serviceShipmentScanText(item.serviceNumber) == wanted)
            out.append(item);
    return out;
}

ServiceShipmentScanMatch serviceShipmentMatchScan(const QList<ServiceShipmentItem>& items, const QString& scan)
{
    const QList<ServiceShipmentItem> numbered = serviceShipmentNumberedItems(items, scan);
    // A number borne by several items is ambiguous as soon as one of them remains, even if the
    // others are received: one received and one remaining give severalCases, without an item.
    if (numbered.size() >= 2) {
        for (const ServiceShipmentItem& item : numbered)
            if (serviceShipmentItemIsRemaining(item))
                return {ServiceShipmentScanMatchENUM::severalCases, std::nullopt};
        // With none remaining there is nothing left to tick, so one item can speak for the number:
        // the first received one, or else the first of all.
        const QList<ServiceShipmentItem> received = serviceShipmentReceivedItems(numbered);
        return itemMatch(received.isEmpty() ? numbered.first() : received.first());
    }
    return itemMatch(numbered.isEmpty() ? std::nullopt : std::optional(numbered.first()));
}

ServiceShipmentTickResult serviceShipmentTickMatch(const QList<ServiceShipmentItem>& items,
                                                   const ServiceShipmentScanMatch& match, const QString& scan,
                                                   const QList<QString>& ticks)
{
    ServiceShipmentTickResult result;
    // A match without an item falls back to the scan, trimmed but with its letter case kept for
    // display.
    result.number = match.item ? match.item->serviceNumber : scan.trimmed();
    result.item = match.item;
    // Outcomes other than ticked keep this list, which is the old ticks without those of items
    // that no longer remain.
    result.ticks = serviceShipmentReconcileTicks(ticks, items);
    switch (match.kind) {
    case ServiceShipmentScanMatchENUM::remaining:
        // Relies on a match of kind remaining carrying its item, as itemMatch builds it.
        if (ticks.contains(match.item->serviceOrderUid)) {
            result.outcome = ServiceShipmentTickOutcomeENUM::alreadyTicked;
        } else {
            result.outcome = ServiceShipmentTickOutcomeENUM::ticked;
            // The state passed is a fixed true, so scanning the same number again reports
            // alreadyTicked and does not untick the item.
            result.ticks = serviceShipmentTicksToggled(items, true, match.item->serviceOrderUid, ticks);
        }
        break;
    case ServiceShipmentScanMatchENUM::received:
        result.outcome = ServiceShipmentTickOutcomeENUM::alreadyReceived;
        break;
    case ServiceShipmentScanMatchENUM::takenBack:
        result.outcome = ServiceShipmentTickOutcomeENUM::takenBack;
        break;
    case ServiceShipmentScanMatchENUM::notOnShipment:
        result.outcome = ServiceShipmentTickOutcomeENUM::notOnShipment;
        break;
    case ServiceShipmentScanMatchENUM::severalCases:
        result.outcome = ServiceShipmentTickOutcomeENUM::severalCases;
        break;
    }
    return result;
}

ServiceShipmentTickResult serviceShipmentTickScan(const QList<ServiceShipmentItem>& items, const QString& scan,
                                                  const QList<QString>& ticks)
{
    return serviceShipmentTickMatch(items, serviceShipmentMatchScan(items, scan), scan, ticks);
}

QList<QString> serviceShipmentReconcileTicks(const QList<QString>& ticks, const QList<ServiceShipmentItem>& items)
{
    // The set serves for lookup while the items give the order. With A and C remaining and B
    // received, the ticks C, B, A become A, C.
    const QSet<QString> ticked(ticks.begin(), ticks.end());
    QList<QString> out;
    for (const ServiceShipmentItem& item : items)
        if (serviceShipmentItemIsRemaining(item) && ticked.contains(item.serviceOrderUid))
            out.append(item.serviceOrderUid);
    return out;
}

QList<QString> serviceShipmentAllTicks(const QList<ServiceShipmentItem>& items)
{
    QList<QString> out;
    for (const ServiceShipmentItem& item : items)
        if (serviceShipmentItemIsRemaining(item))
            out.append(item.serviceOrderUid);
    return out;
}

QList<QString> serviceShipmentTicksToggled(const QList<ServiceShipmentItem>& items, bool ticked,
                                           const QString& serviceOrderUid, const QList<QString>& ticks)
{
    const QSet<QString> held(ticks.begin(), ticks.end());
    QList<QString> out;
    for (const ServiceShipmentItem& item : items) {
        if (!serviceShipmentItemIsRemaining(item))
            continue;
        // The named item takes the state given in `ticked`, which is a target and not a flip; the
        // others keep what they had. A uid that no remaining item has adds nothing.
        const bool keep = item.serviceOrderUid == serviceOrderUid ? ticked : held.contains(item.serviceOrderUid);
        if (keep)
            out.append(item.serviceOrderUid);
    }
    return out;
}

std::optional<bool> serviceShipmentAllTicked(const QList<ServiceShipmentItem>& items, const QList<QString>& ticks)
{
    const QSet<QString> held(ticks.begin(), ticks.end());
    int remaining = 0;
    int ticked = 0;
    for (const ServiceShipmentItem& item : items) {
        if (!serviceShipmentItemIsRemaining(item))
            continue;
        ++remaining;
        if (held.contains(item.serviceOrderUid))
            ++ticked;
    }
    // Tested before the comparison below: with no remaining items both counts are 0, and the box
    // must read as unticked, not as fully ticked. Two of three ticked reach the end and give no
    // value.
    if (ticked == 0)
        return false;
    if (ticked == remaining)
        return true;
    return std::nullopt;
}

} // namespace tallyra
