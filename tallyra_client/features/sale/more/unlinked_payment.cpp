/*
 * Takes a payment from a chosen customer by creating a payment order for it. Customer, contact and
 * reference are asked for one after the other, and the order is created only afterwards, so
 * cancelling the customer or the reference leaves nothing behind. If the payment dialog ends
 * unpaid with the view still there, the order is deleted again. The view can be destroyed during a
 * wait, so it is tested again before it is used.
 */
#include "features/sale/more/unlinked_payment.h"

#include <QLoggingCategory>
#include <QPointer>

#include "core/diagnostics/exception_message.h"
#include "data/models/order/order_requests.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

namespace {

Q_LOGGING_CATEGORY(lcUnlinkedPayment, "tallyra.sale.unlinked_payment", QtInfoMsg)

} // namespace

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
    // Other customer types are not asked for a contact. Without one the order is created with the
    // customer alone.
    if (customer->customerType == CustomerTypeENUM::company || customer->customerType == CustomerTypeENUM::b2b) {
        auto pick = deps.selectContact(view, *customer, l.buttonTextSkip());
        contact = co_await std::move(pick);
        if (!view)
            co_return;
    }

    auto ask = deps.reference(view, l.reference());
    const std::optional<QString> reference = co_await std::move(ask);
    // A blank reference counts as cancelling. Trimming is for the test alone: the note gets the
    // text as entered.
    if (!view || !reference || reference->trimmed().isEmpty())
        co_return;

    OrderCreate create;
    create.customerUid = customer->customerUid;
    if (contact)
        create.customerContactUid = contact->customerContactUid;
    create.customerAddress = customer->toOrderAddressCreate();
    create.note = *reference;
    create.type = OrderTypeENUM::payment;
    // One day from now, counted in UTC: made at 10:00, it holds until 10:00 the next day.
    create.overrideValidUntil = api::DateTime::fromQDateTime(deps.now().toUTC().addSecs(86400));
    // Read once, so a deletion goes to the tenant the order was created for even if the current
    // one changes during the waits.
    const QString tenant = deps.tenantUid();
    std::optional<Order> order;
    // Carries the error out of the block below, so that the overlay is released before the banner
    // shows.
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
    // A dialog closed without a result counts as not paid, like false.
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
