/*
 * Gives shared views plain methods for opening dialogs and sale actions that other features
 * register in the slots. A method hands its arguments to one slot and passes the answer back
 * unchanged; only the customer scan decides something first. The methods that return a task are
 * coroutines: they call the slot as soon as they are called, then wait for the slot's task to
 * finish. The void methods return without any result to wait for.
 */
#include "features/openers/feature_dialog_openers.h"

#include "data/models/order/order.h"
#include "data/models/order_delivery/order_delivery.h"

namespace tallyra {

// The arguments are taken by value so that the coroutine owns them, then moved on to the slot,
// since they are not needed again here.
QCoro::Task<std::optional<Customer>> FeatureDialogOpeners::selectCustomer(QWidget* context,
                                                                          SelectCustomerDialogArgs args) const
{
    auto task = onOpenSelectCustomerDialog(context, std::move(args));
    co_return co_await std::move(task);
}

// Nothing tells the caller what happened in the dialog; use customerInfoOutcome when a change to
// the customer matters afterwards.
void FeatureDialogOpeners::customerInfo(QWidget* context, const QString& customerUid) const
{
    openCustomerInfoDialog(context, customerUid);
}

QCoro::Task<std::optional<CustomerInfoDialogOutcome>>
FeatureDialogOpeners::customerInfoOutcome(QWidget* context, QString customerUid, CustomerInfoDialogOpenArgs args) const
{
    auto task = openCustomerInfoDialogForOutcome(context, std::move(customerUid), args);
    co_return co_await std::move(task);
}

void FeatureDialogOpeners::productInfo(QWidget* context, const QString& productUid) const
{
    openProductInfoDialog(context, productUid);
}

void FeatureDialogOpeners::storeProductSearchFilter(QWidget* context) const
{
    openStoreProductSearchFilterDialog(context);
}

QCoro::Task<std::optional<StoreProductSearchChoice>>
FeatureDialogOpeners::searchStoreProduct(QWidget* context, StoreProductSearchDialogArgs args) const
{
    auto task = openStoreProductSearchDialog(context, std::move(args));
    co_return co_await std::move(task);
}

QCoro::Task<std::optional<Product>> FeatureDialogOpeners::selectProductFilter(QWidget* context) const
{
    auto task = onSelectProductFilter(context);
    co_return co_await std::move(task);
}

// The trimmed, lower-cased copy serves only the prefix test, so " CUST#12 " passes and the slot
// still gets the text as scanned. The slot is tested before the call, so an unregistered one
// simply gives false here. The text is held by reference: the caller's string has to live until
// the task is done.
QCoro::Task<bool> FeatureDialogOpeners::handleCustomerScan(QWidget* context, const QString& text) const
{
    // Only customer codes reach the sale; without a sale nothing is taken.
    if (!text.trimmed().toLower().startsWith(QStringLiteral("cust#")) || !onHandleCustomerScan)
        co_return false;
    auto task = onHandleCustomerScan(context, text);
    co_return co_await std::move(task);
}

// ---- Label printing: more products ----
QCoro::Task<QList<StoreProduct>>
FeatureDialogOpeners::selectStoreProducts(QWidget* context, StoreProductSearchSelectDialogArgs args) const
{
    // The chosen list is returned as it comes; it is not compared with excludedProductUids here.
    auto task = openStoreProductSearchSelectDialog(context, std::move(args));
    co_return co_await std::move(task);
}

// ---- Sale: adding products

QCoro::Task<std::optional<GiftcardProductInput>>
FeatureDialogOpeners::giftcardProductInput(QWidget* context, bool isReturn, StoreProduct product) const
{
    auto task = openGiftcardProductInputDialog(context, isReturn, std::move(product));
    co_return co_await std::move(task);
}

QCoro::Task<bool> FeatureDialogOpeners::productPackageSlots(QWidget* context, StoreProduct product) const
{
    auto task = openProductPackageSlotsDialog(context, std::move(product));
    co_return co_await std::move(task);
}

QCoro::Task<bool> FeatureDialogOpeners::confirmPassword(QWidget* context, bool isCredit) const
{
    auto task = onConfirmPassword(context, isCredit);
    co_return co_await std::move(task);
}

// ---- Sale: returns

QCoro::Task<std::optional<Order>> FeatureDialogOpeners::orderCreditDialog(QWidget* context, Order order) const
{
    // Order is only forward declared in the header, so moving it and returning it in an optional
    // needs the full type from the order include above.
    auto task = openOrderCreditDialog(context, std::move(order));
    co_return co_await std::move(task);
}

void FeatureDialogOpeners::orderSearchSettled(QWidget* context, const QString& initialSearchText) const
{
    openOrderSearchSettled(context, initialSearchText);
}

QCoro::Task<void> FeatureDialogOpeners::createOrder(QWidget* context, bool returnMode) const
{
    // The task carries no value: its end tells the caller that the action is over, not whether a
    // sale was started.
    auto task = onCreateOrder(context, returnMode);
    co_await std::move(task);
}

QCoro::Task<void> FeatureDialogOpeners::openOrder(QWidget* context, Order order, bool forceReturnMode) const
{
    auto task = onOpenOrder(context, std::move(order), forceReturnMode);
    co_await std::move(task);
}

QCoro::Task<bool> FeatureDialogOpeners::prepareSaleForNewOrder(QWidget* context, QString text) const
{
    auto task = onPrepareSaleForNewOrder(context, std::move(text));
    co_return co_await std::move(task);
}

// ---- Sale: line and customer checks before a payment
QCoro::Task<void> FeatureDialogOpeners::orderItemEditSerialNumber(QWidget* context, OrderItem item) const
{
    auto task = onOpenOrderItemEditSerialNumberDialog(context, std::move(item));
    co_await std::move(task);
}

QCoro::Task<bool> FeatureDialogOpeners::checkCustomerRequiredForCentralWarehouse(QWidget* context) const
{
    auto task = onCheckCustomerRequiredForCentralWarehouse(context);
    co_return co_await std::move(task);
}
// ----

// ---- Orders and deliveries
QCoro::Task<std::optional<bool>> FeatureDialogOpeners::orderDetails(QWidget* context, Order order,
                                                                    OrderDetailsDialogOptions options) const
{
    // The answer has three states, and testing the optional itself only tells whether there was an
    // answer. An unchanged order gives a set optional holding false, so read the value as well.
    auto task = onOpenOrderDetailsDialog(context, std::move(order), std::move(options));
    co_return co_await std::move(task);
}

QCoro::Task<std::optional<OrderDelivery>> FeatureDialogOpeners::deliveryDialog(QWidget* context, QString deliveryUid,
                                                                               QString orderUid, QString storeUid) const
{
    // All three identifiers are QString, so the compiler accepts them in any order; keep delivery,
    // order, store in step with the slot's signature.
    auto task = openDeliveryDialog(context, std::move(deliveryUid), std::move(orderUid), std::move(storeUid));
    co_return co_await std::move(task);
}
// ----

// ---- Order lines
void FeatureDialogOpeners::productImageGallery(QWidget* context, const QString& name, const QString& productUid) const
{
    // The name comes before the product identifier, and both are strings, so swapped arguments
    // would still compile.
    openProductImageGalleryDialog(context, name, productUid);
}

void FeatureDialogOpeners::orderItemChangeQuantityTouch(QWidget* context, const OrderItem& item) const
{
    openOrderItemChangeQuantityTouchDialog(context, item);
}
// ----

} // namespace tallyra
