/*
 * Wires the payment entry to the run's sale, till and repositories. Registration fills the entry's
 * dialogs with thin forwarders, and the first one called builds the real set, which the others
 * then share. A call goes from the slot to made, which returns the set or null, and on to the same
 * member of that set; with null it gets the answer of a closed dialog. Registration itself
 * therefore needs no repositories, sale or till.
 */
#include "data/device/device_manager.h"
#include "data/repository/config_repository.h"
#include "data/repository/currency_repository.h"
#include "data/repository/customer_contact_repository.h"
#include "data/repository/customer_repository.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/giftcard_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/printer_repository.h"
#include "data/repository/receipt_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "data/repository/stock_repository.h"
#include "data/repository/warehouse_repository.h"
#include "features/customers/customer_feature_context.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/receipt_details/receipt_details_dialog.h"
#include "features/payment/payment_entry.h"
#include "features/payment/payment_entry_dialogs.h"
#include "features/payment/processing/payment_step_deps.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/setup/counter_screens.h"
#include "features/setup/customer_menu_targets.h"
#include "features/till/cubit/till_cubit.h"

namespace tallyra {

namespace {

// The entry's dialogs made now; null once the run's repositories, its sale or its till are gone.
using MadeDialogs = std::function<const PaymentEntryDialogs*()>;

// Fills the dialog with one that opens the made dialogs' own, or answers as a closed dialog when
// there are none.
template <class R, class... Args>
void forwardTo(std::function<R(Args...)>& dialog, MadeDialogs made,
               std::function<R(Args...)> PaymentEntryDialogs::*member)
{
    // R and Args are deduced from the slot and from the member, so a pair with different
    // signatures does not compile. Two dialogs of equal signature could still be crossed, so the
    // names have to be matched by eye.
    dialog = [made = std::move(made), member](Args... args) -> R {
        const PaymentEntryDialogs* dialogs = made();
        // The set may exist while this one dialog in it is empty. Calling an empty std::function
        // throws, so that case gets the closed answer too.
        if (!dialogs || !(dialogs->*member))
            return closedAnswer<R>();
        // Forwarding with the slot's own parameter types moves the arguments taken by value and
        // keeps references as references.
        return (dialogs->*member)(std::forward<Args>(args)...);
    };
}

} // namespace

void registerPaymentEntry(CounterRootParts parts)
{
    PaymentEntryContext& entry = openerSet<PaymentEntryContext>();
    // The functions are stored, not called, so the sale and the till are asked for when they are
    // needed.
    entry.sale = parts.sale;
    entry.till = parts.till;
    // The dialogs are made at the first payment, when the root's objects are there.
    auto dialogs = std::make_shared<std::optional<PaymentEntryDialogs>>();
    // The copies of this lambda, one in each forwarder, hold the same shared optional, so
    // whichever slot is used first builds the set for the rest. parts is copied as well, since
    // registerPaymentEntry has returned by the time this runs.
    auto made = [parts, dialogs]() -> const PaymentEntryDialogs* {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            return nullptr;
        if (!*dialogs) {
            std::shared_ptr<SaleCubit> sale = parts.sale();
            std::optional<TillContext> till = parts.tillContext();
            // Leaves before anything is stored: the optional stays empty and the next call tries
            // again, for example once a till context is there.
            if (!sale || !till)
                return nullptr;
            RepositoryHolder& r = *held;
            PaymentEntryServices s;
            s.customers = customerFeatureContext(r, std::move(sale));
            s.consent = CustomerConsentBackend::of(r.orderRepository());
            s.offer = OfferBackend::of(r.orderRepository(), r.deliveryRepository(), r.stockRepository());
            s.till = std::move(*till);
            s.payment.backend = PaymentSessionBackend::of(r.orderRepository(), r.receiptRepository(),
                                                          r.customerRepository(), r.customerContactRepository());
            s.payment.reads =
                OrderAdditionalDataReads::of(r.orderRepository(), r.deliveryRepository(), r.stockRepository());
            s.payment.input =
                PaymentInputBackend::of(r.giftcardRepository(), r.currencyRepository(), r.configRepository());
            auto steps = std::make_shared<PaymentStepDeps>();
            steps->processing = PaymentProcessingBackend::of(r.orderRepository(), r.receiptRepository());
            steps->copies =
                OrderReceiptCopyRepositories{r.orderRepository(), r.receiptRepository(), r.customerRepository()};
            steps->useSteps = PaymentUseStepsBackend::of(r.orderRepository(), r.receiptRepository());
            steps->printers = r.printerRepository();
            steps->giftcards = GiftcardDetailsBackend::of(r.giftcardRepository());
            steps->exchangeNotes = ExchangeNotePrintBackend::of(r.orderRepository(), r.receiptRepository());
            // steps is null after this move, so its fields have to be filled before it.
            s.payment.steps = std::move(steps);
            // This and the two assignments to input below must come after PaymentInputBackend::of,
            // whose result replaces the whole of input.
            s.payment.input.tenantUid = [] { return DeviceManager::instance().deviceInfo().tenantInfo.tenantUid; };
            // The repository is bound by reference, while the tenant is read from the device at
            // each call.
            s.payment.input.getOrder = [&orders = r.orderRepository()](QString orderUid, QString storeUid) {
                return orders.getOrder(std::move(orderUid), std::move(storeUid),
                                       DeviceManager::instance().deviceInfo().tenantInfo.tenantUid);
            };
            s.payment.input.storeUid = [] { return DeviceManager::instance().deviceInfo().storeUid(); };
            s.deliver = {r.orderRepository(), r.stockRepository(), r.warehouseRepository()};
            s.tenantUid = [] { return DeviceManager::instance().deviceInfo().tenantInfo.tenantUid; };
            *dialogs = paymentEntryDialogsOf(std::move(s));
        }
        // The first star reaches the optional, the second the set inside it. The address stays the
        // same between calls because the optional is assigned only while it is empty.
        return &**dialogs;
    };
    // Each dialog forwards to the one made on first use.
    PaymentEntryDialogs& d = entry.dialogs;
    // Turns the lambda into the function type once; forwardTo takes a copy for each slot. A dialog
    // added to PaymentEntryDialogs needs its own line below, or its slot stays as it was.
    const MadeDialogs madeNow = made;
    forwardTo(d.confirm, madeNow, &PaymentEntryDialogs::confirm);
    forwardTo(d.message, madeNow, &PaymentEntryDialogs::message);
    forwardTo(d.selectCustomer, madeNow, &PaymentEntryDialogs::selectCustomer);
    forwardTo(d.editCustomer, madeNow, &PaymentEntryDialogs::editCustomer);
    forwardTo(d.selectCustomerContact, madeNow, &PaymentEntryDialogs::selectCustomerContact);
    forwardTo(d.customerInfo, madeNow, &PaymentEntryDialogs::customerInfo);
    forwardTo(d.addTwoInvoiceToContact, madeNow, &PaymentEntryDialogs::addTwoInvoiceToContact);
    forwardTo(d.customerRequirementsMissing, madeNow, &PaymentEntryDialogs::customerRequirementsMissing);
    forwardTo(d.requestCustomerConsent, madeNow, &PaymentEntryDialogs::requestCustomerConsent);
    forwardTo(d.changeOfferToOrder, madeNow, &PaymentEntryDialogs::changeOfferToOrder);
    forwardTo(d.openTill, madeNow, &PaymentEntryDialogs::openTill);
    forwardTo(d.missingSerialNumbers, madeNow, &PaymentEntryDialogs::missingSerialNumbers);
    forwardTo(d.selectPrePaymentSettlement, madeNow, &PaymentEntryDialogs::selectPrePaymentSettlement);
    forwardTo(d.paymentDialog, madeNow, &PaymentEntryDialogs::paymentDialog);
    forwardTo(d.deliverOrder, madeNow, &PaymentEntryDialogs::deliverOrder);
    forwardTo(d.setCustomerAddressAsDeliveryAddress, madeNow,
              &PaymentEntryDialogs::setCustomerAddressAsDeliveryAddress);
    // "Pay invoice" in the receipt details.
    openerSet<FeatureDialogOpeners>().openInvoicePayment = [](QWidget* c, Order order, Settlement invoice) {
        return onOpenInvoicePayment(c, std::move(order), std::move(invoice));
    };
}

} // namespace tallyra
