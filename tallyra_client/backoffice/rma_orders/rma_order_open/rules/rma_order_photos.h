#pragma once

// The photos of the service cases that lines of a return come from: grouped by case for the
// choice of photos that go into the return's PDF.

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/purchasing/rma_order.h"
#include "data/models/service/service_order.h"

namespace tallyra {

struct RMAOrderPhotoGroup {
    // The name of the first line linked to the case.
    QString productName;
    QString serviceNumber;
    // The case's pictures not offered in an earlier group.
    QList<ServiceOrderAsset> photos;

    bool operator==(const RMAOrderPhotoGroup&) const = default;
};

// The distinct non-empty case uids of the lines, in the order of their first line.
QList<QString> rmaOrderLinkedServiceOrderUids(const QList<RMAOrderItem>& lines);

// One group per case at its first line, each asset offered once; cases not read are skipped.
QList<RMAOrderPhotoGroup> rmaOrderPhotoGroups(const QList<RMAOrderItem>& lines,
                                              const QHash<QString, ServiceOrder>& casesByUid);

// Reads every linked case at once (none: the case is not shown to the user) and groups their
// photos; a failed read fails the whole call.
using RMAOrderServiceOrderReader = std::function<QCoro::Task<std::optional<ServiceOrder>>(QString serviceOrderUid)>;
QCoro::Task<QList<RMAOrderPhotoGroup>> readRMAOrderPhotoGroups(QList<RMAOrderItem> lines,
                                                               RMAOrderServiceOrderReader reader);

} // namespace tallyra
