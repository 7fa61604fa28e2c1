/*
 * Coroutines that attach, change or remove the customer of the open order, asking through the
 * SaleActionDialogs opener set and writing through the SaleCubit. A flow that goes on after a
 * dialog holds its widget in a QPointer and tests it after the wait, since the widget can be
 * destroyed meanwhile and the raw context would then dangle. The order is read from the sale's
 * state again after waits, because an answer or an add may have changed it. A dialog closed
 * without an answer comes back as an empty optional and mostly ends the flow with the order
 * untouched.
 */
#include "features/sale/ui_functions/customer_actions.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "core/diagnostics/exception_message.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/ui_functions/sale_action_dialogs.h"
#include "l10n/app_localizations.h"
#include "widgets/shortcut_hint.h"

namespace tallyra {

namespace {

// Starts the add and completes the completer when it has ended, whatever the outcome.
QCoro::Task<void> customerAddRun(std::shared_ptr<SaleCubit> sale, Customer customer, Completer<bool> done)
{
    try {
        auto adding = sale->onCustomerAdded(std::move(customer));
        co_await std::move(adding);
    } catch (...) {
        // Must come before the rethrow: onAddCustomer may be suspended on this completer and would
        // never resume if a failed add left it open. The exception then travels on to the spawn
        // that started the run.
        done.complete(false);
        throw;
    }
    done.complete(true);
}

// True once a single settlement is both a prepayment and complete; a prepayment in another state
// does not count, and an order without settlements gives false.
bool customerActionsHasCompletedPrePayment(const Order& order)
{
    for (const Settlement& s : order.settlements) {
        if (s.settlementCode == SettlementCodeENUM::prePayment && s.state == SettlementStateENUM::complete)
            return true;
    }
    return false;
}

// "Change customer to <name>?", the name in semi-bold.
QWidget* customerActionsChangeText(const QString& name)
{
    // The label renders rich text, so the name is escaped before it goes into the markup: "A<b>"
    // becomes "A&lt;b&gt;" and shows as typed instead of being read as a tag.
    auto* text = new QLabel(AppLocalizations::current().changeCustomerToConfirmText(
        QStringLiteral("<span style=\"font-weight:600\">%1</span>").arg(name.toHtmlEscaped())));
    text->setObjectName(QStringLiteral("changeCustomerText"));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    return text;
}

} // namespace

// The search dialog reports a customer in two ways: onAdd starts the add without holding up the
// dialog, onCreated is awaited by its caller. Both record the customer, so that the follow-up
// questions can run once the dialog has closed.
QCoro::Task<void> onAddCustomer(QWidget* context, std::shared_ptr<SaleCubit> sale)
{
    QPointer<QWidget> view(context);
    struct Remembered {
        std::optional<Customer> customer;
        std::optional<Completer<bool>> started;
    };
    // Shared because the callbacks, moved away with the dialog's arguments, write to it while this
    // coroutine reads it afterwards.
    auto remembered = std::make_shared<Remembered>();
    SaleCustomerSearchArgs args;
    args.title = AppLocalizations::current().addCustomer();
    args.itemShortcutHints = [] {
        return QList<GlobalShortcutHintTextWidget*>{GlobalShortcutHintTextWidget::add(),
                                                    GlobalShortcutHintTextWidget::showMore()};
    };
    args.onAdd = [sale, remembered](const Customer& customer) {
        remembered->customer = customer;
        Completer<bool> done;
        // Stored before the spawn, so the wait below finds it even if the add ends at once. A
        // second pick replaces both customer and completer: after picking A and then B, the wait
        // and the follow-up concern B.
        remembered->started = done;
        spawn(customerAddRun(sale, customer, done), QStringLiteral("onAddCustomer.add"));
    };
    args.onCreated = [sale, remembered](const Customer& customer) -> QCoro::Task<void> {
        remembered->customer = customer;
        auto adding = sale->onCustomerAdded(customer);
        co_await std::move(adding);
    };
    auto searching = openerSet<SaleActionDialogs>().customerSearch(context, std::move(args));
    co_await std::move(searching);
    // The dialog can close while the add is still running; waiting here lets the follow-up see the
    // order after the add has ended.
    if (remembered->started)
        co_await *remembered->started;
    if (!view || !remembered->customer)
        co_return;
    auto following = onAddCustomerPostCheck(context, sale, *remembered->customer);
    co_await std::move(following);
}

// Asks two independent questions. Declining a contact skips just that step, and the delivery
// address is still offered if the order has deliveries.
QCoro::Task<void> onAddCustomerPostCheck(QWidget* context, std::shared_ptr<SaleCubit> sale, Customer customer)
{
    QPointer<QWidget> view(context);
    SaleActionDialogs& dialogs = openerSet<SaleActionDialogs>();
    auto asking = dialogs.selectCompanyContact(context, customer);
    const std::optional<CustomerContact> contact = co_await std::move(asking);
    if (!view)
        co_return;
    if (contact) {
        auto adding = sale->onCustomerContactAdded(*contact);
        co_await std::move(adding);
        if (!view)
            co_return;
    }
    if (!sale->state().hasDeliveries() || !sale->state().openOrder())
        co_return;
    // The address and deliveries are read after the contact was added, and the order pointer is
    // used with no suspension since its check.
    auto offering = dialogs.setCustomerAddressAsDeliveryAddress(
        context, sale, sale->state().openOrder()->customerAddress, sale->state().deliveriesWithDeliveryAddress());
    co_await std::move(offering);
}

QCoro::Task<void> onAddGuestCustomer(QWidget* context, std::shared_ptr<SaleCubit> sale)
{
    QPointer<QWidget> view(context);
    AddressFormData empty = AddressFormData::empty();
    // Set before the form opens, so the form starts out as an order address.
    empty.type = AddressType::order;
    auto asking = openerSet<SaleActionDialogs>().addressForm(
        context, std::move(empty), AppLocalizations::current().orderAddGuestCustomerDialogTitle());
    const std::optional<AddressFormData> address = co_await std::move(asking);
    if (!address || !view)
        co_return;
    auto changing = sale->onOrderAddressesChanged(*address);
    co_await std::move(changing);
}

QCoro::Task<void> onOpenOrderCustomerDialog(QWidget* context, std::shared_ptr<SaleCubit> sale)
{
    QPointer<QWidget> view(context);
    SaleActionDialogs& dialogs = openerSet<SaleActionDialogs>();
    const Order* open = sale->state().openOrder();
    if (sale->state().hasGuestCustomer() && open) {
        // Copied, so that nothing after the waits depends on the order pointer, which may no
        // longer be valid by then.
        const OrderAddress guest = open->customerAddress;
        auto choosing = dialogs.guestCustomerOptions(context);
        const std::optional<GuestCustomerOptionENUM> option = co_await std::move(choosing);
        if (!option || !view)
            co_return;
        if (*option == GuestCustomerOptionENUM::edit) {
            AddressFormData data = AddressFormData::fromOrderAddress(guest);
            auto editing = dialogs.addressForm(context, std::move(data),
                                               AppLocalizations::current().orderEditGuestCustomerDialogTitle());
            const std::optional<AddressFormData> address = co_await std::move(editing);
            if (!address || !view)
                co_return;
            auto changing = sale->onOrderAddressesChanged(*address);
            co_await std::move(changing);
            co_return;
        }
        // Any option other than edit lands here: the guest address becomes the basis of a
        // customer, who is then added to the order.
        auto creating = dialogs.createCustomerFromAddress(context, guest);
        const std::optional<Customer> saved = co_await std::move(creating);
        if (!saved || !view)
            co_return;
        auto adding = sale->onCustomerAdded(*saved);
        co_await std::move(adding);
        co_return;
    }
    auto editing = dialogs.orderCustomer(context, sale);
    const std::optional<bool> saved = co_await std::move(editing);
    // Comparing the optional with true rejects both an empty answer and an explicit false.
    if (saved != true || !view || !sale->state().hasDeliveries() || !sale->state().openOrder())
        co_return;
    // Spawned, not awaited, so this flow completes while the address question may still be open;
    // onAddCustomerPostCheck waits for the same question.
    spawn(dialogs.setCustomerAddressAsDeliveryAddress(context, sale, sale->state().openOrder()->customerAddress,
                                                      sale->state().deliveriesWithDeliveryAddress()),
          QStringLiteral("onOpenOrderCustomerDialog.deliveryAddress"));
}

QCoro::Task<void> onRemoveCustomer(QWidget* context, std::shared_ptr<SaleCubit> sale)
{
    const Order* open = sale->state().openOrder();
    if (!open)
        co_return;
    QPointer<QWidget> view(context);
    // A completed prepayment or existing receipts call for a confirmation first; otherwise the
    // customer is removed at once.
    if (customerActionsHasCompletedPrePayment(*open) || open->hasReceipts()) {
        GlobalConfirmDialogOptions o;
        o.bodyText = AppLocalizations::current().removeCustomerFromOrderWarningText();
        auto asking = openerSet<SaleActionDialogs>().confirm(context, GlobalConfirmDialogType::remove, std::move(o));
        const std::optional<bool> answer = co_await std::move(asking);
        if (answer != true || !view)
            co_return;
    }
    auto removing = sale->onCustomerRemoved();
    co_await std::move(removing);
}

// The result tells whether the text was taken as a customer code, not whether a customer was
// added: a failed lookup, no match or a declined change still give true.
QCoro::Task<bool> onHandleCustomerScan(QWidget* context, std::shared_ptr<SaleCubit> sale, QString text)
{
    const QString trimmed = text.trimmed();
    // The prefix is matched in any letter case and the lookup uses upper case: " Cust#12 " is
    // accepted and searched as "CUST#12".
    if (!trimmed.toLower().startsWith(QStringLiteral("cust#")))
        co_return false;
    if (!sale)
        co_return false;
    QPointer<QWidget> view(context);
    SaleActionDialogs& dialogs = openerSet<SaleActionDialogs>();
    const AppLocalizations& l = AppLocalizations::current();
    std::optional<Customer> found;
    std::exception_ptr failure;
    try {
        auto finding = sale->onFindCustomerExactMatch(trimmed.toUpper());
        found = co_await std::move(finding);
    } catch (...) {
        // Kept for later, so that the view is tested first and no banner is shown for a view that
        // is gone.
        failure = std::current_exception();
    }
    if (!view)
        co_return true;
    if (failure) {
        dialogs.showErrorBanner(exceptionMessage(failure));
        co_return true;
    }
    if (!found) {
        dialogs.showErrorBanner(l.noCustomersFound());
        co_return true;
    }
    const Order* open = sale->state().openOrder();
    // Only replacing a customer with a uid needs a yes; without an open order or with an empty uid
    // the add goes ahead unasked.
    if (open && !open->customerUid.isEmpty()) {
        GlobalConfirmDialogOptions o;
        o.title = l.changeCustomer();
        o.bodyContent = customerActionsChangeText(found->displayName);
        auto asking = dialogs.confirm(context, GlobalConfirmDialogType::yesNo, std::move(o));
        const std::optional<bool> answer = co_await std::move(asking);
        if (!view || answer != true)
            co_return true;
    }
    bool added = false;
    try {
        auto adding = sale->onCustomerAdded(*found);
        added = co_await std::move(adding);
    } catch (...) {
        // An exception is treated like a refused add, and both end in the same error banner.
        added = false;
    }
    if (!view)
        co_return true;
    if (added)
        dialogs.showSuccessBanner(l.customerAddedToOrder());
    else
        dialogs.showErrorBanner(l.somethingWentWrong());
    co_return true;
}

// True means the caller may go on: there is no open order, nothing comes from the central
// warehouse, or a customer is set or was chosen here. Closing either dialog, or losing the view
// meanwhile, gives false.
QCoro::Task<bool> onCheckCustomerRequiredForCentralWarehouse(QWidget* context, std::shared_ptr<SaleCubit> sale)
{
    const Order* open = sale->state().openOrder();
    if (!open)
        co_return true;
    if (!open->hasOrderItemsFromCentralWarehouse(DeviceManager::instance().centralWarehouseUid())
        || !open->customerUid.isEmpty())
        co_return true;
    QPointer<QWidget> view(context);
    SaleActionDialogs& dialogs = openerSet<SaleActionDialogs>();
    const AppLocalizations& l = AppLocalizations::current();
    GlobalConfirmDialogOptions o;
    o.bodyText = l.orderHandlingOrderDeliveryCustomerRequiredForCentralWarehouseDeliveryDialogText();
    auto asking = dialogs.confirm(context, GlobalConfirmDialogType::add, std::move(o));
    const std::optional<bool> answer = co_await std::move(asking);
    if (answer != true || !view)
        co_return false;
    SelectCustomerDialogArgs args;
    args.dialogTitle = l.addCustomer();
    auto choosing = dialogs.selectCustomer(context, std::move(args));
    const std::optional<Customer> customer = co_await std::move(choosing);
    if (!customer || !view)
        co_return false;
    auto adding = sale->onCustomerAdded(*customer);
    co_await std::move(adding);
    co_return true;
}

QCoro::Task<bool> onRequestCustomerConsent(QWidget* context, Order order)
{
    // No view guard is needed, as the context is not touched after the answer.
    auto asking = openerSet<SaleActionDialogs>().customerConsent(context, std::move(order));
    co_return co_await std::move(asking);
}

} // namespace tallyra
