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
    return guarded<CampaignListResponse>([coreApi = m_api, search, tenantUid]() -> QCoro::Task<CampaignListResponse> {
        const auto body = search.toTallyraCore();
        auto call = coreApi->searchForCampaigns(tenantUid, body);
        const auto wire = co_await std::move(call);
        co_return CampaignListResponse::fromTallyraCore(wire);
    });
}

QCoro::Task<Campaign> CampaignRepository::getCampaign(QString campaignUid, QString tenantUid) const
{
    return guarded<Campaign>([coreApi = m_api, campaignUid, tenantUid]() -> QCoro::Task<Campaign> {
        auto call = coreApi->getCampaign(tenantUid, campaignUid);
        const auto wire = co_await std::move(call);
        co_return Campaign::fromTallyraCore(wire);
    });
}

QCoro::Task<Campaign> CampaignRepository::createCampaign(CampaignCreate create, QString tenantUid) const
{
    return guarded<Campaign>([coreApi = m_api, create, tenantUid]() -> QCoro::Task<Campaign> {
        const auto body = create.toTallyraCore();
        auto call = coreApi->createCampaign(tenantUid, body);
        const auto wire = co_await std::move(call);
        co_return Campaign::fromTallyraCore(wire);
    });
}

QCoro::Task<Campaign> CampaignRepository::updateCampaign(QString campaignUid, QString tenantUid,
                                                         CampaignUpdate update) const
{
    return guarded<Campaign>([coreApi = m_api, campaignUid, tenantUid, update]() -> QCoro::Task<Campaign> {
        const auto body = update.toTallyraCore();
        auto call = coreApi->updateCampaign(tenantUid, campaignUid, body);
        const auto wire = co_await std::move(call);
        co_return Campaign::fromTallyraCore(wire);
    });
}

QCoro::Task<void> CampaignRepository::deleteCampaign(QString campaignUid, QString tenantUid) const
{
    return guarded<void>([coreApi = m_api, campaignUid, tenantUid]() -> QCoro::Task<void> {
        auto call = coreApi->deleteCampaign(tenantUid, campaignUid);
        co_await std::move(call);
    });
}

QCoro::Task<Campaign> CampaignRepository::setSelectionsOnCampaign(QString campaignUid,
                                                                  CampaignSetSelectionRequest request,
                                                                  QString tenantUid) const
{
    return guarded<Campaign>([coreApi = m_api, campaignUid, request, tenantUid]() -> QCoro::Task<Campaign> {
        const auto body = request.toTallyraCore();
        auto call = coreApi->setSelectionsOnCampaign(tenantUid, campaignUid, body);
        const auto wire = co_await std::move(call);
        co_return Campaign::fromTallyraCore(wire);
    });
}

} // namespace tallyra
