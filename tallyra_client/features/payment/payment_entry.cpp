/*
 * Runs what surrounds the payment dialog: the checks before it, the dialog itself and the update
 * of the sale after it. One entry point picks a path by payment type, and each path checks that
 * the till is open before the dialog is shown. Separate checks cover what the order lines need and
 * what a payment method needs; they can send the user through further dialogs that change the
 * customer or the order, so data is read again after such steps. The dialogs, the sale and the
 * till are looked up in a shared opener set, and a dialog that is not installed is logged. Because
 * widgets can go away during a wait, several paths hold the context in a guarded pointer and test
 * it before going on.
 */
#include "features/payment/payment_entry.h"

#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>
#include <cstdlib>

#include "core/state/spawn.h"
#include "features/sale/customer_requirements/customer_requirements_missing_dialog.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/till/cubit/till_cubit.h"
#include "features/till/cubit/till_state.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"

namespace tallyra {

namespace {

Q_LOGGING_CATEGORY(lcPaymentEntry, "tallyra.payment.entry", QtInfoMsg)

const PaymentEntryDialogs& entryDialogs() { return openerSet<PaymentEntryContext>().dialogs; }

// Only logs; each caller decides what a missing dialog means for its own result, in most places a
// refusal.
void reportMissingEntryDialog(const char* name) { qCWarning(lcPaymentEntry) << "no dialog installed for" << name; }

// Null when no sale source is installed, and passes on a null from the source, so callers test the
// result before use.
std::shared_ptr<SaleCubit> entrySale()
{
    const PaymentEntryContext& c = openerSet<PaymentEntryContext>();
    return c.sale ? c.sale() : nullptr;
}

// Returns a copy of the open order. It does not follow later changes, so a caller that lets the
// user change the order has to call this again.
std::optional<Order> entrySaleOrder()
{
    auto sale = entrySale();
    if (!sale || !sale->state().openOrder())
        return std::nullopt;
    return *sale->state().openOrder();
}

// Turns three outcomes into two: a dialog closed without an answer counts as no, and so does a
// confirm dialog that is not installed.
QCoro::Task<bool> entryConfirm(QWidget* context, GlobalConfirmDialogType type, GlobalConfirmDialogOptions options)
{
    if (!entryDialogs().confirm) {
        reportMissingEntryDialog("the confirm dialog");
        co_return false;
    }
    auto task = entryDialogs().confirm(context, type, std::move(options));
    const std::optional<bool> answer = co_await std::move(task);
    co_return answer.value_or(false);
}

// A question without a cancel button.
QCoro::Task<void> entryTell(QWidget* context, QString text)
{
    GlobalConfirmDialogOptions o;
    o.bodyText = std::move(text);
    o.includeCancelButton = false;
    // The answer is dropped, as there is nothing to choose; the wait just holds the caller until
    // the text has been closed.
    auto task = entryConfirm(context, GlobalConfirmDialogType::close, std::move(o));
    co_await std::move(task);
}

// An empty result means that nobody was chosen or that no search is installed; callers treat the
// two alike. Without types, no restriction is handed to the search.
QCoro::Task<std::optional<Customer>> entrySelectCustomer(QWidget* context, std::optional<QList<CustomerTypeENUM>> types)
{
    if (!entryDialogs().selectCustomer) {
        reportMissingEntryDialog("the customer search");
        co_return std::nullopt;
    }
    SelectCustomerDialogArgs args;
    args.customerTypes = std::move(types);
    // The caller puts the customer on the order.
    args.updatesOpenSale = false;
    auto task = entryDialogs().selectCustomer(context, std::move(args));
    const std::optional<Customer> chosen = co_await std::move(task);
    co_return chosen;
}

// An open till passes without a question. A missing or closed till leads to the open-till dialog,
// whose answer alone decides; no answer counts as not opened.
QCoro::Task<bool> entryCheckTillOpen(QWidget* context)
{
    const PaymentEntryContext& c = openerSet<PaymentEntryContext>();
    auto till = c.till ? c.till() : nullptr;
    if (till && isTillOpen(till->state()))
        co_return true;
    if (!entryDialogs().openTill) {
        reportMissingEntryDialog("the open-till dialog");
        co_return false;
    }
    auto task = entryDialogs().openTill(context);
    const std::optional<bool> opened = co_await std::move(task);
    co_return opened.value_or(false);
}

// An empty result covers both a dialog that is not installed and one that closed without the
// payment flow reporting an outcome.
QCoro::Task<std::optional<OrderPaymentModalResult>> entryOpenDialog(QWidget* context, PaymentDialogOptions options,
                                                                    const Order& order)
{
    if (!entryDialogs().paymentDialog) {
        reportMissingEntryDialog("the payment dialog");
        co_return std::nullopt;
    }
    auto task = entryDialogs().paymentDialog(context, std::move(options), order.orderUid, order.storeUid);
    const std::optional<OrderPaymentModalResult> result = co_await std::move(task);
    co_return result;
}

// The hand-out of the paid order when the completed payment asked for it; completes when it closes.
QCoro::Task<void> entryDeliverIfAsked(QPointer<QWidget> view, const OrderPaymentModalResult& result, Order order)
{
    // The hand-out needs a parent widget, so it is skipped when the widget has gone while the
    // payment dialog was open.
    if (!result.openDeliverDialog || !view)
        co_return;
    if (!entryDialogs().deliverOrder) {
        reportMissingEntryDialog("the hand-out of the order");
        co_return;
    }
    auto task = entryDialogs().deliverOrder(view, std::move(order));
    co_await std::move(task);
}

// Reads the sale's order again; a failed read leaves the sale as it is.
QCoro::Task<void> entryRefreshSale(std::shared_ptr<SaleCubit> sale)
{
    // The sale is taken as a shared pointer by value, which keeps it alive while the read is
    // awaited.
    if (!sale)
        co_return;
    try {
        auto task = sale->onRefreshOrder();
        co_await std::move(task);
    } catch (...) {
        // The payment is over by now, so a failed read is logged and swallowed. Letting it out
        // would make the caller fail although its payment result is known.
        qCWarning(lcPaymentEntry) << "the sale's order could not be read again after the payment";
    }
}

// Types other than person and company share the text that asks for any customer.
QString customerTypeRequirementText(PaymentMethodCustomerTypeENUM type)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (type) {
    case PaymentMethodCustomerTypeENUM::person:
        return l.paymentMethodRequiresCustomerPersonDialogText();
    case PaymentMethodCustomerTypeENUM::company:
        return l.paymentMethodRequiresCustomerCompanyDialogText();
    default:
        return l.paymentMethodRequiresCustomerAnyDialogText();
    }
}

// Has to agree with customerTypeValid. A type offered by the search but refused there would bring
// up the type question right after the customer was chosen.
std::optional<QList<CustomerTypeENUM>> customerTypesFor(PaymentMethodCustomerTypeENUM type)
{
    switch (type) {
    case PaymentMethodCustomerTypeENUM::person:
        return QList<CustomerTypeENUM>{CustomerTypeENUM::person};
    case PaymentMethodCustomerTypeENUM::company:
        return QList<CustomerTypeENUM>{CustomerTypeENUM::company, CustomerTypeENUM::b2b};
    default:
        return std::nullopt;
    }
}

// A missing customer is invalid even where any type will do. The method check relies on this to
// ask again when the order has a customer but the source gives none.
bool customerTypeValid(const std::optional<Customer>& customer, PaymentMethodCustomerTypeENUM type)
{
    if (!customer)
        return false;
    switch (type) {
    case PaymentMethodCustomerTypeENUM::person:
        return customer->customerType == CustomerTypeENUM::person;
    case PaymentMethodCustomerTypeENUM::company:
        return customer->isCompanyOrB2B();
    default:
        return true;
    }
}

// Types without a text of their own here fall back to the general label of the value.
QString customerTypeLabelOf(PaymentMethodCustomerTypeENUM type)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (type) {
    case PaymentMethodCustomerTypeENUM::person:
        return l.paymentMethodCustomerTypePerson();
    case PaymentMethodCustomerTypeENUM::company:
        return l.paymentMethodCustomerTypeCompany();
    case PaymentMethodCustomerTypeENUM::any:
        return l.paymentMethodCustomerTypeAny();
    default:
        return label(type);
    }
}

