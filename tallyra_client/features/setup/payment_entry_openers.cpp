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

void registerPaymentEntry(CounterRootParts parts)
{
    PaymentEntryContext& entry = openerSet<PaymentEntryContext>();
    entry.sale = parts.sale;
    entry.till = parts.till;
    // The dialogs are made at the first payment, when the root's objects are there.
    auto dialogs = std::make_shared<std::optional<PaymentEntryDialogs>>();
    auto made = [parts, dialogs]() -> const PaymentEntryDialogs* {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            return nullptr;
        if (!*dialogs) {
            std::shared_ptr<SaleCubit> sale = parts.sale();
            std::optional<TillContext> till = parts.tillContext();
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
            s.payment.steps = std::move(steps);
            s.payment.input.tenantUid = [] { return DeviceManager::instance().deviceInfo().tenantInfo.tenantUid; };
            s.payment.input.getOrder = [&orders = r.orderRepository()](QString orderUid, QString storeUid) {
                return orders.getOrder(std::move(orderUid), std::move(storeUid),
                                       DeviceManager::instance().deviceInfo().tenantInfo.tenantUid);
            };
            s.payment.input.storeUid = [] { return DeviceManager::instance().deviceInfo().storeUid(); };
            s.deliver = {r.orderRepository(), r.stockRepository(), r.warehouseRepository()};
            s.tenantUid = [] { return DeviceManager::instance().deviceInfo().tenantInfo.tenantUid; };
            *dialogs = paymentEntryDialogsOf(std::move(s));
        }
        return &**dialogs;
    };
    // Each dialog forwards to the one made on first use.
    PaymentEntryDialogs& d = entry.dialogs;
    d.confirm = [made](QWidget* c, GlobalConfirmDialogType t, GlobalConfirmDialogOptions o) {
        return made()->confirm(c, t, std::move(o));
    };
    d.message = [made](QWidget* c, QString text) { return made()->message(c, std::move(text)); };
    d.selectCustomer = [made](QWidget* c, SelectCustomerDialogArgs a) {
        return made()->selectCustomer(c, std::move(a));
    };
    d.editCustomer = [made](QWidget* c, Customer customer) { return made()->editCustomer(c, std::move(customer)); };
    d.selectCustomerContact = [made](QWidget* c, Customer customer, QString label, bool two) {
        return made()->selectCustomerContact(c, std::move(customer), std::move(label), two);
    };
    d.customerInfo = [made](QWidget* c, QString uid) { return made()->customerInfo(c, std::move(uid)); };
    d.addTwoInvoiceToContact = [made](QWidget* c, CustomerContact contact, Customer customer) {
        return made()->addTwoInvoiceToContact(c, std::move(contact), std::move(customer));
    };
    d.customerRequirementsMissing = [made](QWidget* c, std::optional<QList<OrderItem>> items, bool pre) {
        return made()->customerRequirementsMissing(c, std::move(items), pre);
    };
    d.requestCustomerConsent = [made](QWidget* c, Order o) { return made()->requestCustomerConsent(c, std::move(o)); };
    d.changeOfferToOrder = [made](QWidget* c, Order o) { return made()->changeOfferToOrder(c, std::move(o)); };
    d.openTill = [made](QWidget* c) { return made()->openTill(c); };
    d.missingSerialNumbers = [made](QWidget* c, QList<OrderItem> items) {
        return made()->missingSerialNumbers(c, std::move(items));
    };
    d.selectPrePaymentSettlement = [made](QWidget* c, QList<Settlement> settlements) {
        return made()->selectPrePaymentSettlement(c, std::move(settlements));
    };
    d.paymentDialog = [made](QWidget* c, PaymentDialogOptions o, QString orderUid, QString storeUid) {
        return made()->paymentDialog(c, std::move(o), std::move(orderUid), std::move(storeUid));
    };
    d.deliverOrder = [made](QWidget* c, Order order) { return made()->deliverOrder(c, std::move(order)); };
    d.setCustomerAddressAsDeliveryAddress = [made](QWidget* c, std::shared_ptr<SaleCubit> sale, OrderAddress address,
                                                   QList<OrderDeliveryWithDetails> deliveries) {
        return made()->setCustomerAddressAsDeliveryAddress(c, std::move(sale), std::move(address),
                                                           std::move(deliveries));
    };
    // "Pay invoice" in the receipt details.
    openerSet<FeatureDialogOpeners>().openInvoicePayment = [](QWidget* c, Order order, Settlement invoice) {
        return onOpenInvoicePayment(c, std::move(order), std::move(invoice));
    };
}

} // namespace tallyra
