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

CampaignRepository::CampaignRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

QCoro::Task<CampaignListResponse> CampaignRepository::searchForCampaigns(CampaignSearch search, QString tenantUid) const
{
    return guardedConvertedBody<CampaignListResponse>(search, [coreApi = m_api, tenantUid](const auto& body) {
        return coreApi->searchForCampaigns(tenantUid, body);
    });
}

QCoro::Task<Campaign> CampaignRepository::getCampaign(QString campaignUid, QString tenantUid) const
{
    return guardedConverted<Campaign>(
        [coreApi = m_api, campaignUid, tenantUid] { return coreApi->getCampaign(tenantUid, campaignUid); });
}

QCoro::Task<Campaign> CampaignRepository::createCampaign(CampaignCreate create, QString tenantUid) const
{
    return guardedConvertedBody<Campaign>(
        create, [coreApi = m_api, tenantUid](const auto& body) { return coreApi->createCampaign(tenantUid, body); });
}

QCoro::Task<Campaign> CampaignRepository::updateCampaign(QString campaignUid, QString tenantUid,
                                                         CampaignUpdate update) const
{
    return guardedConvertedBody<Campaign>(update, [coreApi = m_api, campaignUid, tenantUid](const auto& body) {
        return coreApi->updateCampaign(tenantUid, campaignUid, body);
    });
}

QCoro::Task<void> CampaignRepository::deleteCampaign(QString campaignUid, QString tenantUid) const
{
    return guardedConverted<void>(
        [coreApi = m_api, campaignUid, tenantUid] { return coreApi->deleteCampaign(tenantUid, campaignUid); });
}

QCoro::Task<Campaign> CampaignRepository::setSelectionsOnCampaign(QString campaignUid,
                                                                  CampaignSetSelectionRequest request,
                                                                  QString tenantUid) const
{
    return guardedConvertedBody<Campaign>(request, [coreApi = m_api, campaignUid, tenantUid](const auto& body) {
        return coreApi->setSelectionsOnCampaign(tenantUid, campaignUid, body);
    });
}

} // namespace tallyra