// ---- The paths per payment type

QCoro::Task<std::optional<bool>> openForOpenOrder(QWidget* context, PaymentDialogOptions options)
{
    // The order of the steps is: order requirements, till, dialog, hand-out, update of the sale.
    // An empty result means that the payment did not take place or ended without an outcome; false
    // means that it ended with the order not fully settled.
    QPointer<QWidget> view(context);
    auto sale = entrySale();
    if (!sale || !sale->state().openOrder() || sale->state().getOrderLines().isEmpty())
        co_return std::nullopt;
    // A copy, because the dialogs awaited below can change the order held by the sale.
    const Order saleOrder = *sale->state().openOrder();
    const bool chosenLines = options.hasChosenItems();
    // The checks cover the chosen lines, or all lines when none were chosen, so a line left out of
    // a partial payment cannot hold it up.
    const QList<OrderItem> lines = chosenLines ? options.chosenItems() : saleOrder.items;
    auto validate = onValidateOrderRequirements(context, options.onAddCustomer, saleOrder, lines);
    const std::optional<Order> order = co_await std::move(validate);
    if (!order || !view)
        co_return std::nullopt;
    auto tillCheck = entryCheckTillOpen(context);
    const bool tillOpen = co_await std::move(tillCheck);
    if (!tillOpen || !view)
        co_return std::nullopt;
    // Pays the order the check returned, not the copy taken above: a customer may have been added
    // or an offer turned into an order in between.
    auto dialog = entryOpenDialog(context, options, *order);
    const std::optional<OrderPaymentModalResult> result = co_await std::move(dialog);
    if (!result)
        co_return std::nullopt;
    auto delivering = entryDeliverIfAsked(view, *result, *order);
    co_await std::move(delivering);
    // The sale is told it is settled only when the whole order was paid. With one line of three
    // chosen, the order is read again instead, even if the result says complete, because lines
    // outside this payment are still on it.
    if (result->isOrderSettleStateComplete && !chosenLines) {
        sale->onOrderSettled();
        co_return true;
    }
    auto refresh = entryRefreshSale(sale);
    co_await std::move(refresh);
    co_return result->isOrderSettleStateComplete;
}

