#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"

namespace tallyra {

struct Campaign;
struct CampaignCreate;
struct CampaignListResponse;
struct CampaignSearch;
struct CampaignSetSelectionRequest;
struct CampaignUpdate;

// The tenant's campaigns and their product selections.
class CampaignRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    QCoro::Task<CampaignListResponse> searchForCampaigns(CampaignSearch search, QString tenantUid) const;
    QCoro::Task<Campaign> getCampaign(QString campaignUid, QString tenantUid) const;
    QCoro::Task<Campaign> createCampaign(CampaignCreate create, QString tenantUid) const;
    QCoro::Task<Campaign> updateCampaign(QString campaignUid, QString tenantUid, CampaignUpdate update) const;
    QCoro::Task<void> deleteCampaign(QString campaignUid, QString tenantUid) const;
    QCoro::Task<Campaign> setSelectionsOnCampaign(QString campaignUid, CampaignSetSelectionRequest request,
                                                  QString tenantUid) const;
};

} // namespace tallyra
