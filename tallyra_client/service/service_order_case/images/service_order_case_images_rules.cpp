/*
 * Decides which attachment of a case is shown and which pictures are worth holding, working only
 * from the list and positions passed in. No state is kept between calls. The load rule hands
 * single view to the in-view rule and filters the grid itself; both let only image assets through.
 */
#include "service/service_order_case/images/service_order_case_images_rules.h"

#include <algorithm>

namespace tallyra {

bool serviceOrderAssetHasFile(const ServiceOrderAsset& asset) { return !asset.mimeType.isEmpty(); }

bool serviceOrderAssetIsPdf(const ServiceOrderAsset& asset) { return asset.mimeType == u"application/pdf"; }

namespace {

bool assetListed(const QList<ServiceOrderAsset>& assets, const QString& uid)
{
    for (const ServiceOrderAsset& a : assets)
        if (a.assetUid == uid)
            return true;
    return false;
}

} // namespace

QString serviceOrderCaseImageShownAssetUid(const QList<ServiceOrderAsset>& assets, const QString& shownUid,
                                           const QString& wantedUid)
{
    if (!wantedUid.isEmpty() && assetListed(assets, wantedUid))
        return wantedUid;
    if (!shownUid.isEmpty() && assetListed(assets, shownUid))
        return shownUid;
    return assets.isEmpty() ? QString() : assets.first().assetUid;
}

QSet<QString> serviceOrderCaseImagesInView(const QList<ServiceOrderAsset>& assets, int shownIndex)
{
    QSet<QString> out;
    const int count = int(assets.size());
    if (count == 0)
        return out;
    const QList<int> offsets = count == 1 ? QList<int>{0} : QList<int>{0, -1, 1};
    for (int offset : offsets) {
        // The % operator keeps a negative sign, so count is added before the second modulo: with 5
        // assets at index 0, offset -1 gives -1, then 4, the last asset. With 2 assets both
        // neighbours are the same one, and the set keeps it once.
        const int at = (((shownIndex + offset) % count) + count) % count;
        if (serviceOrderAssetIsImage(assets.at(at)))
            out.insert(assets.at(at).assetUid);
    }
    return out;
}

QSet<QString> serviceOrderCaseImagesToLoad(const QList<ServiceOrderAsset>& assets, const QSet<QString>& gridTilesInView,
                                           bool isGrid, int shownIndex)
{
    if (!isGrid)
        return serviceOrderCaseImagesInView(assets, shownIndex);
    QSet<QString> out;
    for (int i = 0; i < assets.size(); ++i) {
        const ServiceOrderAsset& a = assets.at(i);
        if (serviceOrderAssetIsImage(a) && (i == shownIndex || gridTilesInView.contains(a.assetUid)))
            out.insert(a.assetUid);
    }
    return out;
}

QString serviceOrderCaseImageShownAfterRemoval(const QList<ServiceOrderAsset>& assets, const QString& removedUid)
{
    int at = -1;
    QList<ServiceOrderAsset> rest;
    for (int i = 0; i < assets.size(); ++i) {
        if (assets.at(i).assetUid == removedUid)
            at = i;
        else
            rest.append(assets.at(i));
    }
    if (rest.isEmpty())
        return {};
    // A uid that is not in the list removes nothing, so the first asset is shown.
    if (at < 0)
        return rest.first().assetUid;
    // After the removal the follower sits at the old position: taking b from a, b, c leaves c at
    // 1. Taking c gives 2, clamped to 1, so b is shown.
    return rest.at(std::clamp(at, 0, int(rest.size()) - 1)).assetUid;
}

} // namespace tallyra
