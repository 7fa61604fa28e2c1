#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/order_enums.h"
#include "features/filter/filter/base_filter.h"

namespace tallyra {

struct ListPurchaseRequestsBody;

// The filter of both purchase request lists. The organisation part is never offered nor counted.
class PurchaseRequestsFilter final : public BaseFilter {
public:
    ListFilterValue<QString> organizationUids;
    ListFilterValue<QString> storeUids;
    ListFilterValue<QString> supplierUids;
    ListFilterValue<OrderOrderStateENUM> orderStates;

    PurchaseRequestsFilter() = default;
    PurchaseRequestsFilter(const PurchaseRequestsFilter&) = default;
    PurchaseRequestsFilter& operator=(const PurchaseRequestsFilter&) = default;

    QList<const FilterValueBase*> filterValues() const override;

    // The device store's organisation and store, parked, confirmed and complete orders.
    static PurchaseRequestsFilter initial();

    PurchaseRequestsFilter copyWith(std::optional<QList<OrderOrderStateENUM>> orderStates = std::nullopt,
                                    std::optional<QList<QString>> storeUids = std::nullopt,
                                    std::optional<QList<QString>> supplierUids = std::nullopt) const;

    ListPurchaseRequestsBody toListPurchaseRequestsBody() const;
};

} // namespace tallyra
