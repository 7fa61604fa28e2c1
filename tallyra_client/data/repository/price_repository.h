/*
 * Declares the asynchronous reads and writes for pricelists and the prices inside them, built on
 * the constructors and API access inherited from CoreApiRepository. The class adds no fields of
 * its own: the tenant is passed on every call, and the price operations also take the uid of the
 * pricelist they work in.
 */
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"
#include "data/repository/list_page_options.h"

namespace tallyra {

// Forward declarations are enough for the signatures below, even as task results. Code that calls
// a method needs the full model headers.
struct Pricelist;
struct PricelistCreate;
struct PricelistListResponse;
struct PricelistPrice;
struct PricelistPriceCreate;
struct PricelistPriceListResponse;
struct PricelistPriceSearch;
struct PricelistUpdate;
struct PriceBatchCreate;
struct PriceBatchResult;

// The page number, page size and sort field are inherited from PageOptions.
struct PricelistListOptions : PageOptions {
    // Empty or absent asks for every pricelist.
    std::optional<QString> pricelistName;
};

// The tenant's pricelists and their prices.
class PriceRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    QCoro::Task<PricelistListResponse> listPricelists(QString tenantUid, PricelistListOptions options = {}) const;
    QCoro::Task<Pricelist> getPricelist(QString pricelistUid, QString tenantUid) const;
    // Only a create with its pricelistUid set gets the read-back of an earlier try.
    QCoro::Task<Pricelist> createPricelist(PricelistCreate create, QString tenantUid) const;
    QCoro::Task<Pricelist> updatePricelist(QString pricelistUid, PricelistUpdate update, QString tenantUid) const;
    QCoro::Task<void> deletePricelist(QString pricelistUid, QString tenantUid) const;
    // Every price of the pricelist in one page.
    QCoro::Task<PricelistPriceListResponse> listPrices(QString pricelistUid, QString tenantUid) const;
    // 30 a page, descending.
    QCoro::Task<PricelistPriceListResponse> searchPrices(qint64 pageNumber, PricelistPriceSearch search,
                                                         QString pricelistUid, std::optional<QString> sortBy,
                                                         QString tenantUid) const;
    // The same holds here for priceUid, looked up among the prices of pricelistUid.
    QCoro::Task<PricelistPrice> createPricelistPrice(PricelistPriceCreate create, QString pricelistUid,
                                                     QString tenantUid) const;
    // One request; the answer names the items the backend refused.
    QCoro::Task<PriceBatchResult> batchCreatePrices(PriceBatchCreate batch, QString pricelistUid,
                                                    QString tenantUid) const;
};

} // namespace tallyra
