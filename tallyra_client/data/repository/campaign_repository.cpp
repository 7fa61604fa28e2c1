#include "data/repository/campaign_repository.h"

#include "data/models/campaign/campaign.h"
#include "data/models/campaign/campaign_requests.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/CampaignCreateRequestSchema.h"
#include "tallyra_api/gen/CampaignListResponse.h"
#include "tallyra_api/gen/CampaignSearchRequestSchema.h"
#include "tallyra_api/gen/CampaignSelectionRequestSchema.h"
#include "tallyra_api/gen/CampaignUpdateRequestSchema.h"

namespace tallyra {

QCoro::Task<CampaignListResponse> CampaignRepository::searchForCampaigns(CampaignSearch search, QString tenantUid) const
{
    return sendApi<CampaignListResponse>(&api::CoreApi::searchForCampaigns, search, tenantUid);
}

QCoro::Task<Campaign> CampaignRepository::getCampaign(QString campaignUid, QString tenantUid) const
{
    return callApi<Campaign>(&api::CoreApi::getCampaign, tenantUid, campaignUid);
}

QCoro::Task<Campaign> CampaignRepository::createCampaign(CampaignCreate create, QString tenantUid) const
{
    return sendWrite<Campaign>("createCampaign", &api::CoreApi::createCampaign, create, tenantUid);
}

QCoro::Task<Campaign> CampaignRepository::updateCampaign(QString campaignUid, QString tenantUid,
                                                         CampaignUpdate update) const
{
    return sendWrite<Campaign>("updateCampaign", &api::CoreApi::updateCampaign, update, tenantUid, campaignUid);
}

QCoro::Task<void> CampaignRepository::deleteCampaign(QString campaignUid, QString tenantUid) const
{
    return writeApi<void>("deleteCampaign", &api::CoreApi::deleteCampaign, tenantUid, campaignUid);
}

QCoro::Task<Campaign> CampaignRepository::setSelectionsOnCampaign(QString campaignUid,
                                                                  CampaignSetSelectionRequest request,
                                                                  QString tenantUid) const
{
    return sendWrite<Campaign>("setSelectionsOnCampaign", &api::CoreApi::setSelectionsOnCampaign, request, tenantUid,
                               campaignUid);
}

} // namespace tallyra