// Works on the order handed in, not on the order open in the sale, so there is no sale to update
// afterwards. Everything that stops it gives false, never an empty result.
QCoro::Task<std::optional<bool>> openForInvoicePayment(QWidget* context, PaymentDialogOptions options)
{
    if (!options.order)
        co_return false;
    auto tillCheck = entryCheckTillOpen(context);
    const bool tillOpen = co_await std::move(tillCheck);
    if (!tillOpen)
        co_return false;
    QPointer<QWidget> view(context);
    const Order order = *options.order;
    auto dialog = entryOpenDialog(context, options, order);
    const std::optional<OrderPaymentModalResult> result = co_await std::move(dialog);
    if (!result)
        co_return false;
    auto delivering = entryDeliverIfAsked(view, *result, order);
    co_await std::move(delivering);
    co_return result->isOrderSettleStateComplete;
}

// A pre-payment needs a customer on the order, so one is asked for before the dialog opens.
// Without an open order or a customer the result is empty; a till left closed gives false.
QCoro::Task<std::optional<bool>> openForPrePayment(QWidget* context, PaymentDialogOptions options)
{
    QPointer<QWidget> view(context);
    std::optional<Order> order = entrySaleOrder();
    if (!order)
        co_return std::nullopt;
    auto tillCheck = entryCheckTillOpen(context);
    const bool tillOpen = co_await std::move(tillCheck);
    if (!tillOpen)
        co_return false;
    if (!order->hasCustomer()) {
        if (!entryDialogs().customerRequirementsMissing) {
            reportMissingEntryDialog("the missing customer information");
            co_return std::nullopt;
        }
        auto ask = entryDialogs().customerRequirementsMissing(context, std::nullopt, true);
        const std::optional<CustomerMissingDialogResultENUM> answer = co_await std::move(ask);
        // Both the action and the function it holds are tested before the call, since either may
        // be empty.
        if (answer != CustomerMissingDialogResultENUM::addCustomer || !options.onAddCustomer || !*options.onAddCustomer)
            co_return std::nullopt;
        // Awaited, so the payment goes on with the new customer instead of having to be started
        // again.
        auto add = (*options.onAddCustomer)();
        co_await std::move(add);
        if (!view)
            co_return std::nullopt;
        // The copy taken at the start predates the customer, so the order is read again. If the
        // user left without adding one, the payment stops here.
        order = entrySaleOrder();
        if (!order || !order->hasCustomer())
            co_return std::nullopt;
    }
    const QString orderUid = order->orderUid;
    auto dialog = entryOpenDialog(context, options, *order);
    const std::optional<OrderPaymentModalResult> result = co_await std::move(dialog);
    // No result counts as not settled, which leads to a fresh read of the order below.
    const bool settled = result && result->isOrderSettleStateComplete;
    const bool keepOrderOpen = result && result->keepOrderOpen;
    auto sale = entrySale();
    // The user may have moved to another order during the payment; the sale is touched only while
    // it still shows the order that was paid.
    if (sale && sale->state().getIsThisOrderOpen(orderUid)) {
        // A settled pre-payment confirms the order unless the result asks to keep it open. In the
        // remaining cases the order stays in the sale and is just read again.
        if (!settled || keepOrderOpen) {
            auto refresh = entryRefreshSale(sale);
            co_await std::move(refresh);
        } else {
            try {
                auto confirm = sale->onOrderConfirmed();
                co_await std::move(confirm);
            } catch (...) {
                // The confirmation failing does not undo the payment, so the path still returns
                // that it was settled.
                qCWarning(lcPaymentEntry) << "the pre-paid order could not be confirmed";
            }
        }
    }
    co_return settled;
}

