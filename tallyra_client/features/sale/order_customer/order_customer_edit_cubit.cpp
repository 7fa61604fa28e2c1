/*
 * Holds the edits to the contact and the two addresses of a sale's order and hands them to the
 * sale on save. The constructor copies the order once, and changesOf() compares against that copy.
 * create() then starts the accounting read and subscribes to the sale, so later sale changes flow
 * back into the state through onSaleChanged(). onSaved() works through the seller's questions and
 * the sale calls one after the other, checking after each wait whether it may go on. close() cuts
 * the subscription before the base class closes.
 */
#include "features/sale/order_customer/order_customer_edit_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/enums/customer_enums.h"
#include "core/state/spawn.h"
#include "data/repository/accounting_repository.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

// Stricter than isEqualTo() alone, which the change checks use: type, display name and the single
// fields must match too, so states that differ in just one of them compare unequal.
bool sameAddressForm(const AddressFormData& a, const AddressFormData& b)
{
    return a.type == b.type && a.displayName == b.displayName && a.isEqualTo(b) && a.address == b.address
        && a.city == b.city && a.companyName == b.companyName && a.vatNumber == b.vatNumber
        && a.countryCode == b.countryCode && a.email == b.email && a.mobile == b.mobile && a.firstname == b.firstname
        && a.lastname == b.lastname && a.postalCode == b.postalCode;
}

// Goes by the presence of a company name, not by address.type, as the switchedKind test in
// onSaved() does.
QString addressKindLabel(const AddressFormData& address)
{
    return label(address.hasCompanyName() ? CustomerTypeENUM::company : CustomerTypeENUM::person);
}

} // namespace

AccountingConfigRead accountingConfigReadOf(const AccountingRepository& accounting)
{
    return [&accounting](QString customerUid, QString storeUid, QString tenantUid) {
        return accounting.getAccountingConfigCustomer(std::move(customerUid), std::move(storeUid),
                                                      std::move(tenantUid));
    };
}

bool OrderCustomerEditState::operator==(const OrderCustomerEditState& o) const
{
    return customer == o.customer && customerContact == o.customerContact
        && sameAddressForm(initialCustomerAddress, o.initialCustomerAddress)
        && sameAddressForm(customerAddress, o.customerAddress) && sameAddressForm(invoiceAddress, o.invoiceAddress)
        && accountingConfig == o.accountingConfig && hasChanges == o.hasChanges;
}

std::shared_ptr<OrderCustomerEditCubit> OrderCustomerEditCubit::create(std::shared_ptr<SaleCubit> sale,
                                                                       AccountingConfigRead readAccounting)
{
    std::shared_ptr<OrderCustomerEditCubit> cubit(
        new OrderCustomerEditCubit(std::move(sale), std::move(readAccounting)));
    // The read starts here, once a shared_ptr owns the cubit, because the coroutine takes a
    // selfPtr to stay alive across its wait.
    spawn(cubit->readAccounting(), QStringLiteral("OrderCustomerEdit.accounting"));
    // The cubit owns the sale, so a shared pointer captured in the sale's connection would keep
    // both alive until the disconnect. The weak one lets the cubit go.
    std::weak_ptr<CubitBase> weak = cubit;
    cubit->m_saleWatch = QObject::connect(cubit->m_sale.get(), &CubitBase::changed, cubit.get(), [weak] {
        if (auto self = std::static_pointer_cast<OrderCustomerEditCubit>(weak.lock()))
            self->onSaleChanged();
    });
    return cubit;
}

OrderCustomerEditCubit::OrderCustomerEditCubit(std::shared_ptr<SaleCubit> sale, AccountingConfigRead readAccounting)
    : Cubit(OrderCustomerEditState{}), m_sale(std::move(sale)), m_readAccounting(std::move(readAccounting))
{
    const SaleState& s = m_sale->state();
    // A snapshot: later sale changes do not touch m_order, so contact and addresses go on being
    // compared with the order as it was here.
    m_order = s.order.data.value_or(Order{});
    OrderCustomerEditState start;
    start.customer = s.selectedCustomer.value_or(Customer{});
    start.customerContact = s.selectedCustomerContact;
    start.initialCustomerAddress = AddressFormData::fromOrderAddress(m_order.customerAddress);
    start.customerAddress = start.initialCustomerAddress;
    start.invoiceAddress = AddressFormData::fromInvoiceAddress(m_order.invoiceAddress);
    emit(start);
}

QCoro::Task<void> OrderCustomerEditCubit::readAccounting()
{
    auto self = selfPtr(this);
    OrderCustomerEditState loading = state();
    loading.accountingConfig = AsyncData<AccountingConfigs>::inProgress();
    emit(loading);
    const QString customerUid = state().customer.customerUid;
    const QString storeUid = m_order.storeUid;
    const QString tenantUid = m_sale->tenantUid();
    auto task = AsyncData<AccountingConfigs>::guard(
        [this, customerUid, storeUid, tenantUid]() { return m_readAccounting(customerUid, storeUid, tenantUid); });
    AsyncData<AccountingConfigs> read = co_await std::move(task);
    // The state is taken afresh after the wait, since writing back the copy made before it would
    // undo edits made meanwhile.
    OrderCustomerEditState done = state();
    done.accountingConfig = std::move(read);
    emit(done);
}

void OrderCustomerEditCubit::onSaleChanged()
{
    if (isClosed())
        return;
    const SaleState& s = m_sale->state();
    if (s.selectedCustomer)
        onCustomerUpdated(*s.selectedCustomer);
    // Once the sale reports its address update complete, the order's customer address replaces the
    // edited one, and the default hasManualChanges = false resets hasChanges.
    if (s.orderAddressesUpdateState.isComplete() && s.order.data)
        onCustomerAddressChanged(AddressFormData::fromOrderAddress(s.order.data->customerAddress));
}

