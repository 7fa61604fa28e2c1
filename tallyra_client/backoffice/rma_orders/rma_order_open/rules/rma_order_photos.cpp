/*
 * Collects the photos of the service cases that the lines of a return came from, grouped by case.
 * The distinct case uids are taken from the lines, their cases are read together, and the results
 * are keyed by uid before the groups are built in line order.
 */
#include "backoffice/rma_orders/rma_order_open/rules/rma_order_photos.h"

#include <QSet>
#include <vector>

#include "core/state/wait_for_all.h"

namespace tallyra {

// Keeps the order of first appearance and skips lines without a case, so each case is read once.
QList<QString> rmaOrderLinkedServiceOrderUids(const QList<RMAOrderItem>& lines)
{
    QList<QString> uids;
    for (const RMAOrderItem& line : lines)
        if (!line.serviceOrderUid.isEmpty() && !uids.contains(line.serviceOrderUid))
            uids.append(line.serviceOrderUid);
    return uids;
}

// A case is titled with the first line that refers to it, and an image is offered once across all
// groups. With lines A and B from case 1 and C from case 2, the groups are A and C; C is dropped
// if case 1 already offered all its images.
QList<RMAOrderPhotoGroup> rmaOrderPhotoGroups(const QList<RMAOrderItem>& lines,
                                              const QHash<QString, ServiceOrder>& casesByUid)
{
    QList<RMAOrderPhotoGroup> groups;
    QSet<QString> handledCases;
    QSet<QString> offeredAssets;
    for (const RMAOrderItem& line : lines) {
        const auto found = casesByUid.constFind(line.serviceOrderUid);
        if (line.serviceOrderUid.isEmpty() || found == casesByUid.constEnd()
            || handledCases.contains(line.serviceOrderUid))
            continue;
        handledCases.insert(line.serviceOrderUid);
        QList<ServiceOrderAsset> photos;
        for (const ServiceOrderAsset& asset : found->assets) {
            if (!serviceOrderAssetIsImage(asset) || offeredAssets.contains(asset.assetUid))
                continue;
            offeredAssets.insert(asset.assetUid);
            photos.append(asset);
        }
        if (!photos.isEmpty())
            groups.append({line.name, found->serviceNumber, std::move(photos)});
    }
    return groups;
}

// The lines are taken by value because they are used again after the await, when a caller's list
// might be gone.
QCoro::Task<QList<RMAOrderPhotoGroup>> readRMAOrderPhotoGroups(QList<RMAOrderItem> lines,
                                                               RMAOrderServiceOrderReader reader)
{
    const QList<QString> uids = rmaOrderLinkedServiceOrderUids(lines);
    if (uids.isEmpty())
        co_return QList<RMAOrderPhotoGroup>{};
    std::vector<QCoro::Task<std::optional<ServiceOrder>>> reads;
    for (const QString& uid : uids)
        reads.push_back(reader(uid));
    auto all = waitForAllOf(std::move(reads));
    QList<TaskOutcome<std::optional<ServiceOrder>>> outcomes = co_await std::move(all);
    QHash<QString, ServiceOrder> cases;
    // Outcomes are matched to uids by position, so both lists must keep the same order. A read
    // that yields no case is left out, and its lines then form no group.
    for (qsizetype i = 0; i < outcomes.size(); ++i)
        if (std::optional<ServiceOrder> serviceOrder = outcomes[i].take())
            cases.insert(uids.at(i), std::move(*serviceOrder));
    co_return rmaOrderPhotoGroups(lines, cases);
}

} // namespace tallyra