// Finds the pre-payment to pay back and builds the amount before the dialog opens. Backing out of
// the choice gives an empty result, a till left closed gives false.
QCoro::Task<std::optional<bool>> openForPrePaymentRefund(QWidget* context, PaymentDialogOptions options)
{
    const std::optional<Order> order = entrySaleOrder();
    if (!order)
        co_return std::nullopt;
    auto tillCheck = entryCheckTillOpen(context);
    const bool tillOpen = co_await std::move(tillCheck);
    if (!tillOpen)
        co_return false;
    const QList<Settlement> settlements = order->completedPrePaymentSettlements();
    std::optional<Settlement> chosen;
    // A single completed pre-payment is taken without asking, and several bring up a choice. With
    // none, chosen stays empty and the amount is bounded by the unused pre-payment alone.
    if (settlements.size() == 1) {
        chosen = settlements.first();
    } else if (settlements.size() > 1) {
        if (!entryDialogs().selectPrePaymentSettlement) {
            reportMissingEntryDialog("the pre-payment choice");
            co_return std::nullopt;
        }
        auto choose = entryDialogs().selectPrePaymentSettlement(context, settlements);
        chosen = co_await std::move(choose);
        if (!chosen)
            co_return std::nullopt;
    }
    // Starts from fresh options. Of those passed in, only the amount is used, as the requested
    // refund; other settings do not reach the dialog.
    PaymentDialogOptions refund;
    refund.type = PaymentTypeENUM::prePaymentRefund;
    refund.order = *order;
    refund.prePaymentSettlement = chosen;
    refund.amount = prePaymentRefundAmountFor(order->unusedPrePaymentAmount(), options.amount, chosen);
    const QString orderUid = order->orderUid;
    auto dialog = entryOpenDialog(context, std::move(refund), *order);
    const std::optional<OrderPaymentModalResult> result = co_await std::move(dialog);
    auto sale = entrySale();
    // Read again whatever the result, also when the dialog closed without one, as long as the sale
    // still shows this order.
    if (sale && sale->state().getIsThisOrderOpen(orderUid)) {
        auto refresh = entryRefreshSale(sale);
        co_await std::move(refresh);
    }
    co_return result && result->isOrderSettleStateComplete;
}

// The shortest path: the order comes from the options, and neither a hand-out nor an update of the
// sale follows. The caller has already made sure that the payment info is present.
QCoro::Task<std::optional<bool>> openForUnlinkedPayment(QWidget* context, PaymentDialogOptions options)
{
    if (!options.order)
        co_return false;
    auto tillCheck = entryCheckTillOpen(context);
    const bool tillOpen = co_await std::move(tillCheck);
    if (!tillOpen)
        co_return false;
    const Order order = *options.order;
    auto dialog = entryOpenDialog(context, options, order);
    const std::optional<OrderPaymentModalResult> result = co_await std::move(dialog);
    co_return result && result->isOrderSettleStateComplete;
}

} // namespace

// Each path takes over the options, and its answer is returned unchanged. The paths differ in when
// they give an empty result and when false, so a caller that must tell these apart has to know the
// payment type.
QCoro::Task<std::optional<bool>> onOpenPaymentDialog(QWidget* context, PaymentDialogOptions options)
{
    switch (options.type) {
    case PaymentTypeENUM::openOrder: {
        auto task = openForOpenOrder(context, std::move(options));
        co_return co_await std::move(task);
    }
    case PaymentTypeENUM::invoicePayment: {
        auto task = openForInvoicePayment(context, std::move(options));
        co_return co_await std::move(task);
    }
    case PaymentTypeENUM::prePayment: {
        auto task = openForPrePayment(context, std::move(options));
        co_return co_await std::move(task);
    }
    case PaymentTypeENUM::prePaymentRefund: {
        auto task = openForPrePaymentRefund(context, std::move(options));
        co_return co_await std::move(task);
    }
    case PaymentTypeENUM::unlinkedPayment: {
        if (!options.unlinkedPaymentInfo)
            co_return false;
        auto task = openForUnlinkedPayment(context, std::move(options));
        co_return co_await std::move(task);
    }
    }
    // Reached only with a type that matches none of the cases.
    co_return std::nullopt;
}

// Wraps an invoice in options for the general entry point and folds an empty answer into false.
QCoro::Task<bool> onOpenInvoicePayment(QWidget* context, Order order, Settlement invoice)
{
    PaymentDialogOptions options;
    options.type = PaymentTypeENUM::invoicePayment;
    options.order = std::move(order);
    options.invoiceSettlement = std::move(invoice);
    auto task = onOpenPaymentDialog(context, std::move(options));
    const std::optional<bool> paid = co_await std::move(task);
    co_return paid.value_or(false);
}

