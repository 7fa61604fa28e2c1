#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/purchase_orders/open/add_product_form_data.h"
#include "core/money/price.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/wrapped.h"
#include "data/models/purchasing/inter_store_purchase.h"
#include "data/models/purchasing/purchase_order_item.h"
#include "data/models/stock/product_search_stock_details.h"
#include "data/repository/purchase_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/supplier_repository.h"
#include "data/repository/warehouse_repository.h"

namespace tallyra {

// Form data quantities are kept as hundredths of a piece, exactly.
qint64 addProductFormQuantityHundredths(const AddProductFormData& form);

struct PurchaseOrderAddProductFormState {
    // None: a new line is being added.
    std::optional<PurchaseOrderItem> purchaseOrderItem;
    AddProductFormData formData;
    AsyncState<> initFormDataState;
    // Hundredths of a percent: 1250 is 12.5 %.
    qint64 discountRate = 0;
    // Set, the form cannot be saved.
    Wrapped<QString> errorMessage;
    AsyncData<ProductSearchStockDetails> interStoreStockInfo;
    AsyncData<QList<InterStorePurchaseAvailability>> interStoreAvailability;

    // Hundredths of pieces over the loaded availability; 0 when none is loaded.
    qint64 totalInterStoreAvailableQuantity() const;
    // Unit price times quantity; 0 for a negative quantity.
    Price totalCostPrice() const;
    Price totalCostPriceAfterDiscount() const;
    // exchangeRate in hundredths: 1150 is 11.5.
    Price totalCostPriceAfterDiscountInDefaultCurrency(qint64 exchangeRate) const;

    bool operator==(const PurchaseOrderAddProductFormState&) const = default;
};

struct PurchaseOrderAddProductFormRepositories {
    SupplierRepository suppliers;
    StockRepository stock;
    WarehouseRepository warehouses;
    PurchaseRepository purchases;
};

struct PurchaseOrderAddProductFormSetup {
    StoreProduct product;
    QString storeUid;
    QString supplierUid;
    std::optional<QString> representedStoreUid;
    // The date last set in the purchase order dialog; new lines do not take it.
    std::optional<api::DateTime> lastSetExpectedDeliveryDate;
    std::optional<PurchaseOrderItem> purchaseOrderItem;
    qint64 discountRate = 0;
    QString tenantUid;
};

// The state behind the form that adds one product to an open purchase order or edits its line:
// the supplier's price and item code, the represented store's stock and reservable lines, the
// values as typed and the totals. Saving is the purchase order controller's.
class PurchaseOrderAddProductFormCubit : public Cubit<PurchaseOrderAddProductFormState> {
    Q_OBJECT
public:
    // Call onInit after making it (the dialog does at once).
    PurchaseOrderAddProductFormCubit(PurchaseOrderAddProductFormRepositories repositories,
                                     PurchaseOrderAddProductFormSetup setup);

    QCoro::Task<void> onInit();
    // Hundredths.
    void onQuantityChanged(qint64 quantity);
    // Packs in hundredths; whole packs of whole pieces count.
    void onDpackChanged(qint64 packs);
    void onUnitPriceChanged(qint64 unitPrice);
    void onSupplierSkuChanged(const QString& text);
    void onNoteChanged(const QString& text);
    void onSelectedInterStorePurchaseChanged(PurchaseOrderItemWithOrderInfo line);
    void onSelectedInterStorePurchaseCleared();

    const StoreProduct& product() const { return m_setup.product; }
    const PurchaseOrderAddProductFormSetup& setup() const { return m_setup; }

private:
    QCoro::Task<void> prepareNewLine();
    QCoro::Task<void> prepareExistingLine(PurchaseOrderItem line);
    QCoro::Task<void> loadInterStore();
    void changeForm(AddProductFormData form);

    PurchaseOrderAddProductFormRepositories m_repositories;
    PurchaseOrderAddProductFormSetup m_setup;
};

} // namespace tallyra
