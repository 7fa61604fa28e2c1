#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/models/customer/customer.h"

class QWidget;

namespace tallyra {

class SaleCubit;
struct Order;

// The customer of the open order: adding, editing and removing it, the customer scan, and the
// checks the payment makes. Closed dialogs change nothing; nothing goes on once context is gone.
QCoro::Task<void> onAddCustomer(QWidget* context, std::shared_ptr<SaleCubit> sale);
// The contact and delivery-address questions after a customer was added.
QCoro::Task<void> onAddCustomerPostCheck(QWidget* context, std::shared_ptr<SaleCubit> sale, Customer customer);
QCoro::Task<void> onAddGuestCustomer(QWidget* context, std::shared_ptr<SaleCubit> sale);
// The guest customer's options, or the order's customer dialog.
QCoro::Task<void> onOpenOrderCustomerDialog(QWidget* context, std::shared_ptr<SaleCubit> sale);
// Asks first when the order has a completed pre-payment or a receipt.
QCoro::Task<void> onRemoveCustomer(QWidget* context, std::shared_ptr<SaleCubit> sale);
// True when the text is a customer code ("CUST#..."), whatever came of it; false otherwise.
QCoro::Task<bool> onHandleCustomerScan(QWidget* context, std::shared_ptr<SaleCubit> sale, QString text);
// True when the order may go on: no central-warehouse lines without a customer, or one was put on it.
QCoro::Task<bool> onCheckCustomerRequiredForCentralWarehouse(QWidget* context, std::shared_ptr<SaleCubit> sale);
// True only when the customer gave the consent.
QCoro::Task<bool> onRequestCustomerConsent(QWidget* context, Order order);

} // namespace tallyra
