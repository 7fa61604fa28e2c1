#include "tallyra_api/core_api.h"

#include "tallyra_api/core_api/paths.h"
#include "tallyra_api/gen/CampaignCreateRequestSchema.h"
#include "tallyra_api/gen/CampaignListResponse.h"
#include "tallyra_api/gen/CampaignResponseSchema.h"
#include "tallyra_api/gen/CampaignSearchRequestSchema.h"
#include "tallyra_api/gen/CampaignSelectionRequestSchema.h"
#include "tallyra_api/gen/CampaignUpdateRequestSchema.h"
#include "tallyra_api/gen/PriceBatchRequestSchema.h"
#include "tallyra_api/gen/PriceBatchResponseSchema.h"
#include "tallyra_api/gen/PriceCreateSchema.h"
#include "tallyra_api/gen/PriceListResponse.h"
#include "tallyra_api/gen/PriceResponseSchema.h"
#include "tallyra_api/gen/PriceSearchRequest.h"
#include "tallyra_api/gen/PricelistCreateRequestSchema.h"
#include "tallyra_api/gen/PricelistListResponse.h"
#include "tallyra_api/gen/PricelistResponseSchema.h"
#include "tallyra_api/gen/PricelistUpdateRequestSchema.h"
#include "tallyra_api/gen/SortDirectionENUM.h"

namespace tallyra::api {

QCoro::Task<PricelistListResponse> CoreApi::listPricelists(const QString& tenantUid,
                                                           std::optional<QString> pricelistName,
                                                           std::optional<qint64> pageNumber,
                                                           std::optional<qint64> pageSize,
                                                           std::optional<QString> sortBy) const
{
    QueryParams query;
    if (pricelistName && !pricelistName->isEmpty())
        query.add(QStringLiteral("pricelistName"), *pricelistName);
    query.addIfSet(QStringLiteral("pageNumber"), pageNumber).addIfSet(QStringLiteral("pageSize"), pageSize);
    if (sortBy && !sortBy->isEmpty())
        query.add(QStringLiteral("sortBy"), *sortBy);
    return m_frame.sendForRecord<PricelistListResponse>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/pricelists"), query));
}

QCoro::Task<PricelistResponseSchema> CoreApi::getPricelist(const QString& tenantUid, const QString& pricelistUid) const
{
    return m_frame.sendForRecord<PricelistResponseSchema>(ApiRequest::get(paths::pricelist(tenantUid, pricelistUid)));
}

QCoro::Task<PricelistResponseSchema> CoreApi::createPricelist(const QString& tenantUid,
                                                              const PricelistCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<PricelistResponseSchema>(
        ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/pricelists"), body.toJson()));
}

QCoro::Task<PricelistResponseSchema> CoreApi::updatePricelist(const QString& tenantUid, const QString& pricelistUid,
                                                              const PricelistUpdateRequestSchema& body) const
{
    return m_frame.sendForRecord<PricelistResponseSchema>(
        ApiRequest::put(paths::pricelist(tenantUid, pricelistUid), body.toJson()));
}

QCoro::Task<void> CoreApi::deletePricelist(const QString& tenantUid, const QString& pricelistUid) const
{
    // The default headers: no "Content-type".
    ApiRequest request = ApiRequest::del(paths::pricelist(tenantUid, pricelistUid));
    request.headers = defaultHeaders(m_frame.config().getUserAgent());
    return m_frame.sendForNone(std::move(request));
}

QCoro::Task<PriceListResponse> CoreApi::listPrice(const QString& tenantUid, const QString& pricelistUid) const
{
    QueryParams query;
    query.add(QStringLiteral("pageSize"), qint64(9999));
    return m_frame.sendForRecord<PriceListResponse>(
        ApiRequest::get(paths::pricelist(tenantUid, pricelistUid) + QStringLiteral("/prices"), query));
}

QCoro::Task<PriceListResponse> CoreApi::searchForPrices(const QString& tenantUid, const QString& pricelistUid,
                                                        const PriceSearchRequest& body, qint64 pageNumber,
                                                        SortDirectionENUM sortDirection, std::optional<QString> sortBy,
                                                        HttpRequestAbortContext abort) const
{
    ApiRequest request =
        ApiRequest::post(paths::pricelist(tenantUid, pricelistUid) + QStringLiteral("/prices/search"), body.toJson());
    request.query.add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), qint64(30))
        .addIfSet(QStringLiteral("sortBy"), sortBy)
        .addEnum(QStringLiteral("sortDirection"), sortDirection);
    request.abort = std::move(abort);
    return m_frame.sendForRecord<PriceListResponse>(std::move(request));
}

QCoro::Task<PriceResponseSchema> CoreApi::createPrice(const QString& tenantUid, const QString& pricelistUid,
                                                      const PriceCreateSchema& body) const
{
    return m_frame.sendForRecord<PriceResponseSchema>(
        ApiRequest::post(paths::pricelist(tenantUid, pricelistUid) + QStringLiteral("/prices"), body.toJson()));
}

QCoro::Task<PriceBatchResponseSchema> CoreApi::batchCreatePrices(const QString& tenantUid, const QString& pricelistUid,
                                                                 const PriceBatchRequestSchema& body) const
{
    return m_frame.sendForRecord<PriceBatchResponseSchema>(
        ApiRequest::post(paths::pricelist(tenantUid, pricelistUid) + QStringLiteral("/prices/batch"), body.toJson()));
}

QCoro::Task<CampaignListResponse> CoreApi::searchForCampaigns(const QString& tenantUid,
                                                              const CampaignSearchRequestSchema& body) const
{
    return m_frame.sendForRecord<CampaignListResponse>(
        ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/campaigns/search"), body.toJson()));
}

QCoro::Task<CampaignResponseSchema> CoreApi::getCampaign(const QString& tenantUid, const QString& campaignUid) const
{
    return m_frame.sendForRecord<CampaignResponseSchema>(ApiRequest::get(paths::campaign(tenantUid, campaignUid)));
}

QCoro::Task<CampaignResponseSchema> CoreApi::createCampaign(const QString& tenantUid,
                                                            const CampaignCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<CampaignResponseSchema>(
        ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/campaigns"), body.toJson()));
}

QCoro::Task<CampaignResponseSchema> CoreApi::updateCampaign(const QString& tenantUid, const QString& campaignUid,
                                                            const CampaignUpdateRequestSchema& body) const
{
    return m_frame.sendForRecord<CampaignResponseSchema>(
        ApiRequest::put(paths::campaign(tenantUid, campaignUid), body.toJson()));
}

QCoro::Task<void> CoreApi::deleteCampaign(const QString& tenantUid, const QString& campaignUid) const
{
    return m_frame.sendForNone(ApiRequest::del(paths::campaign(tenantUid, campaignUid)));
}

QCoro::Task<CampaignResponseSchema> CoreApi::setSelectionsOnCampaign(const QString& tenantUid,
                                                                     const QString& campaignUid,
                                                                     const CampaignSelectionRequestSchema& body) const
{
    return m_frame.sendForRecord<CampaignResponseSchema>(
        ApiRequest::post(paths::campaign(tenantUid, campaignUid) + QStringLiteral("/selections"), body.toJson()));
}

} // namespace tallyra::api
