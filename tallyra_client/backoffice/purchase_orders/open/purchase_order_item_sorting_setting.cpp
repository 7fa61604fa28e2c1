/*
 * Supplies the sorting choices for purchase order lines, in display order, and their localized
 * names, which are read from the current localization on each call.
 */
#include "backoffice/purchase_orders/open/purchase_order_item_sorting_setting.h"

#include "l10n/app_localizations.h"

namespace tallyra {

const QList<PurchaseOrderItemSortingSetting>& purchaseOrderItemSortingSettings()
{
    static const QList<PurchaseOrderItemSortingSetting> all = {
        PurchaseOrderItemSortingSetting::manual, PurchaseOrderItemSortingSetting::dateAdded,
        PurchaseOrderItemSortingSetting::productName, PurchaseOrderItemSortingSetting::productSku,
        PurchaseOrderItemSortingSetting::quantityOrdered};
    return all;
}

QString label(PurchaseOrderItemSortingSetting setting)
{
    const AppLocalizations& l10n = AppLocalizations::current();
    switch (setting) {
    case PurchaseOrderItemSortingSetting::manual:
        return l10n.defaultLabel();
    case PurchaseOrderItemSortingSetting::dateAdded:
        return l10n.dateAdded();
    case PurchaseOrderItemSortingSetting::productName:
        return l10n.productName();
    case PurchaseOrderItemSortingSetting::productSku:
        return l10n.sku();
    case PurchaseOrderItemSortingSetting::quantityOrdered:
        return l10n.quantityOrdered();
    }
    // Reached only for a value outside the enumerators. With no default case, compilers can warn
    // here about a new setting, which the list above needs too.
    return {};
}

} // namespace tallyra
