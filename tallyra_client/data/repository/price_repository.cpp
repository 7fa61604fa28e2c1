#include "data/repository/price_repository.h"

#include "data/models/price/pricelist.h"
#include "data/models/price/pricelist_price.h"
#include "data/repository/query_text.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/PriceBatchRequestSchema.h"
#include "tallyra_api/gen/PriceBatchResponseSchema.h"
#include "tallyra_api/gen/PriceCreateSchema.h"
#include "tallyra_api/gen/PriceListResponse.h"
#include "tallyra_api/gen/PriceSearchRequest.h"
#include "tallyra_api/gen/PricelistCreateRequestSchema.h"
#include "tallyra_api/gen/PricelistListResponse.h"
#include "tallyra_api/gen/PricelistUpdateRequestSchema.h"
#include "tallyra_api/gen/SortDirectionENUM.h"

namespace tallyra {

QCoro::Task<PricelistListResponse> PriceRepository::listPricelists(QString tenantUid,
                                                                   PricelistListOptions options) const
{
    return callApi<PricelistListResponse>(&api::CoreApi::listPricelists, tenantUid,
                                          queryTextOrNone(options.pricelistName), options.pageNumber, options.pageSize,
                                          queryTextOrNone(options.sortBy));
}

QCoro::Task<Pricelist> PriceRepository::getPricelist(QString pricelistUid, QString tenantUid) const
{
    return callApi<Pricelist>(&api::CoreApi::getPricelist, tenantUid, pricelistUid);
}

QCoro::Task<Pricelist> PriceRepository::createPricelist(PricelistCreate create, QString tenantUid) const
{
    return sendApi<Pricelist>(&api::CoreApi::createPricelist, create, tenantUid);
}

QCoro::Task<Pricelist> PriceRepository::updatePricelist(QString pricelistUid, PricelistUpdate update,
                                                        QString tenantUid) const
{
    return sendApi<Pricelist>(&api::CoreApi::updatePricelist, update, tenantUid, pricelistUid);
}

QCoro::Task<void> PriceRepository::deletePricelist(QString pricelistUid, QString tenantUid) const
{
    return callApi<void>(&api::CoreApi::deletePricelist, tenantUid, pricelistUid);
}

QCoro::Task<PricelistPriceListResponse> PriceRepository::listPrices(QString pricelistUid, QString tenantUid) const
{
    return callApi<PricelistPriceListResponse>(&api::CoreApi::listPrice, tenantUid, pricelistUid);
}

QCoro::Task<PricelistPriceListResponse> PriceRepository::searchPrices(qint64 pageNumber, PricelistPriceSearch search,
                                                                      QString pricelistUid,
                                                                      std::optional<QString> sortBy,
                                                                      QString tenantUid) const
{
    return guarded<PricelistPriceListResponse>([coreApi = m_api, pageNumber, search, pricelistUid, sortBy,
                                                tenantUid]() -> QCoro::Task<PricelistPriceListResponse> {
        const auto body = search.toTallyraCore();
        auto call =
            coreApi->searchForPrices(tenantUid, pricelistUid, body, pageNumber, api::SortDirectionENUM::desc, sortBy);
        const auto wire = co_await std::move(call);
        co_return PricelistPriceListResponse::fromTallyraCore(wire);
    });
}

QCoro::Task<PricelistPrice> PriceRepository::createPricelistPrice(PricelistPriceCreate create, QString pricelistUid,
                                                                  QString tenantUid) const
{
    return sendApi<PricelistPrice>(&api::CoreApi::createPrice, create, tenantUid, pricelistUid);
}

QCoro::Task<PriceBatchResult> PriceRepository::batchCreatePrices(PriceBatchCreate batch, QString pricelistUid,
                                                                 QString tenantUid) const
{
    return sendApi<PriceBatchResult>(&api::CoreApi::batchCreatePrices, batch, tenantUid, pricelistUid);
}

} // namespace tallyra
