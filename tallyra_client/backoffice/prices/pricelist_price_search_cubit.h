#pragma once

#include <memory>

#include "core/state/observable_bool.h"
#include "data/models/price/pricelist_price.h"
#include "data/repository/price_repository.h"
#include "features/filter/filter/base_filter.h"
#include "features/infinite_pagination_search/cubit/infinite_pagination_search_cubit.h"

namespace tallyra {

// The prices of one pricelist by product name or SKU, newest first, 30 a page; with "only active"
// on, only the prices valid now.
class PricelistPriceInfinitePaginationCubit final
    : public InfinitePaginationSearchCubit<PricelistPrice, PricelistPriceListResponse, NoFilter> {
public:
    static std::shared_ptr<PricelistPriceInfinitePaginationCubit> create(PriceRepository prices, QString pricelistUid);
    PricelistPriceInfinitePaginationCubit(PriceRepository prices, QString pricelistUid);

    bool onlyActivePrices() const { return m_onlyActivePrices.value(); }
    ObservableBool& onlyActivePricesNotifier() { return m_onlyActivePrices; }
    // Flips the switch and searches again from the first page with the same text.
    QCoro::Task<void> onToggleOnlyActivePrices();

    void close() override;

    QCoro::Task<PricelistPriceListResponse> fetchQuery(int page, std::optional<QString> query,
                                                       HttpRequestAbortContext abort) override;

private:
    PriceRepository m_prices;
    QString m_pricelistUid;
    ObservableBool m_onlyActivePrices{false};
};

} // namespace tallyra
