#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/customer_enums.h"
#include "data/models/customer/customer.h"
#include "data/models/product/product.h"
#include "data/models/product/store_product.h"

class QWidget;

namespace tallyra {

// The product search's filter; its feature defines it.
struct StoreProductSearchFilter;

struct SelectCustomerDialogArgs {
    QString initialSearchText;
    std::optional<QString> dialogTitle;
    std::optional<QList<CustomerTypeENUM>> customerTypes;
    QStringList excludedCustomerUids;
    bool updatesOpenSale = true;
};

struct StoreProductSearchDialogArgs {
    QString title;
    // The sale's preset filter of the product search.
    bool saleFilter = true;
    QString initialSearchText;
    // A filter button that opens the product filter dialog.
    bool filterButton = true;
    // Two actions per row: add (closes with the product and the dialog's filter at that moment)
    // and show (opens the product's information).
    bool addAndShowActions = true;
};

// A product chosen in the product search, with the dialog's filter when it was added from there.
struct StoreProductSearchChoice {
    StoreProduct product;
    std::shared_ptr<const StoreProductSearchFilter> filter;
};

// ---- Label printing: more products ----
struct StoreProductSearchSelectDialogArgs {
    QString title;
    // Shown but not pickable again.
    QList<QString> excludedProductUids;
    // The products page's preset filter and row look, several products at once.
    bool productsPageFilter = true;
    bool multiSelect = true;
};

// The dialogs and handlers of the customer, product and sale features that the shared views open.
// Each feature registers its own when it is built; one that is not registered answers as a
// dialog closed without a choice and logs that it is missing.
class FeatureDialogOpeners {
public:
    static FeatureDialogOpeners& instance();
    // Installs other openers (tests); nullptr restores the process-wide ones.
    static void setInstance(FeatureDialogOpeners* openers);

    std::function<QCoro::Task<std::optional<Customer>>(QWidget* context, SelectCustomerDialogArgs args)>
        onOpenSelectCustomerDialog;
    std::function<void(QWidget* context, const QString& customerUid)> openCustomerInfoDialog;
    std::function<void(QWidget* context, const QString& productUid)> openProductInfoDialog;
    std::function<QCoro::Task<std::optional<StoreProductSearchChoice>>(QWidget* context,
                                                                       StoreProductSearchDialogArgs args)>
        openStoreProductSearchDialog;
    // The order search's product filter: the product search titled "Select product".
    std::function<QCoro::Task<std::optional<Product>>(QWidget* context)> onSelectProductFilter;
    // True when the sale took the text as a customer code.
    std::function<QCoro::Task<bool>(QWidget* context, const QString& text)> onHandleCustomerScan;
    // The store product search that closes with the products ticked (its submit or Ctrl+Enter).
    std::function<QCoro::Task<QList<StoreProduct>>(QWidget* context, StoreProductSearchSelectDialogArgs args)>
        openStoreProductSearchSelectDialog;

    // The same, falling back to "nothing chosen" when nothing is registered.
    QCoro::Task<std::optional<Customer>> selectCustomer(QWidget* context, SelectCustomerDialogArgs args) const;
    void customerInfo(QWidget* context, const QString& customerUid) const;
    void productInfo(QWidget* context, const QString& productUid) const;
    QCoro::Task<std::optional<StoreProductSearchChoice>> searchStoreProduct(QWidget* context,
                                                                            StoreProductSearchDialogArgs args) const;
    QCoro::Task<std::optional<Product>> selectProductFilter(QWidget* context) const;
    QCoro::Task<bool> handleCustomerScan(QWidget* context, const QString& text) const;
    QCoro::Task<QList<StoreProduct>> selectStoreProducts(QWidget* context,
                                                         StoreProductSearchSelectDialogArgs args) const;
};

} // namespace tallyra
