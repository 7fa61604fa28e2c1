#include "features/openers/feature_dialog_openers.h"

#include <QLoggingCategory>

#include "data/models/order/order.h"
#include "data/models/order_delivery/order_delivery.h"

namespace tallyra {

namespace {
Q_LOGGING_CATEGORY(lcOpeners, "tallyra.openers", QtInfoMsg)

void reportMissingOpener(const char* name) { qCWarning(lcOpeners) << "no dialog registered for" << name; }
} // namespace

QCoro::Task<std::optional<Customer>> FeatureDialogOpeners::selectCustomer(QWidget* context,
                                                                          SelectCustomerDialogArgs args) const
{
    if (!onOpenSelectCustomerDialog) {
        reportMissingOpener("the customer search");
        co_return std::nullopt;
    }
    auto task = onOpenSelectCustomerDialog(context, std::move(args));
    co_return co_await std::move(task);
}

void FeatureDialogOpeners::customerInfo(QWidget* context, const QString& customerUid) const
{
    if (!openCustomerInfoDialog)
        return reportMissingOpener("the customer information");
    openCustomerInfoDialog(context, customerUid);
}

QCoro::Task<std::optional<CustomerInfoDialogOutcome>>
FeatureDialogOpeners::customerInfoOutcome(QWidget* context, QString customerUid, CustomerInfoDialogOpenArgs args) const
{
    if (!openCustomerInfoDialogForOutcome) {
        reportMissingOpener("the customer information");
        co_return std::nullopt;
    }
    auto task = openCustomerInfoDialogForOutcome(context, std::move(customerUid), args);
    co_return co_await std::move(task);
}

void FeatureDialogOpeners::productInfo(QWidget* context, const QString& productUid) const
{
    if (!openProductInfoDialog)
        return reportMissingOpener("the product information");
    openProductInfoDialog(context, productUid);
}

void FeatureDialogOpeners::storeProductSearchFilter(QWidget* context) const
{
    if (!openStoreProductSearchFilterDialog)
        return reportMissingOpener("the product search filter");
    openStoreProductSearchFilterDialog(context);
}

QCoro::Task<std::optional<StoreProductSearchChoice>>
FeatureDialogOpeners::searchStoreProduct(QWidget* context, StoreProductSearchDialogArgs args) const
{
    if (!openStoreProductSearchDialog) {
        reportMissingOpener("the product search");
        co_return std::nullopt;
    }
    auto task = openStoreProductSearchDialog(context, std::move(args));
    co_return co_await std::move(task);
}

QCoro::Task<std::optional<Product>> FeatureDialogOpeners::selectProductFilter(QWidget* context) const
{
    if (!onSelectProductFilter) {
        reportMissingOpener("the product filter search");
        co_return std::nullopt;
    }
    auto task = onSelectProductFilter(context);
    co_return co_await std::move(task);
}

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
    if (!openStoreProductSearchSelectDialog) {
        reportMissingOpener("the product picker");
        co_return QList<StoreProduct>{};
    }
    auto task = openStoreProductSearchSelectDialog(context, std::move(args));
    co_return co_await std::move(task);
}

// ---- Sale: adding products

QCoro::Task<std::optional<GiftcardProductInput>>
FeatureDialogOpeners::giftcardProductInput(QWidget* context, bool isReturn, StoreProduct product) const
{
    if (!openGiftcardProductInputDialog) {
        reportMissingOpener("the gift card input");
        co_return std::nullopt;
    }
    auto task = openGiftcardProductInputDialog(context, isReturn, std::move(product));
    co_return co_await std::move(task);
}

QCoro::Task<bool> FeatureDialogOpeners::productPackageSlots(QWidget* context, StoreProduct product) const
{
    if (!openProductPackageSlotsDialog) {
        reportMissingOpener("the package slots");
        co_return false;
    }
    auto task = openProductPackageSlotsDialog(context, std::move(product));
    co_return co_await std::move(task);
}

QCoro::Task<bool> FeatureDialogOpeners::confirmPassword(QWidget* context, bool isCredit) const
{
    if (!onConfirmPassword) {
        reportMissingOpener("the password confirmation");
        co_return false;
    }
    auto task = onConfirmPassword(context, isCredit);
    co_return co_await std::move(task);
}

