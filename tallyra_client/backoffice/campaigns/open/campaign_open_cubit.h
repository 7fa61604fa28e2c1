#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/campaigns/open/campaign_open_state.h"
#include "core/state/cubit.h"
#include "data/repository/campaign_repository.h"
#include "data/repository/product_group_repository.h"
#include "data/repository/store_repository.h"
#include "data/repository/write_ways.h"

namespace tallyra {

struct CampaignProductSelectionRequest;
struct CampaignUpdate;

// The open campaign: loads it with the tenant's product groups and stores, and makes every change
// of the campaign dialog as one call whose answer replaces the campaign. A failure changes
// nothing. The tenant comes from the device at the time of each call.
class CampaignOpenCubit : public Cubit<CampaignOpenState> {
    Q_OBJECT
public:
    // Starts the load at once.
    static std::shared_ptr<CampaignOpenCubit> create(QString campaignUid, CampaignRepository campaigns,
                                                     ProductGroupRepository productGroups, StoreRepository stores);

    const QString& campaignUid() const { return m_campaignUid; }

    QCoro::Task<void> onInit();
    // Absent dates are left out: the backend keeps the stored ones.
    QCoro::Task<void> onCampaignActivated(std::optional<api::DateTime> validFrom, std::optional<api::DateTime> validTo);
    QCoro::Task<void> onCampaignDeactivated();
    QCoro::Task<void> onCampaignClosed();
    QCoro::Task<void> onCampaignDeleted();
    QCoro::Task<void> onCampaignNameUpdated(QString name, QString displayName);
    QCoro::Task<void> onValidDateRangeChanged(api::DateTime validFrom, api::DateTime validTo);
    QCoro::Task<void> onStoreUidsChanged(QList<QString> storeUids);
    void onCampaignUpdated(const Campaign& campaign);
    // Products and brands are added as given; product groups are the side's new set.
    QCoro::Task<void> onAddItemsToCampaignSelection(CampaignSelectionItemInclusionENUM inclusion,
                                                    CampaignSelectionItemTypeENUM type, QList<QString> uids);
    QCoro::Task<void> onDeleteSelectedItemsFromSelection();
    // Removes the item from the side its inclusion names, included or excluded.
    QCoro::Task<void> onDeleteItemFromIncludedSelection(CampaignSelectionItemModel item);
    void onSelectionItemSelectionToggled(const CampaignSelectionItemModel& item);
    void onSelectionItemSelectionAllToggled();

    CampaignOpenCubit(QString campaignUid, CampaignRepository campaigns, ProductGroupRepository productGroups,
                      StoreRepository stores);

private:
    QCoro::Task<void> onCampaignStatusUpdated(CampaignStatusENUM status,
                                              std::optional<api::DateTime> validFromDate = {},
                                              std::optional<api::DateTime> validToDate = {});
    QCoro::Task<void> onCampaignDetailsUpdated(CampaignUpdate update);
    // Each answers whether the request succeeded.
    QCoro::Task<bool> updateSelectionCreate(std::optional<CampaignProductSelectionRequest> include,
                                            std::optional<CampaignProductSelectionRequest> exclude);
    QCoro::Task<bool> updateSelectionDelete(std::optional<CampaignProductSelectionRequest> include,
                                            std::optional<CampaignProductSelectionRequest> exclude);
    // Sends the selections' change with its progress in `progress`; a removal clears the ticked items.
    QCoro::Task<bool> setSelections(CampaignSetSelectionRequest request, AsyncState<> CampaignOpenState::*progress);

    // After a change whose answer was lost and which the read after it did not show yet: the
    // campaign is read until it changed, and shown.
    void lookForLandingChange(Campaign before);

    QString m_campaignUid;
    CampaignRepository m_campaigns;
    ProductGroupRepository m_productGroups;
    StoreRepository m_stores;
    LandingLook m_landingLook;
    // A delete whose answer was lost, while the campaign is still read.
    LandingLook m_deleteLook;
};

} // namespace tallyra
