#pragma once

// Where every payment starts: the checks of the open sale, the till and the chosen method, the
// payment dialog, and bringing the sale up to date afterwards.

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "data/models/order_delivery/order_delivery_with_details.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/openers/payment_dialog_options.h"
#include "widgets/confirm_dialog.h"

class QWidget;

namespace tallyra {

class SaleCubit;
class TillCubit;
enum class CustomerMissingDialogResultENUM;

// What the customer information dialog ended with, as the checks read it.
struct PaymentEntryCustomerInfoResult {
    bool changed = false;
    std::optional<Customer> customer;
};

// The dialogs the entry and the checks open. The app installs the real ones; tests their own.
struct PaymentEntryDialogs {
    std::function<QCoro::Task<std::optional<bool>>(QWidget* context, GlobalConfirmDialogType type,
                                                   GlobalConfirmDialogOptions options)>
        confirm;
    // A small message with one Close button.
    std::function<QCoro::Task<void>(QWidget* context, QString text)> message;
    std::function<QCoro::Task<std::optional<Customer>>(QWidget* context, SelectCustomerDialogArgs args)> selectCustomer;
    // The customer form for the customer; the saved customer, or none.
    std::function<QCoro::Task<std::optional<Customer>>(QWidget* context, Customer customer)> editCustomer;
    // The contact choice of a company customer; none when cancelled (or skipped).
    std::function<QCoro::Task<std::optional<CustomerContact>>(QWidget* context, Customer customer, QString cancelLabel,
                                                              bool twoInvoice)>
        selectCustomerContact;
    std::function<QCoro::Task<std::optional<PaymentEntryCustomerInfoResult>>(QWidget* context, QString customerUid)>
        customerInfo;
    // Starts TWO invoice for the contact; the contact as it then is, none when it was not started.
    std::function<QCoro::Task<std::optional<CustomerContact>>(QWidget* context, CustomerContact contact,
                                                              Customer customer)>
        addTwoInvoiceToContact;
    std::function<QCoro::Task<std::optional<CustomerMissingDialogResultENUM>>(
        QWidget* context, std::optional<QList<OrderItem>> items, bool prePayment)>
        customerRequirementsMissing;
    // The customer's consent to a recurring payment; true when given.
    std::function<QCoro::Task<bool>(QWidget* context, Order order)> requestCustomerConsent;
    // The offer as an order; none when the seller kept the offer.
    std::function<QCoro::Task<std::optional<Order>>(QWidget* context, Order order)> changeOfferToOrder;
    // The open-till dialog; true when the till was opened.
    std::function<QCoro::Task<std::optional<bool>>(QWidget* context)> openTill;
    // Completes when the dialog of the lines without serial numbers closes.
    std::function<QCoro::Task<void>(QWidget* context, QList<OrderItem> items)> missingSerialNumbers;
    std::function<QCoro::Task<std::optional<Settlement>>(QWidget* context, QList<Settlement> settlements)>
        selectPrePaymentSettlement;
    std::function<QCoro::Task<std::optional<OrderPaymentModalResult>>(QWidget* context, PaymentDialogOptions options,
                                                                      QString orderUid, QString storeUid)>
        paymentDialog;
    // The hand-out of the order's paid lines, when the seller went on to "Delivery" from the
    // completed payment; completes when it closes.
    std::function<QCoro::Task<void>(QWidget* context, Order order)> deliverOrder;
    // Offers the customer's address as the delivery address of the sale's deliveries; completes
    // when it closes.
    std::function<QCoro::Task<void>(QWidget* context, std::shared_ptr<SaleCubit> sale, OrderAddress address,
                                    QList<OrderDeliveryWithDetails> deliveries)>
        setCustomerAddressAsDeliveryAddress;
};

// The app-wide sale and till the entry reads, and its dialogs.
struct PaymentEntryContext {
    OpenerSlot<std::shared_ptr<SaleCubit>()> sale;
    OpenerSlot<std::shared_ptr<TillCubit>()> till;
    PaymentEntryDialogs dialogs;
};

// Readers of the current customer, contact, order and receipt, called again after every change.
struct PaymentRequirementSources {
    std::function<std::optional<Customer>()> getCustomer;
    std::function<std::optional<CustomerContact>()> getCustomerContact;
    std::function<Order()> getOrder;
    std::function<std::optional<ReceiptResponse>()> getOrderReceipt;
    bool isPrePayment = false;
    std::function<QCoro::Task<void>(Customer customer)> onCustomerAdded;
    std::function<QCoro::Task<void>(CustomerContact contact)> onCustomerContactAdded;
    std::function<QCoro::Task<void>()> onRefreshOrderCustomer;
};

// True when the payment completed; false when it did not (and, except for an open order, when the
// till was not opened); none when a check stopped it or the seller cancelled a choice.
QCoro::Task<std::optional<bool>> onOpenPaymentDialog(QWidget* context, PaymentDialogOptions options);

// Pays an invoice settlement of an order; true when the invoice was paid.
QCoro::Task<bool> onOpenInvoicePayment(QWidget* context, Order order, Settlement invoice);

// The order to pay (possibly the order made from an offer), or none when the payment must not start.
QCoro::Task<std::optional<Order>> onValidateOrderRequirements(QWidget* context, PaymentAddCustomerAction onAddCustomer,
                                                              Order order, QList<OrderItem> orderItems);

// True when the method may be used; asks for what is missing on the way.
QCoro::Task<bool> onValidatePaymentMethodRequirements(QWidget* context, PaymentRequirementSources sources,
                                                      OrderPaymentMethod paymentMethod);

// A featured method's button of the sale: the method's checks against the sale, then the payment.
QCoro::Task<std::optional<bool>> onFeaturedPaymentMethodSelected(QWidget* context, OrderPaymentMethod paymentMethod,
                                                                 PaymentAddCustomerAction onAddCustomer,
                                                                 QList<OrderItem> orderItems = {});

// Hundredths, never below 0.
qint64 prePaymentRefundAmountFor(qint64 unusedPrePaymentAmount, std::optional<qint64> requestedAmount,
                                 const std::optional<Settlement>& settlement);

} // namespace tallyra
