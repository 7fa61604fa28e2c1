#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/state/async_data.h"
#include "data/models/campaign/campaign.h"
#include "data/models/product_group/product_group.h"
#include "data/models/store.h"

namespace tallyra {

enum class CampaignSelectionItemTypeENUM { product, productGroup, brand };
enum class CampaignSelectionItemInclusionENUM { include, exclude };

// One row of a campaign's selection list.
struct CampaignSelectionItemModel {
    QString name;
    // The item code; set for included products only.
    std::optional<QString> sku;
    QString uid;
    CampaignSelectionItemTypeENUM type = CampaignSelectionItemTypeENUM::product;
    CampaignSelectionItemInclusionENUM inclusion = CampaignSelectionItemInclusionENUM::include;

    // The item code takes no part.
    bool operator==(const CampaignSelectionItemModel& o) const
    {
        return name == o.name && uid == o.uid && type == o.type && inclusion == o.inclusion;
    }
};

// The open campaign dialog's state: the campaign with the tenant's product groups and stores,
// the ticked rows of its selection, and the outcome of the operation that published it.
struct CampaignOpenState {
    AsyncData<Campaign> campaignData;
    AsyncData<QList<ProductGroup>> productGroupsData;
    AsyncData<QList<Store>> storesData;
    AsyncState<> productCreateSelectionState;
    AsyncState<> productDeleteIncludeSelectionState;
    AsyncState<> campaignDetailsUpdateState;
    AsyncState<> campaignDeleteState;
    // Its subject is the requested CampaignStatusENUM, as an int.
    AsyncState<> campaignUpdateStatusState;
    QList<CampaignSelectionItemModel> selectedCampaignSelectionItems;

    // The same data and ticks with every operation outcome idle: an outcome is carried by one
    // published state only.
    CampaignOpenState next() const;

    // Read only once the campaign is loaded.
    const Campaign& campaign() const { return *campaignData.data; }
    QList<CampaignSelectionItemModel> campaignSelectionItems() const;
    bool hasCampaginSelectionItems() const { return !campaignSelectionItems().isEmpty(); }
    bool canEditCampaignSelectionItems() const { return campaign().status == CampaignStatusENUM::new_; }
    bool canContinue() const;
    bool isAnyCampaignSelectionItemSelected() const { return !selectedCampaignSelectionItems.isEmpty(); }
    bool isCampaignSelectionItemSelected(const CampaignSelectionItemModel& item) const;
    bool isAllCampaignSelectionItemsSelected() const;

    QList<QString> includedProductUids() const;
    QList<QString> excludedProductUids() const;
    QList<QString> includedBrandUids() const;
    QList<QString> excludedBrandUids() const;
    QList<QString> includedProductGroupUids() const;
    QList<QString> excludedProductGroupUids() const;
    bool isProductUidIncluded(const QString& uid) const { return includedProductUids().contains(uid); }
    bool isProductUidExcluded(const QString& uid) const { return excludedProductUids().contains(uid); }
    bool isBrandUidIncluded(const QString& uid) const { return includedBrandUids().contains(uid); }
    bool isBrandUidExcluded(const QString& uid) const { return excludedBrandUids().contains(uid); }

    bool operator==(const CampaignOpenState&) const = default;
};

} // namespace tallyra
