#include "features/payment/payment_entry_dialogs.h"

#include "data/device/device_manager.h"
#include "features/customers/contacts/customer_contact_search.h"
#include "features/customers/contacts/two_invoice_activation.h"
#include "features/customers/edit/customer_edit_dialog.h"
#include "features/customers/info/customer_info_dialog.h"
#include "features/orders/order_deliver/order_deliver_dialog.h"
#include "features/payment/payment_side_dialogs.h"
#include "features/sale/consent/customer_consent_dialog.h"
#include "features/sale/customer_requirements/customer_requirements_missing_dialog.h"
#include "features/sale/offer/offer_dialogs.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/widgets/set_customer_address_dialog.h"
#include "features/till/open_till/open_till_dialog.h"

namespace tallyra {

PaymentEntryDialogs paymentEntryDialogsOf(PaymentEntryServices services)
{
    auto s = std::make_shared<const PaymentEntryServices>(std::move(services));
    PaymentEntryDialogs d;
    d.confirm = [](QWidget* context, GlobalConfirmDialogType type,
                   GlobalConfirmDialogOptions options) -> QCoro::Task<std::optional<bool>> {
        auto task = GlobalConfirmDialog::open(context, type, std::move(options));
        co_return co_await std::move(task);
    };
    d.message = [](QWidget* context, QString text) -> QCoro::Task<void> {
        GlobalConfirmDialogOptions o;
        o.bodyText = std::move(text);
        o.includeCancelButton = false;
        o.width = 400;
        auto task = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::close, std::move(o));
        co_await std::move(task);
    };
    d.selectCustomer = [](QWidget* context, SelectCustomerDialogArgs args) -> QCoro::Task<std::optional<Customer>> {
        auto task = openerSet<FeatureDialogOpeners>().onOpenSelectCustomerDialog(context, std::move(args));
        co_return co_await std::move(task);
    };
    d.editCustomer = [s](QWidget* context, Customer customer) -> QCoro::Task<std::optional<Customer>> {
        CustomerEditDialog::Args args;
        args.customer = std::move(customer);
        args.updatesOpenSale = false;
        auto task = CustomerEditDialog::open(context, s->customers.dialogs, std::move(args));
        co_return co_await std::move(task);
    };
    d.selectCustomerContact = [s](QWidget* context, Customer customer, QString cancelLabel,
                                  bool) -> QCoro::Task<std::optional<CustomerContact>> {
        auto task = SelectCustomerContactDialog::open(context, s->customers.contacts, std::move(cancelLabel),
                                                      std::move(customer));
        co_return co_await std::move(task);
    };
    d.customerInfo = [s](QWidget* context,
                         QString customerUid) -> QCoro::Task<std::optional<PaymentEntryCustomerInfoResult>> {
        CustomerInfoDialog::Args args;
        args.updatesOpenSale = false;
        auto task = CustomerInfoDialog::open(context, s->customers, std::move(customerUid), args);
        const std::optional<CustomerInfoDialogResult> result = co_await std::move(task);
        if (!result)
            co_return std::nullopt;
        co_return PaymentEntryCustomerInfoResult{result->changed, result->customer};
    };
    d.addTwoInvoiceToContact = [s](QWidget* context, CustomerContact contact,
                                   Customer customer) -> QCoro::Task<std::optional<CustomerContact>> {
        const QString contactUid = contact.customerContactUid;
        const QString customerUid = customer.customerUid;
        auto task = onAddTwoInvoiceToContact(context, s->customers.contacts, std::move(contact), std::move(customer));
        co_await std::move(task);
        // The activation ends in its own dialog; the contact as it now is tells whether it took.
        try {
            auto read = s->customers.contacts.getCustomerContactOnCustomer(contactUid, customerUid, s->tenantUid());
            CustomerContact now = co_await std::move(read);
            if (!now.hasExtension())
                co_return std::nullopt;
            co_return now;
        } catch (...) {
            co_return std::nullopt;
        }
    };
    d.customerRequirementsMissing =
        [s](QWidget* context, std::optional<QList<OrderItem>> items,
            bool prePayment) -> QCoro::Task<std::optional<CustomerMissingDialogResultENUM>> {
        auto task =
            openCustomerRequirementsMissingInfoDialog(context, s->customers.dialogs, std::move(items), prePayment);
        co_return co_await std::move(task);
    };
    d.requestCustomerConsent = [s](QWidget* context, Order order) -> QCoro::Task<bool> {
        auto task = CustomerConsentDialog::open(context, std::move(order), s->consent, s->tenantUid());
        co_return co_await std::move(task);
    };
    d.changeOfferToOrder = [s](QWidget* context, Order order) -> QCoro::Task<std::optional<Order>> {
        auto task = openChangeOfferToOrderDialog(context, order.orderUid, order.storeUid, s->tenantUid(), s->offer);
        co_return co_await std::move(task);
    };
    d.openTill = [s](QWidget* context) -> QCoro::Task<std::optional<bool>> {
        auto task = OpenTillDialog::open(context, s->till);
        co_return co_await std::move(task);
    };
    d.missingSerialNumbers = [s](QWidget* context, QList<OrderItem> items) -> QCoro::Task<void> {
        auto task = OrderItemsMissingSerialNumberDialog::open(context, saleCubitOf(s->customers.dialogs.sale),
                                                              std::move(items));
        co_await std::move(task);
    };
    d.selectPrePaymentSettlement = [](QWidget* context,
                                      QList<Settlement> settlements) -> QCoro::Task<std::optional<Settlement>> {
        auto task = SelectPrePaymentSettlementDialog::open(context, std::move(settlements));
        co_return co_await std::move(task);
    };
    d.paymentDialog = [s](QWidget* context, PaymentDialogOptions options, QString orderUid,
                          QString storeUid) -> QCoro::Task<std::optional<OrderPaymentModalResult>> {
        PaymentDialogDeps deps = s->payment;
        deps.sendInvoicesExternally = DeviceManager::instance().deviceInfo().tenantInfo.settings.sendInvoicesExternally;
        deps.selectCustomer = [](QWidget* c) -> QCoro::Task<std::optional<Customer>> {
            SelectCustomerDialogArgs args;
            // The payment changes the order's customer itself.
            args.updatesOpenSale = false;
            auto choose = openerSet<FeatureDialogOpeners>().onOpenSelectCustomerDialog(c, std::move(args));
            co_return co_await std::move(choose);
        };
        deps.selectCompanyCustomerContact = [s](QWidget* c,
                                                Customer customer) -> QCoro::Task<std::optional<CustomerContact>> {
            auto pick = onSelectCompanyCustomerContact(c, s->customers.contacts, std::move(customer));
            co_return co_await std::move(pick);
        };
        auto task =
            PaymentDialog::open(context, std::move(options), std::move(orderUid), std::move(storeUid), std::move(deps));
        co_return co_await std::move(task);
    };
    d.deliverOrder = [s](QWidget* context, Order order) -> QCoro::Task<void> {
        auto task = OrderDeliverDialog::open(context, {s->deliver, order.orderUid, order.storeUid, std::nullopt});
        [[maybe_unused]] const std::optional<Order> delivered = co_await std::move(task);
    };
    d.setCustomerAddressAsDeliveryAddress = [](QWidget* context, std::shared_ptr<SaleCubit> sale, OrderAddress address,
                                               QList<OrderDeliveryWithDetails> deliveries) -> QCoro::Task<void> {
        auto task = SetCustomerAddressAsDeliveryAddressDialog::open(context, std::move(sale), std::move(address),
                                                                    std::move(deliveries));
        co_await std::move(task);
    };
    return d;
}

} // namespace tallyra
