#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/product_enums.h"

namespace tallyra::api {
struct StoreProductSearchSchema;
}

namespace tallyra {

// The store product search request. An absent value is left out of the request body, except that
// an absent type, scope or visibility list is sent as an empty list.
struct StoreProductSearch {
    std::optional<QString> query;
    std::optional<QList<ProductGroupScopeENUM>> productGroupScopes;
    std::optional<bool> onlyInStock;
    std::optional<QList<QString>> productUids;
    std::optional<QString> supplierUid;
    std::optional<bool> exactMatch;
    std::optional<bool> hasSoaAmounts;
    std::optional<bool> hideVariants;
    std::optional<bool> hideNotAllowPurchase;
    std::optional<QList<QString>> productGroupUids;
    std::optional<QList<QString>> brandUids;
    std::optional<QList<QString>> warehouseUids;
    std::optional<QList<ProductTypeENUM>> productTypes;
    std::optional<bool> includeDiscontinued;
    std::optional<QList<ProductVisibilityENUM>> visibility;

    api::StoreProductSearchSchema toTallyraCore() const;
};

} // namespace tallyra