bool OrderCustomerEditCubit::isCustomerContactChanged(const OrderCustomerEditState& s) const
{
    // No contact compares as an empty uid. With "c1" on the order, clearing the contact is a
    // change, and choosing "c1" again is none.
    const QString chosen = s.customerContact ? s.customerContact->customerContactUid : QString();
    return chosen != m_order.customerContact.customerContactUid;
}

bool OrderCustomerEditCubit::isAddressesChanged(const OrderCustomerEditState& s) const
{
    return !s.customerAddress.isEqualTo(AddressFormData::fromOrderAddress(m_order.customerAddress))
        || !s.invoiceAddress.isEqualTo(AddressFormData::fromInvoiceAddress(m_order.invoiceAddress));
}

void OrderCustomerEditCubit::onCustomerContactChanged(std::optional<CustomerContact> contact)
{
    OrderCustomerEditState s = state();
    s.customerContact = std::move(contact);
    s.hasChanges = changesOf(s);
    emit(s);
}

void OrderCustomerEditCubit::onCustomerAddressChanged(AddressFormData address, bool hasManualChanges)
{
    OrderCustomerEditState s = state();
    s.customerAddress = std::move(address);
    s.hasChanges = hasManualChanges ? changesOf(s) : false;
    emit(s);
}

void OrderCustomerEditCubit::onInvoiceAddressChanged(AddressFormData address)
{
    OrderCustomerEditState s = state();
    s.invoiceAddress = std::move(address);
    s.hasChanges = changesOf(s);
    emit(s);
}

void OrderCustomerEditCubit::onCustomerUpdated(Customer customer)
{
    OrderCustomerEditState s = state();
    s.customer = std::move(customer);
    emit(s);
}

QCoro::Task<OrderCustomerSaveOutcome> OrderCustomerEditCubit::onSaved(OrderCustomerSaveAsks asks)
{
    auto self = selfPtr(this);
    // An unset isOnScreen counts as still on screen, so then closing the cubit is what stops the
    // save.
    const auto gone = [&asks, this] { return isClosed() || (asks.isOnScreen && !asks.isOnScreen()); };
    const OrderCustomerEditState start = state();
    if (!start.hasChanges)
        co_return OrderCustomerSaveOutcome::stopped;
    const AddressFormData& edited = start.customerAddress;
    const AddressFormData& opened = start.initialCustomerAddress;
    // The customer card comes into play only when the address differs both from the one at opening
    // and from the card itself. Editing the address to match the card asks nothing.
    if (!edited.isEqualTo(opened) && !edited.isEqualTo(AddressFormData::fromCustomer(start.customer))) {
        // A switch needs a name on both sides. An address opened without a name and then given a
        // company name is no switch and leads to the question below.
        const bool switchedKind =
            !opened.isNameEmpty() && !edited.isNameEmpty() && opened.hasCompanyName() != edited.hasCompanyName();
        if (switchedKind) {
            const QString text = AppLocalizations::current().orderCustomerAddressCustomerTypeChangedText(
                addressKindLabel(opened), addressKindLabel(edited));
            auto notice = asks.showCustomerTypeChanged(text);
            co_await std::move(notice);
            if (gone())
                co_return OrderCustomerSaveOutcome::stopped;
        } else {
            auto asking = asks.askUpdateCustomer();
            const std::optional<bool> answer = co_await std::move(asking);
            // Dismissing the question stops the whole save, while a "no" skips the card and goes
            // on to the contact and the addresses.
            if (!answer || gone())
                co_return OrderCustomerSaveOutcome::stopped;
            if (*answer) {
                auto updating = asks.updateCustomer(edited, start.customer);
                const std::optional<Customer> updated = co_await std::move(updating);
                if (!updated || gone())
                    co_return OrderCustomerSaveOutcome::stopped;
                auto handing = m_sale->onCustomerUpdated(*updated);
                co_await std::move(handing);
                if (gone())
                    co_return OrderCustomerSaveOutcome::stopped;
            }
        }
    }
    // From here on state() is read anew instead of start, because sale changes may have arrived
    // through onSaleChanged() during the waits.
    if (isCustomerContactChanged(state())) {
        const std::optional<CustomerContact> contact = state().customerContact;
        if (!contact) {
            auto removing = m_sale->onCustomerContactRemoved();
            co_await std::move(removing);
            // The sale reports a failed removal in its own state, so the error is looked up there.
            // Stopping here means the addresses are not sent either.
            if (m_sale->state().customerContactRemoveState.isError() || gone())
                co_return OrderCustomerSaveOutcome::stopped;
        } else {
            auto adding = m_sale->onCustomerContactAdded(*contact);
            co_await std::move(adding);
            if (m_sale->state().customerContactAddState.isError() || gone())
                co_return OrderCustomerSaveOutcome::stopped;
        }
    }
    if (isAddressesChanged(state())) {
        // Spawned and not awaited, so the outcome returns while the update may still be running.
        spawn(m_sale->onOrderAddressesChanged(state().customerAddress, state().invoiceAddress),
              QStringLiteral("OrderCustomerEdit.addresses"));
        co_return OrderCustomerSaveOutcome::addressesSent;
    }
    co_return OrderCustomerSaveOutcome::savedWithoutAddressChange;
}

void OrderCustomerEditCubit::close()
{
    QObject::disconnect(m_saleWatch);
    Cubit::close();
}

} // namespace tallyra
