#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/purchase_orders/open/add_product/add_product_form_dialog.h"
#include "backoffice/purchase_orders/open/add_product_form_data.h"
#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "data/repository/product_repository.h"
#include "features/products/search/store_product_search_filter.h"

class QWidget;

namespace tallyra {

class FocusNode;
class GlobalButtonOptions;
class PurchaseOrderOpenCubit;

struct PurchaseOrderAddProductsRepositories {
    ProductRepository products;
    PurchaseOrderAddProductFormRepositories form;
};

// The dialogs the add steps open; the process-wide ones are the real dialogs, tests install their own.
struct PurchaseOrderAddProductsDialogs {
    // The real dialogs, which the root starts with.
    static PurchaseOrderAddProductsDialogs defaults();

    // True when the notice was accepted.
    OpenerSlot<QCoro::Task<std::optional<bool>>(QWidget* context, StoreProduct product)> internalInfoNotice;
    OpenerSlot<QCoro::Task<void>(QWidget* context, StoreProduct product)> noVariantsNotice;
    // True: edit the existing line; false or none: add a new one.
    OpenerSlot<QCoro::Task<std::optional<bool>>(QWidget* context, QString productName)> askEditExisting;
    OpenerSlot<QCoro::Task<std::optional<bool>>(QWidget* context, AddProductFormDialogArgs args)> addProductForm;
    // The variant chosen in a second search; none when closed without one.
    OpenerSlot<QCoro::Task<std::optional<StoreProduct>>(QWidget* context, const PurchaseOrderAddProductsRepositories&,
                                                        std::shared_ptr<PurchaseOrderOpenCubit> cubit,
                                                        StoreProductSearchFilter filter, StoreProduct product)>
        selectVariant;
    OpenerSlot<QCoro::Task<std::optional<QList<ParsedPurchaseOrderItemTableData>>>(
        QWidget* context, const PurchaseOrderAddProductsRepositories&, QString storeUid, QString supplierUid)>
        magicPaste;
    // Calls onScanned for every product scanned until the dialog is closed.
    OpenerSlot<QCoro::Task<void>(QWidget* context, const PurchaseOrderAddProductsRepositories&,
                                 std::function<void(QWidget* context, const StoreProduct& product)> onScanned)>
        scan;
};

// The ways to put products on an open purchase order: search, scan and rows pasted from a
// spreadsheet, each through the checks on the product and the add product form.
class PurchaseOrderAddProducts {
public:
    PurchaseOrderAddProducts(PurchaseOrderAddProductsRepositories repositories,
                             std::shared_ptr<PurchaseOrderOpenCubit> cubit);

    // The internal information accepted, and a configurable product has variants.
    QCoro::Task<bool> confirmProductForAddition(QWidget* context, StoreProduct product) const;
    // The add action of a search row; the filter is the search's current one (for the variants).
    QCoro::Task<void> addFromSearchRow(QWidget* context, StoreProduct product, StoreProductSearchFilter filter) const;
    // A scanned product opens the form for a new line, never asking about an existing line.
    QCoro::Task<void> addScanned(QWidget* context, StoreProduct product) const;
    QCoro::Task<void> openSearch(QWidget* context) const;
    QCoro::Task<void> openScan(QWidget* context) const;
    QCoro::Task<void> openMagicPaste(QWidget* context) const;

    // The search's row: the product, the "on order" chip, the "Purchase not allowed" chip, add and
    // show. In the variant search the add closes the search with the variant.
    QWidget* searchRow(QWidget* context, const StoreProduct& product, bool first, bool picksVariant = false) const;
    // The "Only from" switch of the search's action bar.
    QWidget* supplierSwitch(QWidget* context, const StoreProductSearchFilter& filter) const;

private:
    QCoro::Task<void> openForm(QWidget* context, StoreProduct product, std::optional<PurchaseOrderItem> line) const;

    PurchaseOrderAddProductsRepositories m_repositories;
    std::shared_ptr<PurchaseOrderOpenCubit> m_cubit;
};

// "Add products" of the active purchase order: Search, Scan and From spreadsheet, over the
// purchase order dialog around it.
GlobalButtonOptions* purchaseOrderAddProductButton(PurchaseOrderAddProductsRepositories repositories,
                                                   FocusNode* mainAction);

} // namespace tallyra
