/*
 * Turns pricelist and price operations into calls on the generated API client and hands back tasks
 * holding this application's own models. Reads go through callApi, writes with a body through
 * sendWrite and the delete through writeApi; searchPrices builds its call by hand inside guarded.
 * The two single creates branch on whether the caller supplied a uid: with one, createUnderUid
 * gets both a way to send and a way to look the record up again. Apart from the lookup helper, the
 * methods are not coroutines but return the task a helper gives them, so whatever is needed later
 * has to be copied into a closure first.
 */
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

namespace {

// The pricelist's price of the uid, none when it holds no such price.
QCoro::Task<std::optional<PricelistPrice>> priceOf(QCoro::Task<PricelistPriceListResponse> reading, QString priceUid)
{
    // The task is a by-value parameter, so it lives in this coroutine's frame until the read ends.
    // A failed read throws out of here and is not reported as a missing price.
    const PricelistPriceListResponse prices = co_await std::move(reading);
    for (const PricelistPrice& p : prices.items)
        if (p.priceUid == priceUid)
            co_return p;
    // Reached for an empty pricelist too. With prices A, B and C, asking for B returns a copy at
    // the second step, while asking for D compares all three and ends here.
    co_return std::nullopt;
}

} // namespace

QCoro::Task<PricelistListResponse> PriceRepository::listPricelists(QString tenantUid,
                                                                   PricelistListOptions options) const
{
    // The name and the sort field pass through queryTextOrNone, while the page values go as they
    // are.
    return callApi<PricelistListResponse>(&api::CoreApi::listPricelists, tenantUid,
                                          queryTextOrNone(options.pricelistName), options.pageNumber, options.pageSize,
                                          queryTextOrNone(options.sortBy));
}

QCoro::Task<Pricelist> PriceRepository::getPricelist(QString pricelistUid, QString tenantUid) const
{
    // The API method takes the tenant before the pricelist, the reverse of this signature. Both
    // are QString, so a swap would still compile.
    return callApi<Pricelist>(&api::CoreApi::getPricelist, tenantUid, pricelistUid);
}

QCoro::Task<Pricelist> PriceRepository::createPricelist(PricelistCreate create, QString tenantUid) const
{
    const std::optional<QString> uid = create.pricelistUid;
    // Holds a copy of the repository and of the arguments instead of this, because the parameters
    // are gone once the method has returned its task.
    auto sending = [self = *this, create, tenantUid] {
        return self.sendWrite<Pricelist>("createPricelist", &api::CoreApi::createPricelist, create, tenantUid);
    };
    // Without a uid there is nothing to look the pricelist up by, so the create is sent with no
    // read-back.
    if (!uid)
        return sending();
    // A try that landed under the uid is read back.
    return createUnderUid<Pricelist>(sending, [self = *this, uid = *uid, tenantUid] {
        // getPricelist yields a plain Pricelist, but the lookup has to be able to answer none,
        // hence the heldOrNone wrapper.
        return heldOrNone<Pricelist>([self, uid, tenantUid] { return self.getPricelist(uid, tenantUid); });
    });
}

QCoro::Task<Pricelist> PriceRepository::updatePricelist(QString pricelistUid, PricelistUpdate update,
                                                        QString tenantUid) const
{
    return sendWrite<Pricelist>("updatePricelist", &api::CoreApi::updatePricelist, update, tenantUid, pricelistUid);
}

QCoro::Task<void> PriceRepository::deletePricelist(QString pricelistUid, QString tenantUid) const
{
    return writeApi<void>("deletePricelist", &api::CoreApi::deletePricelist, tenantUid, pricelistUid);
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
        // body and the captures are used across a suspension: body sits in the coroutine frame,
        // but the captures belong to the closure object, which must stay alive until the task
        // ends.
        const auto body = search.toTallyraCore();
        // Descending order is fixed here; the caller chooses only the field, and an absent sortBy
        // is passed on as absent.
        auto call =
            coreApi->searchForPrices(tenantUid, pricelistUid, body, pageNumber, api::SortDirectionENUM::desc, sortBy);
        const auto wire = co_await std::move(call);
        co_return PricelistPriceListResponse::fromTallyraCore(wire);
    });
}

QCoro::Task<PricelistPrice> PriceRepository::createPricelistPrice(PricelistPriceCreate create, QString pricelistUid,
                                                                  QString tenantUid) const
{
    const std::optional<QString> uid = create.priceUid;
    auto sending = [self = *this, create, tenantUid, pricelistUid] {
        return self.sendWrite<PricelistPrice>("createPrice", &api::CoreApi::createPrice, create, tenantUid,
                                              pricelistUid);
    };
    if (!uid)
        return sending();
    // A try that landed under the uid is read back from the pricelist's prices.
    return createUnderUid<PricelistPrice>(sending, [self = *this, uid = *uid, tenantUid, pricelistUid] {
        // Reads the whole pricelist to find one price, so the cost grows with its length. priceOf
        // already answers none for a missing uid, so no heldOrNone is needed.
        return priceOf(self.listPrices(pricelistUid, tenantUid), uid);
    });
}

QCoro::Task<PriceBatchResult> PriceRepository::batchCreatePrices(PriceBatchCreate batch, QString pricelistUid,
                                                                 QString tenantUid) const
{
    // The batch has no read-back by uid, unlike the single create above.
    return sendWrite<PriceBatchResult>("batchCreatePrices", &api::CoreApi::batchCreatePrices, batch, tenantUid,
                                       pricelistUid);
}

} // namespace tallyra