// Returns the order to pay, which may differ from the one passed in, or nothing when the payment
// must not go on. The checks run from the lines to the customer, the consent and the offer, and
// the first one that is not met ends the run. Order and lines are taken by value, so they stay
// valid across the waits.
QCoro::Task<std::optional<Order>> onValidateOrderRequirements(QWidget* context, PaymentAddCustomerAction onAddCustomer,
                                                              Order order, QList<OrderItem> orderItems)
{
    QPointer<QWidget> view(context);
    auto sale = entrySale();
    if (!sale)
        co_return std::nullopt;
    // The identifiers are kept so that the same lines can be checked again after the serial number
    // dialog.
    QList<QString> uids;
    for (const OrderItem& item : orderItems)
        uids << item.orderItemUid;

    // Serial numbers.
    const QList<OrderItem> missingSerials = sale->state().orderItemsMissingSerialnumber(uids);
    if (!missingSerials.isEmpty()) {
        if (entryDialogs().missingSerialNumbers) {
            auto dialog = entryDialogs().missingSerialNumbers(context, missingSerials);
            co_await std::move(dialog);
        } else {
            reportMissingEntryDialog("the missing serial numbers");
        }
        // The dialog's own answer is not used; the sale is asked again whether serial numbers are
        // still missing. That also stops the payment when no dialog was installed, as nothing has
        // changed by then.
        if (!view || !sale->state().orderItemsMissingSerialnumber(uids).isEmpty())
            co_return std::nullopt;
    }

    // Customer information the lines need.
    if (!sale->state().hasRequiredCustomerInfo(orderItems)) {
        if (!entryDialogs().customerRequirementsMissing) {
            reportMissingEntryDialog("the missing customer information");
            co_return std::nullopt;
        }
        auto ask = entryDialogs().customerRequirementsMissing(context, orderItems, false);
        const std::optional<CustomerMissingDialogResultENUM> answer = co_await std::move(ask);
        // Adding the customer is started but not awaited, and the payment ends here in any case.
        // The user starts it again once the customer is there, unlike the pre-payment path, which
        // waits and goes on.
        if (answer == CustomerMissingDialogResultENUM::addCustomer && onAddCustomer && *onAddCustomer)
            spawn((*onAddCustomer)(), QStringLiteral("payment entry: add customer"));
        co_return std::nullopt;
    }

    // A customer for lines from the central warehouse.
    {
        // This question comes from a different opener set than the other dialogs here. Its false
        // stops the payment like any other unmet requirement.
        auto check = openerSet<FeatureDialogOpeners>().onCheckCustomerRequiredForCentralWarehouse(context);
        const bool ok = co_await std::move(check);
        if (!ok || !view)
            co_return std::nullopt;
    }
    // The check may have put a customer on the order.
    if (const Order* current = sale->state().openOrder(); current && current->orderUid == order.orderUid)
        order = *current;

    // Consent to a recurring payment.
    if (order.hasMissingCustomerConsentForRecurringPayment()) {
        if (!entryDialogs().requestCustomerConsent) {
            reportMissingEntryDialog("the customer consent");
            co_return std::nullopt;
        }
        // Uses the order as just read again, so a customer added by the warehouse check is the one
        // asked for consent.
        auto consent = entryDialogs().requestCustomerConsent(context, order);
        const bool given = co_await std::move(consent);
        if (!given || !view)
            co_return std::nullopt;
    }

    // An offer becomes an order first.
    if (order.orderType == OrderTypeENUM::offer) {
        if (!entryDialogs().changeOfferToOrder) {
            reportMissingEntryDialog("the offer conversion");
            co_return std::nullopt;
        }
        // Comes last, so an offer is not converted for a payment that an earlier check would have
        // stopped. The converted order replaces the one checked; with no conversion the empty
        // result stops the payment.
        auto change = entryDialogs().changeOfferToOrder(context, order);
        const std::optional<Order> converted = co_await std::move(change);
        co_return converted;
    }
    co_return order;
}

