#include "data/repository/price_repository.h"

#include "data/models/price/pricelist.h"
#include "data/models/price/pricelist_price.h"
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

namespace {

std::optional<QString> pricelistQueryText(const std::optional<QString>& text)
{
    if (text && !text->isEmpty())
        return text;
    return std::nullopt;
}

} // namespace

PriceRepository::PriceRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

QCoro::Task<PricelistListResponse> PriceRepository::listPricelists(QString tenantUid,
                                                                   PricelistListOptions options) const
{
    return guarded<PricelistListResponse>([coreApi = m_api, tenantUid,
                                           options]() -> QCoro::Task<PricelistListResponse> {
        auto call = coreApi->listPricelists(tenantUid, pricelistQueryText(options.pricelistName), options.pageNumber,
                                            options.pageSize, pricelistQueryText(options.sortBy));
        const auto wire = co_await std::move(call);
        co_return PricelistListResponse::fromTallyraCore(wire);
    });
}

QCoro::Task<Pricelist> PriceRepository::getPricelist(QString pricelistUid, QString tenantUid) const
{
    return guarded<Pricelist>([coreApi = m_api, pricelistUid, tenantUid]() -> QCoro::Task<Pricelist> {
        auto call = coreApi->getPricelist(tenantUid, pricelistUid);
        const auto wire = co_await std::move(call);
        co_return Pricelist::fromTallyraCore(wire);
    });
}

QCoro::Task<Pricelist> PriceRepository::createPricelist(PricelistCreate create, QString tenantUid) const
{
    return guarded<Pricelist>([coreApi = m_api, create, tenantUid]() -> QCoro::Task<Pricelist> {
        const auto body = create.toTallyraCore();
        auto call = coreApi->createPricelist(tenantUid, body);
        const auto wire = co_await std::move(call);
        co_return Pricelist::fromTallyraCore(wire);
    });
}

QCoro::Task<Pricelist> PriceRepository::updatePricelist(QString pricelistUid, PricelistUpdate update,
                                                        QString tenantUid) const
{
    return guarded<Pricelist>([coreApi = m_api, pricelistUid, update, tenantUid]() -> QCoro::Task<Pricelist> {
        const auto body = update.toTallyraCore();
        auto call = coreApi->updatePricelist(tenantUid, pricelistUid, body);
        const auto wire = co_await std::move(call);
        co_return Pricelist::fromTallyraCore(wire);
    });
}

QCoro::Task<void> PriceRepository::deletePricelist(QString pricelistUid, QString tenantUid) const
{
    return guarded<void>([coreApi = m_api, pricelistUid, tenantUid]() -> QCoro::Task<void> {
        auto call = coreApi->deletePricelist(tenantUid, pricelistUid);
        co_await std::move(call);
    });
}

QCoro::Task<PricelistPriceListResponse> PriceRepository::listPrices(QString pricelistUid, QString tenantUid) const
{
    return guarded<PricelistPriceListResponse>(
        [coreApi = m_api, pricelistUid, tenantUid]() -> QCoro::Task<PricelistPriceListResponse> {
            auto call = coreApi->listPrice(tenantUid, pricelistUid);
            const auto wire = co_await std::move(call);
            co_return PricelistPriceListResponse::fromTallyraCore(wire);
        });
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
    return guarded<PricelistPrice>([coreApi = m_api, create, pricelistUid, tenantUid]() -> QCoro::Task<PricelistPrice> {
        const auto body = create.toTallyraCore();
        auto call = coreApi->createPrice(tenantUid, pricelistUid, body);
        const auto wire = co_await std::move(call);
        co_return PricelistPrice::fromTallyraCore(wire);
    });
}

QCoro::Task<PriceBatchResult> PriceRepository::batchCreatePrices(PriceBatchCreate batch, QString pricelistUid,
                                                                 QString tenantUid) const
{
    return guarded<PriceBatchResult>(
        [coreApi = m_api, batch, pricelistUid, tenantUid]() -> QCoro::Task<PriceBatchResult> {
            const auto body = batch.toTallyraCore();
            auto call = coreApi->batchCreatePrices(tenantUid, pricelistUid, body);
            const auto wire = co_await std::move(call);
            co_return PriceBatchResult::fromTallyraCore(wire);
        });
}

} // namespace tallyra
