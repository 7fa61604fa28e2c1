#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/product_enums.h"
#include "core/state/wrapped.h"
#include "core/time/date_utils.h"
#include "data/models/product/product.h"
#include "data/models/supplier/supplier.h"
#include "features/filter/filter/base_filter.h"

namespace tallyra {

struct PurchaseOrderTenantSearch;

// The parts PurchaseOrderSearchFilter::copyWith may replace; an absent one is kept, a given
// Wrapped without a value clears the part.
struct PurchaseOrderSearchFilterChange {
    std::optional<QList<QString>> storeUids{};
    std::optional<QList<PurchaseOrderStatusENUM>> status{};
    std::optional<Wrapped<Supplier>> supplier{};
    std::optional<Wrapped<Product>> product{};
    std::optional<Wrapped<DateRange>> createdAt{};
    std::optional<Wrapped<bool>> hasConfirmedReceivements{};
};

// What a purchase order search is limited to. Hidden parts count nothing but still limit the
// search; no change ever alters a part's show flag.
class PurchaseOrderSearchFilter final : public BaseFilter {
public:
    ListFilterValue<QString> storeUids;
    ListFilterValue<PurchaseOrderStatusENUM> status;
    NullableFilterValue<Supplier> supplier;
    NullableFilterValue<Product> product;
    NullableFilterValue<DateRange> createdAt;
    NullableFilterValue<bool> hasConfirmedReceivements;

    PurchaseOrderSearchFilter() = default;
    PurchaseOrderSearchFilter(const PurchaseOrderSearchFilter&) = default;
    PurchaseOrderSearchFilter& operator=(const PurchaseOrderSearchFilter&) = default;

    QList<const FilterValueBase*> filterValues() const override;

    // The presets; the device's store is read when the preset is built.
    static PurchaseOrderSearchFilter purchase();
    static PurchaseOrderSearchFilter receivement();
    static PurchaseOrderSearchFilter rma();

    PurchaseOrderSearchFilter copyWith(const PurchaseOrderSearchFilterChange& change) const;

    // The body of the search for the given text; always limited to the device store's organisation.
    PurchaseOrderTenantSearch toTenantPurchaseOrderSearch(const std::optional<QString>& query) const;
};

// Removes a present value (the others keep their order) or appends an absent one.
template <class T>
QList<T> toggledFilterList(QList<T> values, const T& value)
{
    if (values.contains(value))
        values.removeAll(value);
    else
        values.append(value);
    return values;
}

} // namespace tallyra
