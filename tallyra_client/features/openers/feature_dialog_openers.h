#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/customer_enums.h"
#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "data/models/customer/customer.h"
#include "data/models/order/order_item.h"
#include "data/models/product/product.h"
#include "data/models/product/store_product.h"

class QWidget;

namespace tallyra {

struct Order;
struct OrderDelivery;
struct Settlement;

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
    // ---- Sale: adding products
    // The variant choice: only these products, with the product's variant properties shown.
    std::optional<QList<QString>> variantProductUids;
    QList<QString> visibleProductVariantPropertyUids;
    // The filter the configurable product was found under, which the variant search narrows.
    std::shared_ptr<const StoreProductSearchFilter> baseFilter;
    // ----
    // A filter button that opens the product filter dialog.
    bool filterButton = true;
    // Two actions per row: add (closes with the product and the dialog's filter at that moment)
    // and show (opens the product's information).
    bool addAndShowActions = true;
    // With those actions: select (Enter, "Select") in place of add.
    bool selectInsteadOfAdd = false;
    // In place of the sale's or the products page's preset filter.
    std::shared_ptr<const StoreProductSearchFilter> presetFilter;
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
// ---- Sale: adding products
// What the gift card dialog of the sale gives for a gift card product.
struct GiftcardProductInput {
    QString cardNumber;
    // Only for card types that have one; none when not entered.
    std::optional<QString> cvc;
    // Minor units.
    qint64 amount = 0;
    bool isReturn = false;

    bool operator==(const GiftcardProductInput&) const = default;
};
// ----

// How the customer information dialog is opened from outside the customer features.
struct CustomerInfoDialogOpenArgs {
    bool allowEdit = true;
    bool updatesOpenSale = true;
};

// What the customer information dialog closed with.
struct CustomerInfoDialogOutcome {
    bool changed = false;
    bool hasChangedServiceOrder = false;

    bool operator==(const CustomerInfoDialogOutcome&) const = default;
};

// How the order details dialog shows its order; all off by default.
struct OrderDetailsDialogOptions {
    bool hideActions = false;
    bool viewMode = false;
    bool showReadOnlyReceipts = false;
    bool opensServiceOrdersReadOnly = false;
    std::function<void()> onServiceOrderChanged{};
};

// The dialogs and handlers of the customer, product and sale features that the shared views open.
// Each feature registers its own when it is built; one that is not registered answers as a
// dialog closed without a choice, logs that it is missing and tells the user (OpenerSlot).
class FeatureDialogOpeners {
public:
    OpenerSlot<QCoro::Task<std::optional<Customer>>(QWidget* context, SelectCustomerDialogArgs args)>
        onOpenSelectCustomerDialog;
    OpenerSlot<void(QWidget* context, const QString& customerUid)> openCustomerInfoDialog;
    // The same, waited for: none when it closed without a result.
    OpenerSlot<QCoro::Task<std::optional<CustomerInfoDialogOutcome>>(QWidget* context, QString customerUid,
                                                                     CustomerInfoDialogOpenArgs args)>
        openCustomerInfoDialogForOutcome;
    OpenerSlot<void(QWidget* context, const QString& productUid)> openProductInfoDialog;
    // The filter dialog of the store product search shown around context.
    OpenerSlot<void(QWidget* context)> openStoreProductSearchFilterDialog;
    OpenerSlot<QCoro::Task<std::optional<StoreProductSearchChoice>>(QWidget* context,
                                                                    StoreProductSearchDialogArgs args)>
        openStoreProductSearchDialog;
    // The order search's product filter: the product search titled "Select product".
    OpenerSlot<QCoro::Task<std::optional<Product>>(QWidget* context)> onSelectProductFilter;
    // ---- Sale: adding products
    // The gift card's number, code and amount; none when closed.
    OpenerSlot<QCoro::Task<std::optional<GiftcardProductInput>>(QWidget* context, bool isReturn, StoreProduct product)>
        openGiftcardProductInputDialog;
    // The signed-in user's password again before a sale starts; true when confirmed.
    OpenerSlot<QCoro::Task<bool>(QWidget* context, bool isCredit)> onConfirmPassword;
    // The package's slots; true when the package may be added.
    OpenerSlot<QCoro::Task<bool>(QWidget* context, StoreProduct product)> openProductPackageSlotsDialog;
    // ----
    // True when the sale took the text as a customer code.
    OpenerSlot<QCoro::Task<bool>(QWidget* context, const QString& text)> onHandleCustomerScan;
    // The store product search that closes with the products ticked (its submit or Ctrl+Enter).
    OpenerSlot<QCoro::Task<QList<StoreProduct>>(QWidget* context, StoreProductSearchSelectDialogArgs args)>
        openStoreProductSearchSelectDialog;

    // ---- Sale: returns
    // The return or exchange dialog of an earlier order; the credit order it made, none when
    // closed without one.
    OpenerSlot<QCoro::Task<std::optional<Order>>(QWidget* context, Order order)> openOrderCreditDialog;
    // The search among settled orders, already searching for the text.
    OpenerSlot<void(QWidget* context, const QString& initialSearchText)> openOrderSearchSettled;
    // A new sale (after the password), closing the dialogs above the first page.
    OpenerSlot<QCoro::Task<void>(QWidget* context, bool returnMode)> onCreateOrder;
    // The order in the sale (after the password), closing the dialogs above the first page.
    OpenerSlot<QCoro::Task<void>(QWidget* context, Order order, bool forceReturnMode)> onOpenOrder;
    // Parks, confirms or deletes the open order after asking with the text; true when the sale is
    // free for another order.
    OpenerSlot<QCoro::Task<bool>(QWidget* context, QString text)> onPrepareSaleForNewOrder;
    // ----

    // ---- Sale: line and customer checks before a payment
    // The serial number dialog of one line of the open sale; stores what it gives on the line.
    OpenerSlot<QCoro::Task<void>(QWidget* context, OrderItem item)> onOpenOrderItemEditSerialNumberDialog;
    // True when the open order may go on: it has no lines from the central warehouse, has a
    // customer, or one was chosen and put on it.
    OpenerSlot<QCoro::Task<bool>(QWidget* context)> onCheckCustomerRequiredForCentralWarehouse;
    // ----

    // ---- Orders and deliveries
    // The order's details; true when the order shown at the close differs from the one given, false
    // when not, none when closed before the order was shown.
    OpenerSlot<QCoro::Task<std::optional<bool>>(QWidget* context, Order order, OrderDetailsDialogOptions options)>
        onOpenOrderDetailsDialog;
    // One delivery of an order; the delivery as last loaded when the user closes it, none when the
    // dialog closed itself (deleted or delivered).
    OpenerSlot<QCoro::Task<std::optional<OrderDelivery>>(QWidget* context, QString deliveryUid, QString orderUid,
                                                         QString storeUid)>
        openDeliveryDialog;
    // The payment of an invoice settlement; true when it was paid. Without one the receipt details
    // offer no "Pay invoice".
    OpenerSlot<QCoro::Task<bool>(QWidget* context, Order order, Settlement invoice)> openInvoicePayment;
    // ----

    // ---- Order lines
    // The product's pictures, titled with the line's name.
    OpenerSlot<void(QWidget* context, const QString& name, const QString& productUid)> openProductImageGalleryDialog;
    // The touch quantity dialog of a line of the open sale.
    OpenerSlot<void(QWidget* context, const OrderItem& item)> openOrderItemChangeQuantityTouchDialog;
    // ----
};

} // namespace tallyra
