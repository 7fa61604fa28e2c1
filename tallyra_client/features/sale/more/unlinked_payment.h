#pragma once

// A payment taken from a customer without a link to an invoice: a payment order made for the
// purpose, paid through the payment entry and deleted again when it is not settled.

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/openers/feature_dialog_openers.h"
#include "features/openers/payment_dialog_options.h"

class QWidget;

namespace tallyra {

struct OrderCreate;

// The dialogs and calls of an unlinked payment; the app gives its own, tests fakes.
struct UnlinkedPaymentDeps {
    std::function<QCoro::Task<std::optional<Customer>>(QWidget* context, SelectCustomerDialogArgs args)> selectCustomer;
    // The contact of a company customer; none when skipped.
    std::function<QCoro::Task<std::optional<CustomerContact>>(QWidget* context, Customer customer, QString skipLabel)>
        selectContact;
    // The reference as typed; none when closed.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context, QString title)> reference;
    std::function<QCoro::Task<Order>(OrderCreate create, QString storeUid, QString tenantUid)> createOrder;
    std::function<QCoro::Task<void>(QString orderUid, QString storeUid, QString tenantUid)> deleteOrder;
    // The payment entry; true when the payment was settled.
    std::function<QCoro::Task<std::optional<bool>>(QWidget* context, PaymentDialogOptions options)> pay;
    std::function<QString()> tenantUid;
    std::function<QString()> deviceStoreUid;
    std::function<QDateTime()> now;
};

// Completes when the whole action has ended.
QCoro::Task<void> onUnlinkedPayment(QWidget* context, UnlinkedPaymentDeps deps);

} // namespace tallyra