// Checks one payment method against the order and lets the user fill in what is missing, step by
// step. True means the method can be used; a required step that is declined or cannot be shown
// gives false. Changes made in earlier steps stay even when a later step fails.
QCoro::Task<bool> onValidatePaymentMethodRequirements(QWidget* context, PaymentRequirementSources sources,
                                                      OrderPaymentMethod paymentMethod)
{
    QPointer<QWidget> view(context);
    const AppLocalizations& l = AppLocalizations::current();
    // A reference into the by-value parameter, which lives in the coroutine and so stays valid
    // across the waits.
    const PaymentMethodRequirements& req = paymentMethod.requirements;
    const PaymentMethodCodeENUM code = paymentMethod.paymentMethodCode;
    const bool anyFlag = req.requireCustomer || req.requireCustomerMobile || req.requireCustomerEmail
        || req.requireCustomerContact || req.requireExclusiveUse || req.requireRefundToSameMethod;
    // With no requirement set, an ordinary payment passes without reading anything. Pre-payments,
    // loyalty points and TWO invoice go on regardless, since they have conditions of their own.
    // Whatever leads past this point, the steps below need a customer on the order.
    if (!anyFlag && !sources.isPrePayment && code != PaymentMethodCodeENUM::loyaltyPoints
        && code != PaymentMethodCodeENUM::twoInvoice)
        co_return true;

    // The order source must be set, as it is called untested; the other sources may be left out
    // and then count as empty.
    Order order = sources.getOrder();
    std::optional<ReceiptResponse> receipt = sources.getOrderReceipt ? sources.getOrderReceipt() : std::nullopt;
    std::optional<Customer> customer = sources.getCustomer ? sources.getCustomer() : std::nullopt;
    std::optional<CustomerContact> contact = sources.getCustomerContact ? sources.getCustomerContact() : std::nullopt;
    // Refreshes all four copies together, so that order, receipt, customer and contact belong to
    // the same moment. It has to follow each step that may have changed them, or the later checks
    // judge old data.
    auto readAgain = [&] {
        order = sources.getOrder();
        receipt = sources.getOrderReceipt ? sources.getOrderReceipt() : std::nullopt;
        customer = sources.getCustomer ? sources.getCustomer() : std::nullopt;
        contact = sources.getCustomerContact ? sources.getCustomerContact() : std::nullopt;
    };
    // Captures by reference, which holds because each call is awaited before this function ends.
    // Without an action nothing is stored, and the reading that follows shows the customer as it
    // was.
    auto putCustomer = [&](Customer chosen) -> QCoro::Task<void> {
        if (sources.onCustomerAdded) {
            auto add = sources.onCustomerAdded(std::move(chosen));
            co_await std::move(add);
        }
    };

    // Exclusive use.
    if (req.requireExclusiveUse) {
        // The receipt decides when there is one, and the order otherwise. One completed settlement
        // is enough to rule out a method that has to be used alone.
        const bool settledAlready = receipt ? receipt->hasCompletedSettlements() : order.hasCompletedSettlements();
        if (settledAlready) {
            auto tell = entryTell(context, l.paymentMethodRequiresExclusiveUseDialogText());
            co_await std::move(tell);
            co_return false;
        }
    }

    const PaymentMethodCustomerTypeENUM type = req.requireCustomerType;
    bool customerAdded = false;
    // A customer on the order.
    if (!order.hasCustomer()) {
        // A guest customer is not replaced here: the user is told and the method is refused, even
        // when the message cannot be shown.
        if (order.hasGuestCustomer()) {
            if (entryDialogs().message) {
                auto tell =
                    entryDialogs().message(context, l.paymentGuestCustomerNotValidForSelectedPaymentMethodText());
                co_await std::move(tell);
            } else {
                reportMissingEntryDialog("the message dialog");
            }
            co_return false;
        }
        GlobalConfirmDialogOptions ask;
        ask.bodyText = customerTypeRequirementText(type);
        auto confirm = entryConfirm(context, GlobalConfirmDialogType::add, std::move(ask));
        const bool yes = co_await std::move(confirm);
        if (!yes || !view)
            co_return false;
        // The search gets the types the method accepts, so a suitable choice goes through the type
        // check below without a second question.
        auto select = entrySelectCustomer(context, customerTypesFor(type));
        const std::optional<Customer> chosen = co_await std::move(select);
        if (!chosen || !view)
            co_return false;
        auto put = putCustomer(*chosen);
        co_await std::move(put);
        readAgain();
        // Remembered for later: a customer added during this check also leads to the offer of a
        // contact and of a delivery address.
        customerAdded = true;
    }

    // The customer's type.
    if (!customerTypeValid(customer, type)) {
        GlobalConfirmDialogOptions ask;
        // The prompt depends on whether there is a customer to change or one has to be added. The
        // second case also arises when the order has a customer but the source returned none.
        ask.bodyText = customerTypeRequirementText(type) + QStringLiteral("\n\n")
            + (customer ? l.paymentCustomerTypeRequiredForPaymentMethodChangeCustomerPrompt()
                        : l.paymentCustomerTypeRequiredForPaymentMethodAddCustomerPrompt());
        auto confirm = entryConfirm(context, GlobalConfirmDialogType::confirm, std::move(ask));
        const bool yes = co_await std::move(confirm);
        if (!yes || !view)
            co_return false;
        auto select = entrySelectCustomer(context, customerTypesFor(type));
        const std::optional<Customer> chosen = co_await std::move(select);
        if (!chosen) {
            // Declining here leaves a customer of the wrong type in place, so the banner names the
            // type the method asks for.
            GlobalBanner::showErrorBanner(
                l.paymentCustomerTypeRequiredForPaymentMethodBannerText(paymentMethod.name, customerTypeLabelOf(type)));
            co_return false;
        }
        if (!view)
            co_return false;
        auto put = putCustomer(*chosen);
        co_await std::move(put);
        readAgain();
        customerAdded = true;
    }

    // The customer's e-mail and mobile.
    {
        // Both fields are read from the address on the order, not from the customer record.
        // Missing ones are gathered so that one question names them all, for example the e-mail
        // and the mobile joined by a comma.
        QStringList missing;
        if (req.requireCustomerEmail && order.customerAddress.email.value_or(QString()).isEmpty())
            missing << l.email();
        if (req.requireCustomerMobile && order.customerAddress.mobile.isEmpty())
            missing << l.mobile();
        if (!missing.isEmpty()) {
            GlobalConfirmDialogOptions ask;
            ask.bodyText =
                l.paymentRequiredCustomerInfoMissingDialogText(paymentMethod.name, missing.join(QStringLiteral(", ")));
            auto confirm = entryConfirm(context, GlobalConfirmDialogType::yesNo, std::move(ask));
            const bool yes = co_await std::move(confirm);
            // The form edits an existing customer, so without one there is nothing to open and the
            // method is refused.
            if (!yes || !view || !customer)
                co_return false;
            if (!entryDialogs().editCustomer) {
                reportMissingEntryDialog("the customer form");
                co_return false;
            }
            auto edit = entryDialogs().editCustomer(context, *customer);
            const std::optional<Customer> edited = co_await std::move(edit);
            if (!edited || !view)
                co_return false;
            auto put = putCustomer(*edited);
            co_await std::move(put);
            readAgain();
        }
    }

    // The customer's contact.
    if ((!contact && req.requireCustomerContact) || (customerAdded && customer && customer->isCompanyOrB2B())) {
        // There are two ways in: a required contact is missing, or a company was just added and
        // may be given one. In the second case a contact may still be optional, and the branches
        // below let the user go on without it.
        if (!customer)
            co_return false;
        if (!entryDialogs().selectCustomerContact) {
            reportMissingEntryDialog("the contact choice");
            if (req.requireCustomerContact)
                co_return false;
        } else {
            // The label tells the user what declining does: it ends the check for a required
            // contact and merely skips an optional one.
            const QString cancelLabel = req.requireCustomerContact ? l.cancel() : l.buttonTextSkip();
            auto select = entryDialogs().selectCustomerContact(context, *customer, cancelLabel,
                                                               code == PaymentMethodCodeENUM::twoInvoice);
            const std::optional<CustomerContact> chosen = co_await std::move(select);
            if (!view)
                co_return false;
            if (!chosen) {
                if (req.requireCustomerContact)
                    co_return false;
            } else {
                if (sources.onCustomerContactAdded) {
                    auto add = sources.onCustomerContactAdded(*chosen);
                    co_await std::move(add);
                }
                readAgain();
            }
        }
    }
    // A customer added here may give its address to the deliveries of the sale's order. Only the
    // sale that shows this order: another order's deliveries are not this payment's.
    if (customerAdded) {
        auto sale = entrySale();
        if (sale && sale->state().getIsThisOrderOpen(order.orderUid) && sale->state().hasDeliveries()) {
            if (!entryDialogs().setCustomerAddressAsDeliveryAddress) {
                reportMissingEntryDialog("the delivery address offer");
            } else {
                // Only an offer: its answer is not looked at, so declining does not stop the
                // payment.
                auto offering = entryDialogs().setCustomerAddressAsDeliveryAddress(
                    context, sale, order.customerAddress, sale->state().deliveriesWithDeliveryAddress());
                co_await std::move(offering);
                if (!view)
                    co_return false;
                // Taking the offer may have changed the order, so it is read again before the last
                // checks.
                readAgain();
            }
        }
    }

    // Loyalty points need the loyalty program.
    if (code == PaymentMethodCodeENUM::loyaltyPoints && !order.hasLoyaltyPointsProgram()) {
        // Stands after the customer steps, so the order is judged with the customer it has by now.
        // There is no way to enrol from here; the user is told and the method is refused.
        auto tell = entryTell(context, l.paymentLoyaltyProgramNotEnrolledDialogText());
        co_await std::move(tell);
        co_return false;
    }

    // TWO invoice on the customer and, when it needs one, on the contact.
    if (code == PaymentMethodCodeENUM::twoInvoice) {
        if (!customer || !customer->hasTwoInvoiceExtension()) {
            GlobalConfirmDialogOptions ask;
            ask.bodyText = l.paymentDialogTwoInvoiceSelectedAndCustomerMissingTwoExtensionDialogText();
            auto confirm = entryConfirm(context, GlobalConfirmDialogType::add, std::move(ask));
            const bool yes = co_await std::move(confirm);
            if (!yes || !view || !customer)
                co_return false;
            if (!entryDialogs().customerInfo) {
                reportMissingEntryDialog("the customer information");
                co_return false;
            }
            auto info = entryDialogs().customerInfo(context, customer->customerUid);
            const std::optional<PaymentEntryCustomerInfoResult> result = co_await std::move(info);
            if (!result || !view)
                co_return false;
            // The customer is fetched again only when the dialog reports a change and the caller
            // supplied a way to do it.
            if (result->changed && sources.onRefreshOrderCustomer) {
                auto refresh = sources.onRefreshOrderCustomer();
                co_await std::move(refresh);
            }
            // The customer returned by the dialog decides, not the copies held here. Leaving the
            // dialog without activating the extension refuses the method.
            if (!result->customer || !result->customer->hasTwoInvoiceExtension())
                co_return false;
            readAgain();
        }
        // Looked at only when the method requires a contact; an optional contact without the
        // extension does not hold up the payment.
        if (req.requireCustomerContact && contact && !contact->hasExtension()) {
            GlobalConfirmDialogOptions ask;
            ask.bodyText = l.paymentDialogTwoInvoiceSelectedAndCustomerContactMissingTwoExtensionDialogText();
            auto confirm = entryConfirm(context, GlobalConfirmDialogType::add, std::move(ask));
            const bool yes = co_await std::move(confirm);
            if (!yes || !view || !customer)
                co_return false;
            if (!entryDialogs().addTwoInvoiceToContact) {
                reportMissingEntryDialog("the TWO invoice activation");
                co_return false;
            }
            auto activate = entryDialogs().addTwoInvoiceToContact(context, *contact, *customer);
            const std::optional<CustomerContact> activated = co_await std::move(activate);
            if (!activated || !view)
                co_return false;
            // The copies are not read again after this, as no further check uses them.
            if (sources.onCustomerContactAdded) {
                auto add = sources.onCustomerContactAdded(*activated);
                co_await std::move(add);
            }
        }
    }
    co_return true;
}

