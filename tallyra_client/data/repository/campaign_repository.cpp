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
    const std::optional<QString> uid = create.campaignUid;
    auto sending = [self = *this, create, tenantUid] {
        return self.sendWrite<Campaign>("createCampaign", &api::CoreApi::createCampaign, create, tenantUid);
    };
    if (!uid)
        return sending();
    // A try that landed under the uid is read back.
    return createUnderUid<Campaign>(sending, [self = *this, uid = *uid, tenantUid] {
        return heldOrNone<Campaign>([self, uid, tenantUid] { return self.getCampaign(uid, tenantUid); });
    });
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
