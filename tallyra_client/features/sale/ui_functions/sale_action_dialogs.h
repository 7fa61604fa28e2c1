#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "data/models/customer/customer.h"
#include "data/models/customer/customer_contact.h"
#include "data/models/order/order.h"
#include "data/models/order/order_item_addon.h"
#include "data/models/order_delivery/order_delivery_with_details.h"
#include "data/models/product/store_product.h"
#include "features/address_form/address_form_data.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/openers/payment_dialog_options.h"
#include "features/purchase_orders/purchase_order_items_for_product_result.h"
#include "features/sale/addons/order_item_addons_cubit.h"
#include "features/serialnumber/serialnumber_input/serialnumber_input_dialog.h"
#include "widgets/confirm_dialog.h"
#include "widgets/input_dialogs.h"

class QWidget;

namespace tallyra {

class GlobalShortcutHintTextWidget;
class SaleCubit;

// The answers of the guest customer's options.
enum class GuestCustomerOptionENUM { edit, createCustomerProfile };

// What the sale's customer search is opened with: add picks a customer, creating one hands it over
// while the search is still open (the search closes once onCreated has ended).
struct SaleCustomerSearchArgs {
    QString title;
    // The hints under the list, made for each list shown.
    std::function<QList<GlobalShortcutHintTextWidget*>()> itemShortcutHints;
    std::function<void(const Customer&)> onAdd;
    std::function<QCoro::Task<void>(const Customer&)> onCreated;
};

struct SaleAddonsDialogArgs {
    bool hasActiveInsurance = false;
    OrderItem orderItem;
    QString orderUid;
    QString storeUid;
};

// One line to reserve from a purchase order.
struct PurchaseReservationLine {
    QString name;
    QString productUid;
    // Hundredths.
    qint64 quantity = 0;
};

struct PurchaseOrderItemsForProductArgs {
    QList<PurchaseReservationLine> lines;
    QString storeUid;
    std::optional<SalesReservationDetails> reservationDetails;
    bool defaultOnlyShowAvailable = true;
    bool showPurchaseOrderActions = false;
};

// The dialogs and banners the sale's actions and listeners open. The process-wide instance holds
// the dialogs that need nothing but the sale; the app registers those that need its repositories
// and the other features' entries. One that is not registered answers as a dialog closed without
// a choice and logs that it is missing. Tests install fakes.
struct SaleActionDialogs {
    // The dialogs that need no repositories, and the openers of the other features.
    static SaleActionDialogs standard();
    // What the root starts with: the standard ones.
    static SaleActionDialogs defaults();

    // ---- Shared
    OpenerSlot<QCoro::Task<std::optional<bool>>(QWidget* context, GlobalConfirmDialogType type,
                                                GlobalConfirmDialogOptions options)>
        confirm;
    OpenerSlot<void(QString text)> showErrorBanner;
    OpenerSlot<void(QString text)> showSuccessBanner;
    // The payment entry; true when paid, false when not, none when not started.
    OpenerSlot<QCoro::Task<std::optional<bool>>(QWidget* context, PaymentDialogOptions options)> openPayment;

    // ---- Leaving the order
    OpenerSlot<QCoro::Task<void>(QWidget* context, std::shared_ptr<SaleCubit> sale)> parkOrderValidUntil;
    OpenerSlot<QCoro::Task<void>(QWidget* context, std::shared_ptr<SaleCubit> sale, QString orderUid)> createOffer;

    // ---- The order's customer
    OpenerSlot<QCoro::Task<void>(QWidget* context, SaleCustomerSearchArgs args)> customerSearch;
    // The contact of a company or business customer; none at once for other customers.
    OpenerSlot<QCoro::Task<std::optional<CustomerContact>>(QWidget* context, Customer customer)> selectCompanyContact;
    OpenerSlot<QCoro::Task<void>(QWidget* context, std::shared_ptr<SaleCubit> sale, OrderAddress address,
                                 QList<OrderDeliveryWithDetails> deliveries)>
        setCustomerAddressAsDeliveryAddress;
    OpenerSlot<QCoro::Task<std::optional<AddressFormData>>(QWidget* context, AddressFormData address, QString title)>
        addressForm;
    OpenerSlot<QCoro::Task<std::optional<GuestCustomerOptionENUM>>(QWidget* context)> guestCustomerOptions;
    // The customer form prefilled from the order's address; the saved customer.
    OpenerSlot<QCoro::Task<std::optional<Customer>>(QWidget* context, OrderAddress address)> createCustomerFromAddress;
    // The order's customer dialog; true when the order's addresses were saved.
    OpenerSlot<QCoro::Task<std::optional<bool>>(QWidget* context, std::shared_ptr<SaleCubit> sale)> orderCustomer;
    OpenerSlot<QCoro::Task<std::optional<Customer>>(QWidget* context, SelectCustomerDialogArgs args)> selectCustomer;
    OpenerSlot<QCoro::Task<bool>(QWidget* context, Order order)> customerConsent;

    // ---- Lines
    OpenerSlot<QCoro::Task<std::optional<OrderItemAddonsDialogResult>>(QWidget* context, SaleAddonsDialogArgs args)>
        addons;
    // The entered reference, trimmed.
    OpenerSlot<QCoro::Task<std::optional<QString>>(QWidget* context, QString format, QString name)> orderItemReference;
    OpenerSlot<QCoro::Task<std::optional<SerialnumberInputDialogResult>>(QWidget* context,
                                                                         SerialnumberInputDialogOptions options)>
        serialnumberInput;
    OpenerSlot<QCoro::Task<std::optional<TextareaDialogResult>>(QWidget* context, QString title,
                                                                GlobalTextareaDialogOptions options)>
        textarea;
    OpenerSlot<QCoro::Task<std::optional<QList<TextareaMultipleDialogResult>>>(
        QWidget* context, QString title, QList<TextareaMultipleDialogTab> tabs, std::optional<QString> subtitle,
        std::optional<int> initialTabIndex)>
        textareaMultiple;
    OpenerSlot<QCoro::Task<void>(QWidget* context, std::shared_ptr<SaleCubit> sale, OrderItem item)> changePrice;
    // The change of delivery for the selected lines.
    OpenerSlot<QCoro::Task<void>(QWidget* context, std::shared_ptr<SaleCubit> sale)> changeDeliveryForSelectedItems;
    OpenerSlot<QCoro::Task<std::optional<QString>>(QWidget* context, OrderItem item)> activationCode;
    // A product through the sale's chain of checks, to its end.
    OpenerSlot<QCoro::Task<void>(QWidget* context, std::shared_ptr<SaleCubit> sale, StoreProduct product)>
        addProductToOrder;
    OpenerSlot<QCoro::Task<std::optional<PurchaseOrderItemsForProductResult>>(QWidget* context,
                                                                              PurchaseOrderItemsForProductArgs args)>
        purchaseOrderItemsForProduct;
    // ---- Order actions of the exit choices
    OpenerSlot<QCoro::Task<void>(QWidget* context, std::shared_ptr<SaleCubit> sale)> discount;
    OpenerSlot<QCoro::Task<void>(QWidget* context, Order order)> orderHistory;
    // Whether the signed-in user may work with purchase orders in the store.
    OpenerSlot<bool(QString storeUid)> canUsePurchaseOrders;
};

} // namespace tallyra