// Starts the payment of the open order with a method already picked. The method is checked against
// the sale first, so the dialog does not open with one whose requirements were turned down.
QCoro::Task<std::optional<bool>> onFeaturedPaymentMethodSelected(QWidget* context, OrderPaymentMethod paymentMethod,
                                                                 PaymentAddCustomerAction onAddCustomer,
                                                                 QList<OrderItem> orderItems)
{
    auto sale = entrySale();
    if (!sale || !sale->state().openOrder())
        co_return false;
    // The sources refer to the sale weakly and test it on each call; once it is gone, the customer
    // and contact come back empty and additions do nothing.
    std::weak_ptr<SaleCubit> weak = sale;
    PaymentRequirementSources sources;
    sources.getCustomer = [weak]() -> std::optional<Customer> {
        auto s = weak.lock();
        return s ? s->state().selectedCustomer : std::nullopt;
    };
    sources.getCustomerContact = [weak]() -> std::optional<CustomerContact> {
        auto s = weak.lock();
        return s ? s->state().selectedCustomerContact : std::nullopt;
    };
    // The order source has to return an order, so this copy answers when the sale or its open
    // order has gone in the meantime.
    const Order fallback = *sale->state().openOrder();
    sources.getOrder = [weak, fallback]() -> Order {
        auto s = weak.lock();
        return s && s->state().openOrder() ? *s->state().openOrder() : fallback;
    };
    // There is no receipt at this point, so the exclusive use check looks at the settlements of
    // the order.
    sources.getOrderReceipt = [] { return std::optional<ReceiptResponse>(); };
    sources.onCustomerAdded = [weak](Customer customer) -> QCoro::Task<void> {
        if (auto s = weak.lock()) {
            auto task = s->onCustomerAdded(std::move(customer));
            co_await std::move(task);
        }
    };
    sources.onCustomerContactAdded = [weak](CustomerContact contact) -> QCoro::Task<void> {
        if (auto s = weak.lock()) {
            auto task = s->onCustomerContactAdded(std::move(contact));
            co_await std::move(task);
        }
    };
    sources.onRefreshOrderCustomer = []() -> QCoro::Task<void> { co_return; };
    // The method is passed as a copy, because it is needed again for the options below.
    auto check = onValidatePaymentMethodRequirements(context, std::move(sources), paymentMethod);
    const bool ok = co_await std::move(check);
    if (!ok)
        co_return false;
    PaymentDialogOptions options;
    options.type = PaymentTypeENUM::openOrder;
    options.preselectedPaymentMethod = std::move(paymentMethod);
    options.onAddCustomer = std::move(onAddCustomer);
    // An empty list is not handed on, which leaves the lines in the options unset instead of set
    // to nothing.
    if (!orderItems.isEmpty())
        options.orderItems = std::move(orderItems);
    auto open = onOpenPaymentDialog(context, std::move(options));
    co_return co_await std::move(open);
}

// Bounds a refund by the chosen settlement and by what is still unused. With 5000 unused, 8000
// requested and a settlement of 6000, the request is cut to 6000 and then to 5000.
qint64 prePaymentRefundAmountFor(qint64 unusedPrePaymentAmount, std::optional<qint64> requestedAmount,
                                 const std::optional<Settlement>& settlement)
{
    // Taken without its sign, so a settlement of -6000 limits the refund to 6000 just as one of
    // 6000 does. A negative limit would win each minimum below and end as zero.
    const std::optional<qint64> settlementAmount =
        settlement ? std::optional<qint64>(std::llabs(settlement->amount)) : std::nullopt;
    // The requested amount comes first, then the settlement, then the whole unused part. With no
    // request, a settlement of 3000 and 5000 unused, the refund is 3000.
    qint64 amount = requestedAmount.value_or(settlementAmount.value_or(unusedPrePaymentAmount));
    if (settlementAmount)
        amount = std::min(amount, *settlementAmount);
    amount = std::min(amount, unusedPrePaymentAmount);
    // A negative request or a negative unused amount gives 0, so the result is never below zero.
    return std::max<qint64>(amount, 0);
}

} // namespace tallyra
