#pragma once

// What the attachments of a case decide without input or output: which files are pictures, which
// one is shown, and which pictures are in view and so downloaded.

#include <QList>
#include <QSet>
#include <QString>

#include "data/models/service/service_order_records.h"

namespace tallyra {

// The asset carries a file (it has a MIME type).
bool serviceOrderAssetHasFile(const ServiceOrderAsset& asset);
bool serviceOrderAssetIsPdf(const ServiceOrderAsset& asset);

// The wanted uid when listed, else the shown uid when listed, else the first asset's; empty for
// no assets.
QString serviceOrderCaseImageShownAssetUid(const QList<ServiceOrderAsset>& assets, const QString& shownUid,
                                           const QString& wantedUid);

// The pictures at the shown position and its two neighbours, wrapping around the ends.
QSet<QString> serviceOrderCaseImagesInView(const QList<ServiceOrderAsset>& assets, int shownIndex);

// The pictures to hold: those in view in single view; in the grid the shown one and the built tiles.
QSet<QString> serviceOrderCaseImagesToLoad(const QList<ServiceOrderAsset>& assets, const QSet<QString>& gridTilesInView,
                                           bool isGrid, int shownIndex);

// The asset shown after one is removed: the one that followed it, or the one before the last.
QString serviceOrderCaseImageShownAfterRemoval(const QList<ServiceOrderAsset>& assets, const QString& removedUid);

} // namespace tallyra