// ---- Sale: returns

QCoro::Task<std::optional<Order>> FeatureDialogOpeners::orderCreditDialog(QWidget* context, Order order) const
{
    if (!openOrderCreditDialog) {
        reportMissingOpener("the return dialog");
        co_return std::nullopt;
    }
    auto task = openOrderCreditDialog(context, std::move(order));
    co_return co_await std::move(task);
}

void FeatureDialogOpeners::orderSearchSettled(QWidget* context, const QString& initialSearchText) const
{
    if (!openOrderSearchSettled)
        return reportMissingOpener("the settled order search");
    openOrderSearchSettled(context, initialSearchText);
}

QCoro::Task<void> FeatureDialogOpeners::createOrder(QWidget* context, bool returnMode) const
{
    if (!onCreateOrder) {
        reportMissingOpener("the new sale");
        co_return;
    }
    auto task = onCreateOrder(context, returnMode);
    co_await std::move(task);
}

QCoro::Task<void> FeatureDialogOpeners::openOrder(QWidget* context, Order order, bool forceReturnMode) const
{
    if (!onOpenOrder) {
        reportMissingOpener("the order in the sale");
        co_return;
    }
    auto task = onOpenOrder(context, std::move(order), forceReturnMode);
    co_await std::move(task);
}

QCoro::Task<bool> FeatureDialogOpeners::prepareSaleForNewOrder(QWidget* context, QString text) const
{
    if (!onPrepareSaleForNewOrder) {
        reportMissingOpener("making room in the sale");
        co_return false;
    }
    auto task = onPrepareSaleForNewOrder(context, std::move(text));
    co_return co_await std::move(task);
}

// ---- Sale: line and customer checks before a payment
QCoro::Task<void> FeatureDialogOpeners::orderItemEditSerialNumber(QWidget* context, OrderItem item) const
{
    if (!onOpenOrderItemEditSerialNumberDialog) {
        reportMissingOpener("the serial number of a sale line");
        co_return;
    }
    auto task = onOpenOrderItemEditSerialNumberDialog(context, std::move(item));
    co_await std::move(task);
}

QCoro::Task<bool> FeatureDialogOpeners::checkCustomerRequiredForCentralWarehouse(QWidget* context) const
{
    if (!onCheckCustomerRequiredForCentralWarehouse) {
        reportMissingOpener("the central warehouse customer check");
        co_return false;
    }
    auto task = onCheckCustomerRequiredForCentralWarehouse(context);
    co_return co_await std::move(task);
}
// ----

// ---- Orders and deliveries
QCoro::Task<std::optional<bool>> FeatureDialogOpeners::orderDetails(QWidget* context, Order order,
                                                                    OrderDetailsDialogOptions options) const
{
    if (!onOpenOrderDetailsDialog) {
        reportMissingOpener("the order details");
        co_return std::nullopt;
    }
    auto task = onOpenOrderDetailsDialog(context, std::move(order), std::move(options));
    co_return co_await std::move(task);
}

QCoro::Task<std::optional<OrderDelivery>> FeatureDialogOpeners::deliveryDialog(QWidget* context, QString deliveryUid,
                                                                               QString orderUid, QString storeUid) const
{
    if (!openDeliveryDialog) {
        reportMissingOpener("the delivery details");
        co_return std::nullopt;
    }
    auto task = openDeliveryDialog(context, std::move(deliveryUid), std::move(orderUid), std::move(storeUid));
    co_return co_await std::move(task);
}
// ----

// ---- Order lines
void FeatureDialogOpeners::productImageGallery(QWidget* context, const QString& name, const QString& productUid) const
{
    if (!openProductImageGalleryDialog)
        return reportMissingOpener("the product image gallery");
    openProductImageGalleryDialog(context, name, productUid);
}

void FeatureDialogOpeners::orderItemChangeQuantityTouch(QWidget* context, const OrderItem& item) const
{
    if (!openOrderItemChangeQuantityTouchDialog)
        return reportMissingOpener("the touch quantity dialog");
    openOrderItemChangeQuantityTouchDialog(context, item);
}
// ----

} // namespace tallyra
