#include "features/sale/more/unlinked_payment.h"

#include <QLoggingCategory>
#include <QPointer>

#include "app/device/device_manager.h"
#include "core/diagnostics/exception_message.h"
#include "core/time/clock.h"
#include "data/models/order/order_requests.h"
#include "data/repository/order_repository.h"
#include "features/payment/payment_entry.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/input_dialogs.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

namespace {

Q_LOGGING_CATEGORY(lcUnlinkedPayment, "tallyra.sale.unlinked_payment")

} // namespace

UnlinkedPaymentDeps UnlinkedPaymentDeps::of(const OrderRepository& orders)
{
    UnlinkedPaymentDeps d;
    d.selectCustomer = [](QWidget* context, SelectCustomerDialogArgs args) {
        return openerSet<FeatureDialogOpeners>().selectCustomer(context, std::move(args));
    };
    d.selectContact = [](QWidget* context, Customer customer,
                         QString skipLabel) -> QCoro::Task<std::optional<CustomerContact>> {
        const PaymentEntryDialogs& dialogs = openerSet<PaymentEntryContext>().dialogs;
        if (!dialogs.selectCustomerContact) {
            qCWarning(lcUnlinkedPayment) << "no contact choice installed";
            co_return std::nullopt;
        }
        auto choose = dialogs.selectCustomerContact(context, std::move(customer), std::move(skipLabel), false);
        co_return co_await std::move(choose);
    };
    d.reference = [](QWidget* context, QString title) -> QCoro::Task<std::optional<QString>> {
        GlobalTextareaDialogOptions options;
        options.singleLine = true;
        auto ask = GlobalTextareaDialog::open(context, std::move(title), options);
        const std::optional<TextareaDialogResult> typed = co_await std::move(ask);
        if (!typed)
            co_return std::nullopt;
        co_return typed->text;
    };
    d.createOrder = [&orders](OrderCreate create, QString storeUid, QString tenantUid) {
        return orders.createOrder(std::move(create), std::move(storeUid), std::move(tenantUid));
    };
    d.deleteOrder = [&orders](QString orderUid, QString storeUid, QString tenantUid) {
        return orders.deleteOrder(std::move(orderUid), std::move(storeUid), std::move(tenantUid));
    };
    d.pay = [](QWidget* context, PaymentDialogOptions options) { return onOpenPaymentDialog(context, options); };
    d.tenantUid = [] { return DeviceManager::instance().deviceInfo().tenantInfo.tenantUid; };
    d.deviceStoreUid = [] { return DeviceManager::instance().deviceInfo().storeUid(); };
    d.now = [] { return Clock::instance().now(); };
    return d;
}

QCoro::Task<void> onUnlinkedPayment(QWidget* context, UnlinkedPaymentDeps deps)
{
    QPointer<QWidget> view(context);
    const AppLocalizations& l = AppLocalizations::current();

    SelectCustomerDialogArgs search;
    search.dialogTitle = l.selectCustomer();
    // The payer only: the open sale keeps its own customer.
    search.updatesOpenSale = false;
    auto choose = deps.selectCustomer(context, std::move(search));
    const std::optional<Customer> customer = co_await std::move(choose);
    if (!customer || !view)
        co_return;

    std::optional<CustomerContact> contact;
    if (customer->customerType == CustomerTypeENUM::company || customer->customerType == CustomerTypeENUM::b2b) {
        auto pick = deps.selectContact(view, *customer, l.buttonTextSkip());
        contact = co_await std::move(pick);
        if (!view)
            co_return;
    }

    auto ask = deps.reference(view, l.reference());
    const std::optional<QString> reference = co_await std::move(ask);
    if (!view || !reference || reference->trimmed().isEmpty())
        co_return;

    OrderCreate create;
    create.customerUid = customer->customerUid;
    if (contact)
        create.customerContactUid = contact->customerContactUid;
    create.customerAddress = customer->toOrderAddressCreate();
    create.note = *reference;
    create.type = OrderTypeENUM::payment;
    create.overrideValidUntil = api::DateTime::fromQDateTime(deps.now().toUTC().addSecs(86400));
    const QString tenant = deps.tenantUid();
    std::optional<Order> order;
    std::exception_ptr failure;
    {
        LoadingOverlayHold overlay = GlobalLoadingOverlayWidget::of(view)->hold();
        try {
            auto make = deps.createOrder(create, deps.deviceStoreUid(), tenant);
            order = co_await std::move(make);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        GlobalBanner::showErrorBanner(exceptionMessage(failure));
        co_return;
    }
    if (!view) {
        // Nobody pays it now: removed without a word.
        try {
            auto remove = deps.deleteOrder(order->orderUid, order->storeUid, tenant);
            co_await std::move(remove);
        } catch (...) {
            qCWarning(lcUnlinkedPayment) << "a payment order left behind could not be deleted";
        }
        co_return;
    }

    PaymentDialogOptions options;
    options.type = PaymentTypeENUM::unlinkedPayment;
    options.order = *order;
    options.unlinkedPaymentInfo = UnlinkedPaymentInfo{*reference, *customer, contact};
    auto paying = deps.pay(view, std::move(options));
    const std::optional<bool> paid = co_await std::move(paying);
    if (!view || paid.value_or(false))
        co_return;
    try {
        auto remove = deps.deleteOrder(order->orderUid, order->storeUid, tenant);
        co_await std::move(remove);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        GlobalBanner::showErrorBanner(exceptionMessage(failure));
}

} // namespace tallyra
