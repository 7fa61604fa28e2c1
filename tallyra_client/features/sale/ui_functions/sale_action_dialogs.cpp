/*
 * Fills the set of openers through which the sale's actions reach their dialogs and banners. Where
 * the dialog can be opened from the arguments alone, the slot gets a lambda that does so; most
 * others get a fallback from missingSaleDialog or missingSaleStep, which logs the name it was
 * given and completes at once. Every slot is assigned here, so an action can call one before the
 * app has registered the real dialog.
 */
#include "features/sale/ui_functions/sale_action_dialogs.h"

#include <QLoggingCategory>

#include "features/sale/activation_code/digital_product_activation_code_dialog.h"
#include "features/sale/widgets/order_item_change_price_dialog.h"
#include "features/sale/widgets/product_notice_dialogs.h"
#include "features/sale/widgets/sale_dialogs.h"
#include "widgets/banner.h"

namespace tallyra {

namespace {
Q_LOGGING_CATEGORY(lcSaleDialogs, "tallyra.sale.dialogs", QtInfoMsg)

void reportMissingSaleDialog(const char* name) { qCWarning(lcSaleDialogs) << "no dialog registered for" << name; }

// A dialog that is not there answers as one closed without a choice.
template <class R, class... Args>
std::function<QCoro::Task<R>(Args...)> missingSaleDialog(const char* name)
{
    // The captured name lives in the closure, not in the coroutine's frame. That holds because the
    // task starts running when called and never suspends, so the name is read before the call
    // returns. An await placed before the log line would need the name copied into a local first.
    return [name](Args...) -> QCoro::Task<R> {
        reportMissingSaleDialog(name);
        // For an optional this is the empty value, for a bool it is false.
        co_return R{};
    };
}

// For slots that have no answer. The caller's await ends normally, so it cannot tell from the
// result that nothing was shown; the log line is the sole trace.
template <class... Args>
std::function<QCoro::Task<void>(Args...)> missingSaleStep(const char* name)
{
    return [name](Args...) -> QCoro::Task<void> {
        reportMissingSaleDialog(name);
        co_return;
    };
}

} // namespace

SaleActionDialogs SaleActionDialogs::defaults() { return standard(); }

SaleActionDialogs SaleActionDialogs::standard()
{
    SaleActionDialogs d;
    // This lambda and the similar ones below are not coroutines: they move their arguments into
    // the dialog's own call and hand on the task it returns, so their closures need not outlive
    // the call.
    d.confirm = [](QWidget* context, GlobalConfirmDialogType type, GlobalConfirmDialogOptions options) {
        return GlobalConfirmDialog::open(context, type, std::move(options));
    };
    d.showErrorBanner = [](QString text) { GlobalBanner::showErrorBanner(text); };
    d.showSuccessBanner = [](QString text) { GlobalBanner::showSuccessBanner(text); };
    // The template arguments repeat the slot's signature: first what the task yields, then the
    // parameters. Keep them in step with the slot's declaration in the header.
    d.openPayment = missingSaleDialog<std::optional<bool>, QWidget*, PaymentDialogOptions>("the payment");

    d.parkOrderValidUntil = [](QWidget* context, std::shared_ptr<SaleCubit> sale) {
        return ParkOrderValidUntilDialog::open(context, std::move(sale));
    };
    d.createOffer = missingSaleStep<QWidget*, std::shared_ptr<SaleCubit>, QString>("the offer");

    d.customerSearch = missingSaleStep<QWidget*, SaleCustomerSearchArgs>("the customer search");
    d.selectCompanyContact =
        missingSaleDialog<std::optional<CustomerContact>, QWidget*, Customer>("the company's contacts");
    d.setCustomerAddressAsDeliveryAddress =
        missingSaleStep<QWidget*, std::shared_ptr<SaleCubit>, OrderAddress, QList<OrderDeliveryWithDetails>>(
            "the customer address as delivery address");
    d.addressForm =
        missingSaleDialog<std::optional<AddressFormData>, QWidget*, AddressFormData, QString>("the address form");
    d.guestCustomerOptions = [](QWidget* context) { return GuestCustomerOptionsDialog::open(context); };
    d.createCustomerFromAddress =
        missingSaleDialog<std::optional<Customer>, QWidget*, OrderAddress>("the customer form");
    d.orderCustomer =
        missingSaleDialog<std::optional<bool>, QWidget*, std::shared_ptr<SaleCubit>>("the order's customer");
    // The other feature's opener set is looked up on each call, not while this set is being built.
    d.selectCustomer = [](QWidget* context, SelectCustomerDialogArgs args) {
        return openerSet<FeatureDialogOpeners>().onOpenSelectCustomerDialog(context, std::move(args));
    };
    // The result is a plain bool, so an unregistered dialog counts as consent not given.
    d.customerConsent = missingSaleDialog<bool, QWidget*, Order>("the customer's consent");

    d.addons =
        missingSaleDialog<std::optional<OrderItemAddonsDialogResult>, QWidget*, SaleAddonsDialogArgs>("the add-ons");
    d.orderItemReference = [](QWidget* context, QString format, QString name) {
        return OrderItemReferenceDialog::open(context, std::move(format), std::move(name));
    };
    d.serialnumberInput =
        missingSaleDialog<std::optional<SerialnumberInputDialogResult>, QWidget*, SerialnumberInputDialogOptions>(
            "the serial number");
    d.textarea = [](QWidget* context, QString title, GlobalTextareaDialogOptions options) {
        return GlobalTextareaDialog::open(context, std::move(title), std::move(options));
    };
    d.textareaMultiple = [](QWidget* context, QString title, QList<TextareaMultipleDialogTab> tabs,
                            std::optional<QString> subtitle, std::optional<int> initialTabIndex) {
        return GlobalTextareaMultipleDialog::open(context, std::move(title), std::move(tabs), std::move(subtitle),
                                                  initialTabIndex);
    };
    d.changeDeliveryForSelectedItems =
        missingSaleStep<QWidget*, std::shared_ptr<SaleCubit>>("the change of delivery for the selected lines");
    d.changePrice = [](QWidget* context, std::shared_ptr<SaleCubit> sale, OrderItem item) {
        return OrderItemChangePriceDialog::open(context, std::move(sale), std::move(item));
    };
    d.activationCode = [](QWidget* context, OrderItem item) {
        return DigitalProductActivationCodeDialog::open(context, std::move(item));
    };
    d.addProductToOrder = missingSaleStep<QWidget*, std::shared_ptr<SaleCubit>, StoreProduct>("the product chain");
    d.purchaseOrderItemsForProduct =
        missingSaleDialog<std::optional<PurchaseOrderItemsForProductResult>, QWidget*,
                          PurchaseOrderItemsForProductArgs>("the purchase order lines of a product");
    // Unlike the fallbacks above this one logs nothing: until a real check is registered, the
    // answer is no for whichever store is asked about.
    d.canUsePurchaseOrders = [](QString) { return false; };
    d.discount = missingSaleStep<QWidget*, std::shared_ptr<SaleCubit>>("the discount");
    d.orderHistory = missingSaleStep<QWidget*, Order>("the order's history");
    return d;
}

} // namespace tallyra
