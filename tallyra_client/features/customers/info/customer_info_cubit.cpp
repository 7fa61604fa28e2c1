/*
 * Runs the reads and writes behind the customer information dialog and publishes each step as a
 * new CustomerInfoState. An action emits in-progress, awaits the backend, then emits complete or
 * failed. Changes to the customer pass through writeOnCustomer and deletes through
 * deleteCustomerOf, which settle what happened when an answer was lost. Because copyWith returns
 * operation states it is not given to idle, an emit by one action also clears the outcome of
 * another. The actions that wait hold selfPtr in their frame, which keeps the cubit alive across
 * each co_await; private helpers without one rely on their caller's.
 */
#include "features/customers/info/customer_info_cubit.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "core/state/take_given.h"
#include "data/device/device_manager.h"
#include "data/models/accounting/accounting_configs_full_customer_response.h"
#include "data/models/customer/customer_contact_requests.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/user/user_manager.h"

namespace tallyra {

namespace {

const QString kCustomerInfoLogName = QStringLiteral("CustomerInfoCubit");

// These uids are read from the managers at each call and not stored, so a request carries what the
// device or user holds at that moment. The device's tenant and the user's come from separate
// sources and are not interchangeable.
QString infoDeviceTenantUid() { return DeviceManager::instance().deviceInfo().tenantInfo.tenantUid; }
QString infoUserTenantUid() { return UserManager::instance().user().tenantUid; }
QString infoDeviceStoreUid() { return DeviceManager::instance().deviceInfo().storeUid(); }

// Moves a given value in; a missing one sets the field to a default T, not to what it held before.
template <class T>
void keepOrReset(T& field, std::optional<T>& given)
{
    field = given ? std::move(*given) : T{};
}

} // namespace

// Builds the next state under two policies, one for values and one for operations. Example: with
// only parentCustomer given, the loaded customer stays, but a customerDeleteState that was
// complete becomes idle. A listener therefore has to act on an outcome in the emission that brings
// it.
CustomerInfoState CustomerInfoState::copyWith(Changes c) const
{
    // The copy also carries isOpenSaleCustomer along, which Changes has no field for, so it keeps
    // the value set in the constructor.
    CustomerInfoState out = *this;
    TALLYRA_TAKE_GIVEN(customer, accountingConfig, customerGroups, customerLoyaltyPoints, parentCustomer,
                       hasUpdatedCustomer, hasChangedServiceOrder, membershipCardMayHaveGone);
    // A new operation state needs its own line here, or its last outcome would stay in each later
    // state and look like a fresh one.
    keepOrReset(out.customerDeleteState, c.customerDeleteState);
    keepOrReset(out.customerMembershipLabelPrintState, c.customerMembershipLabelPrintState);
    keepOrReset(out.customerExtensionAddState, c.customerExtensionAddState);
    keepOrReset(out.customerContactRemoveState, c.customerContactRemoveState);
    keepOrReset(out.customerContactAddState, c.customerContactAddState);
    keepOrReset(out.customerAddressDeleteState, c.customerAddressDeleteState);
    keepOrReset(out.addCustomerToCustomerGroup, c.addCustomerToCustomerGroup);
    keepOrReset(out.removeCustomerFromCustomerGroup, c.removeCustomerFromCustomerGroup);
    keepOrReset(out.childCustomerRemoveState, c.childCustomerRemoveState);
    return out;
}

// Sorts a copy, so the customer in the state keeps the order the backend gave. Empty when no
// customer is loaded.
QList<CustomerContact> CustomerInfoState::contacts() const
{
    if (!customer.data)
        return {};
    QList<CustomerContact> sorted = customer.data->contacts;
    // Stable, so contacts with the same createdAt keep their order between rebuilds: A at 10:00, B
    // at 09:00 and C at 10:00 come out as B, A, C.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CustomerContact& a, const CustomerContact& b) { return a.createdAt < b.createdAt; });
    return sorted;
}

// False also means that no customer is loaded, so a caller that must tell the two apart has to
// look at customer.data first.
bool CustomerInfoState::customerHasContactWithExtension(CustomerExtensionCodeENUM code) const
{
    if (!customer.data)
        return false;
    for (const CustomerContact& contact : customer.data->contacts)
        for (const CustomerContactExtension& e : contact.extensions)
            if (e.extensionCode == code)
                return true;
    return false;
}

struct CustomerInfoCubit::FullRead {
    Customer customer;
    AccountingConfigs accounting;
};

// What a write on the customer came to: the customer read after it (when asked, or when a lost
// answer's read-back shows it landed), or its failure.
struct CustomerInfoCubit::WriteOutcome {
    // At most one of the two is set. Without a failure, full is there whenever readAfter was asked
    // for, which is why those callers use it unchecked. With readAfter false, a plain success
    // leaves both empty, and full is set only by a read-back.
    std::optional<FullRead> full;
    std::exception_ptr failure;
};

// The first state is built in a lambda because the base class needs it complete at construction.
// Nothing is loaded here; create starts that.
CustomerInfoCubit::CustomerInfoCubit(CustomerInfoBackend backend, QString customerUid, bool updatesOpenSale,
                                     bool isOpenSaleCustomer)
    : Cubit<CustomerInfoState>([isOpenSaleCustomer] {
          CustomerInfoState s;
          s.isOpenSaleCustomer = isOpenSaleCustomer;
          return s;
      }()),
      m_backend(std::move(backend)), m_customerUid(std::move(customerUid)), m_updatesOpenSale(updatesOpenSale)
{}

std::shared_ptr<CustomerInfoCubit> CustomerInfoCubit::create(CustomerInfoBackend backend, QString customerUid,
                                                             bool updatesOpenSale, bool isOpenSaleCustomer)
{
    auto cubit = std::make_shared<CustomerInfoCubit>(std::move(backend), std::move(customerUid), updatesOpenSale,
                                                     isOpenSaleCustomer);
    // Started only after make_shared: load takes a shared pointer to the cubit, and inside the
    // constructor no owner exists yet.
    spawn(cubit->onInit(), kCustomerInfoLogName);
    return cubit;
}

// Static, with its arguments copied into the coroutine frame, so a read under way does not depend
// on the cubit's members.
QCoro::Task<CustomerInfoCubit::FullRead> CustomerInfoCubit::readFull(CustomerInfoBackend backend, QString customerUid)
{
    auto reading = backend.getAccountingConfigCustomerFull(customerUid, infoDeviceStoreUid(), infoUserTenantUid());
    const AccountingConfigsFullCustomerResponse full = co_await std::move(reading);
    co_return FullRead{full.customer, full.accounting};
}

QCoro::Task<CustomerInfoCubit::FullRead> CustomerInfoCubit::getAccountingConfigFull()
{
    return readFull(m_backend, m_customerUid);
}

namespace {

// Narrows a full read to the customer, so that the look for a landed write compares customers only
// and a change in accounting settings alone does not count.
template <class Read>
QCoro::Task<Customer> customerOf(QCoro::Task<Read> reading)
{
    const Read read = co_await std::move(reading);
    co_return read.customer;
}

// The answer of writing, kept in out.
template <class T>
QCoro::Task<void> keptIn(QCoro::Task<T> writing, std::shared_ptr<std::optional<T>> out)
{
    *out = co_await std::move(writing);
}

} // namespace

// Never throws a failed write to its caller but returns it in the outcome. The write lambdas
// capture this, so the caller must hold selfPtr until this task is done.
QCoro::Task<CustomerInfoCubit::WriteOutcome>
CustomerInfoCubit::writeOnCustomer(std::function<QCoro::Task<void>()> write, bool readAfter)
{
    // Taken before the write is sent, since other actions may emit while it is awaited. This is
    // the baseline that shows whether a lost write landed.
    const std::optional<Customer> before = state().customer.data;
    WriteOutcome outcome;
    try {
        auto writing = write();
        co_await std::move(writing);
        // Inside the same try on purpose of the result: when the write succeeds but this read
        // fails, the failure takes the same read-back path below.
        if (readAfter) {
            auto reading = getAccountingConfigFull();
            outcome.full = co_await std::move(reading);
        }
        co_return outcome;
    } catch (...) {
        // Only kept here, because C++ allows no co_await inside a catch handler; the read-back has
        // to follow after it.
        outcome.failure = std::current_exception();
    }
    // With no customer loaded before, there is nothing to compare a read-back with, so the failure
    // stands.
    if (!before)
        co_return outcome;
    auto backReading = readBackAfter<FullRead>(outcome.failure, [this] { return getAccountingConfigFull(); });
    std::optional<FullRead> held = co_await std::move(backReading);
    // Any difference in the customer counts as landed. Example: two addresses before and one in
    // the read-back means the delete went through, and the failure is cleared; still two means it
    // stands.
    if (held && held->customer != *before) {
        outcome.full = std::move(held);
        outcome.failure = nullptr;
        co_return outcome;
    }
    // The caller still gets the failure now. If the write lands later, the look finds the change
    // and refreshes the dialog.
    if (isWriteOutcomeUnknown(outcome.failure))
        lookForCustomerChange(*before);
    co_return outcome;
}

// Hands the baseline to the helper and returns without waiting. The lambdas are given the cubit as
// an argument and do not capture this, so they hold no pointer that could outlive it.
void CustomerInfoCubit::lookForCustomerChange(Customer before)
{
    lookUntilChangedWhileOpen<Customer>(
        *this, m_landingLook, std::move(before),
        [](CustomerInfoCubit& c) { return customerOf(readFull(c.m_backend, c.m_customerUid)); },
        [](CustomerInfoCubit& c, Customer) {
            // Read again as a whole: the groups the tab lists come with the customer's.
            spawn(c.onRefresh(), kCustomerInfoLogName);
        });
}

// Sends one request per group, each after the last has answered, so the result has the order of
// customerGroupUids and five groups cost five round trips. The first failure leaves the loop as an
// exception and fails the whole load.
QCoro::Task<QList<CustomerGroup>> CustomerInfoCubit::getCustomerGroups(Customer customer)
{
    QList<CustomerGroup> groups;
    for (const QString& uid : customer.customerGroupUids) {
        auto reading = m_backend.getCustomerGroup(uid, infoDeviceTenantUid());
        groups.append(co_await std::move(reading));
    }
    co_return groups;
}

QCoro::Task<void> CustomerInfoCubit::loadParentCustomerName(QString parentUid)
{
    // No parent: idle also clears one left from an earlier load, and no request is sent.
    if (parentUid.isEmpty()) {
        emit(state().copyWith({.parentCustomer = AsyncData<Customer>::idle()}));
        co_return;
    }
    emit(state().copyWith({.parentCustomer = AsyncData<Customer>::inProgress()}));
    auto reading = AsyncData<Customer>::guard(
        [this, parentUid] { return m_backend.getCustomer(parentUid, infoDeviceTenantUid()); });
    const AsyncData<Customer> parent = co_await std::move(reading);
    emit(state().copyWith({.parentCustomer = parent}));
}

// A first load shows customer and accounting as in progress; a refresh leaves the old values on
// show until the new ones are here.
QCoro::Task<void> CustomerInfoCubit::load(bool refresh)
{
    auto self = selfPtr(this);
    if (!refresh)
        emit(state().copyWith({.customer = AsyncData<Customer>::inProgress(),
                               .accountingConfig = AsyncData<AccountingConfigs>::inProgress()}));
    const std::optional<Customer> before = state().customer.data;
    std::optional<FullRead> full;
    QList<CustomerGroup> groups;
    std::exception_ptr failure;
    try {
        auto reading = getAccountingConfigFull();
        full = co_await std::move(reading);
        // Read before anything is emitted, so the customer and its groups appear together. A group
        // that cannot be read fails the load as well.
        auto groupReading = getCustomerGroups(full->customer);
        groups = co_await std::move(groupReading);
    } catch (...) {
        failure = std::current_exception();
    }
    // This applies to a refresh too: the customer on show gives way to the failure, while the
    // group list and loyalty points keep their values.
    if (failure) {
        const QString text = exceptionMessage(failure);
        emit(state().copyWith({.customer = AsyncData<Customer>::failed(text),
                               .accountingConfig = AsyncData<AccountingConfigs>::failed(text)}));
        co_return;
    }
    CustomerInfoState::Changes loaded{.customer = AsyncData<Customer>::complete(full->customer),
                                      .accountingConfig = AsyncData<AccountingConfigs>::complete(full->accounting),
                                      .customerGroups = groups};
    if (refresh)
        loaded.hasUpdatedCustomer = !before || *before != full->customer;
    emit(state().copyWith(std::move(loaded)));
    // Comes after the emit, so the customer shows without waiting for its parent, and a parent
    // that cannot be read leaves the loaded customer in place.
    auto parent = loadParentCustomerName(full->customer.customerParentUid);
    co_await std::move(parent);
}

QCoro::Task<void> CustomerInfoCubit::onInit() { return load(false); }

QCoro::Task<void> CustomerInfoCubit::onRefresh() { return load(true); }

QCoro::Task<void> CustomerInfoCubit::onRefreshCustomerLoyaltyPoints()
{
    auto self = selfPtr(this);
    // Points need a loaded customer with a loyalty id. Otherwise idle replaces any points shown
    // before, and the backend is not asked.
    if (!state().customer.data || state().customer.data->loyaltyId.isEmpty()) {
        emit(state().copyWith({.customerLoyaltyPoints = AsyncData<CustomerLoyaltyPoints>::idle()}));
        co_return;
    }
    emit(state().copyWith({.customerLoyaltyPoints = AsyncData<CustomerLoyaltyPoints>::inProgress()}));
    auto reading = AsyncData<CustomerLoyaltyPoints>::guard(
        [this] { return m_backend.getCustomerLoyaltyPoints(m_customerUid, infoUserTenantUid()); });
    const AsyncData<CustomerLoyaltyPoints> points = co_await std::move(reading);
    emit(state().copyWith({.customerLoyaltyPoints = points}));
}

QCoro::Task<void> CustomerInfoCubit::onDeleteCustomer()
{
    auto self = selfPtr(this);
    // Taken before the delete, as the state may hold no customer by the time the outcome is known.
    // Empty if none is loaded now.
    const QString name = state().customer.data ? state().customer.data->displayName : QString();
    emit(state().copyWith({.customerDeleteState = AsyncState<>::inProgress()}));
    // This callback may run after the failed state below was emitted; its complete then replaces
    // that failure.
    auto deleting = deleteCustomerOf(m_customerUid, [name](CustomerInfoCubit& c) {
        AsyncState<> done = AsyncState<>::complete();
        done.subject = name;
        c.emit(c.state().copyWith({.customerDeleteState = done}));
    });
    AsyncState<> outcome = co_await std::move(deleting);
    if (outcome.isComplete())
        outcome.subject = name;
    emit(state().copyWith({.customerDeleteState = outcome}));
}

// The department's name goes with each state, failures included, so a message can name it. The
// parent customer in the state is neither changed nor read again here.
QCoro::Task<void> CustomerInfoCubit::onRemoveChildCustomer(Customer department)
{
    auto self = selfPtr(this);
    emit(state().copyWith({.childCustomerRemoveState = AsyncState<>::inProgress(department.displayName)}));
    const QString name = department.displayName;
    auto deleting = deleteCustomerOf(department.customerUid, [name](CustomerInfoCubit& c) {
        AsyncState<> done = AsyncState<>::complete();
        done.subject = name;
        c.emit(c.state().copyWith({.childCustomerRemoveState = done}));
    });
    AsyncState<> outcome = co_await std::move(deleting);
    outcome.subject = name;
    emit(state().copyWith({.childCustomerRemoveState = outcome}));
}

// Returns the outcome and leaves the emit to the caller, because the two deletes report in
// different fields. goneLater serves the case where the customer is found gone only after this has
// returned failed.
QCoro::Task<AsyncState<>> CustomerInfoCubit::deleteCustomerOf(QString customerUid,
                                                              std::function<void(CustomerInfoCubit&)> goneLater)
{
    auto self = selfPtr(this);
    std::exception_ptr failure;
    try {
        auto deleting = m_backend.deleteCustomer(customerUid, infoDeviceTenantUid());
        co_await std::move(deleting);
        co_return AsyncState<>::complete();
    } catch (...) {
        failure = std::current_exception();
    }
    // The answer was lost: a customer the backend no longer holds was deleted.
    const std::weak_ptr<CustomerInfoCubit> weak = self;
    auto checking = goneAfterLostDelete(
        failure, m_deleteLook,
        [backend = m_backend, customerUid]() -> QCoro::Task<void> {
            // The customer read is dropped: what counts is whether the read succeeds or throws.
            auto reading = backend.getCustomer(customerUid, infoUserTenantUid());
            co_await std::move(reading);
        },
        [weak, goneLater] {
            if (auto c = weak.lock(); c && !c->isClosed())
                goneLater(*c);
        });
    // True means the customer is already gone, so the lost answer was that of a delete that
    // worked, and its failure is not shown.
    if (co_await std::move(checking))
        co_return AsyncState<>::complete();
    co_return AsyncState<>::failed(exceptionMessage(failure));
}

QCoro::Task<void> CustomerInfoCubit::onDeleteAddress(CustomerAddress address)
{
    auto self = selfPtr(this);
    emit(state().copyWith({.customerAddressDeleteState = AsyncState<>::inProgress()}));
    // The lambda uses this after the first wait; self above keeps it valid. The true asks for a
    // new read, so outcome.full is set once there is no failure.
    auto writing = writeOnCustomer(
        [this, addressUid = address.customerAddressUid] {
            return m_backend.deleteCustomerAddress(addressUid, m_customerUid, infoUserTenantUid());
        },
        true);
    const WriteOutcome outcome = co_await std::move(writing);
    if (outcome.failure) {
        emit(state().copyWith({.customerAddressDeleteState = AsyncState<>::failed(exceptionMessage(outcome.failure))}));
        co_return;
    }
    // One emit for all of it, so no listener sees the delete complete while the address is still
    // in the customer.
    emit(state().copyWith({.customer = AsyncData<Customer>::complete(outcome.full->customer),
                           .accountingConfig = AsyncData<AccountingConfigs>::complete(outcome.full->accounting),
                           .customerAddressDeleteState = AsyncState<>::complete(),
                           .hasUpdatedCustomer = true}));
}

// Shared by linking and unlinking a contact. The member pointer picks the operation state to
// report in, so both go through the same steps and differ only in field and backend call.
QCoro::Task<void> CustomerInfoCubit::changeContact(std::optional<AsyncState<>> CustomerInfoState::Changes::*field,
                                                   QString name, std::function<QCoro::Task<void>()> write)
{
    auto self = selfPtr(this);
    // Gives a Changes with only the chosen operation set; customer and accounting are added to it
    // on success alone, so a failure leaves the shown data as it was.
    const auto withState = [field](AsyncState<> operation) {
        CustomerInfoState::Changes changes;
        changes.*field = std::move(operation);
        return changes;
    };
    emit(state().copyWith(withState(AsyncState<>::inProgress(name))));
    auto writing = writeOnCustomer(std::move(write), true);
    const WriteOutcome outcome = co_await std::move(writing);
    if (outcome.failure) {
        emit(state().copyWith(withState(AsyncState<>::failed(exceptionMessage(outcome.failure), name))));
        co_return;
    }
    CustomerInfoState::Changes done = withState(AsyncState<>::complete({}, name));
    done.customer = AsyncData<Customer>::complete(outcome.full->customer);
    done.accountingConfig = AsyncData<AccountingConfigs>::complete(outcome.full->accounting);
    done.hasUpdatedCustomer = true;
    emit(state().copyWith(std::move(done)));
}

// Not a coroutine itself: it passes on the task of changeContact, which holds selfPtr. Name and
// uid are copied out, so contact need not outlive this call.
QCoro::Task<void> CustomerInfoCubit::onRemoveContact(CustomerContact contact)
{
    return changeContact(&CustomerInfoState::Changes::customerContactRemoveState, contact.displayName,
                         [this, contactUid = contact.customerContactUid] {
                             return m_backend.removeCustomerContactFromACustomer(contactUid, m_customerUid,
                                                                                 infoUserTenantUid());
                         });
}

QCoro::Task<void> CustomerInfoCubit::onAddContactToCustomer(CustomerContact contact)
{
    return changeContact(&CustomerInfoState::Changes::customerContactAddState, contact.displayName,
                         [this, contactUid = contact.customerContactUid] {
                             return m_backend.addCustomerToContactCustomer(contactUid, m_customerUid,
                                                                           infoUserTenantUid());
                         });
}

QCoro::Task<void> CustomerInfoCubit::changeGroup(CustomerGroup group, bool add)
{
    auto self = selfPtr(this);
    // Routes the state to the add or the remove field. As only one is given, the other goes back
    // to idle.
    const auto publish = [this, add](AsyncState<CustomerGroup> s) {
        CustomerInfoState::Changes c;
        if (add)
            c.addCustomerToCustomerGroup = std::move(s);
        else
            c.removeCustomerFromCustomerGroup = std::move(s);
        emit(state().copyWith(std::move(c)));
    };
    publish(AsyncState<CustomerGroup>::inProgress(group.name));
    CustomerGroupCustomersUpdate update;
    // Prefers the uid of the loaded customer and falls back to the one the cubit was created with.
    // It goes into just one list: adding customer C1 sends C1 in addCustomerUids and leaves
    // removeCustomerUids as constructed.
    const QString loadedUid = state().customer.data ? state().customer.data->customerUid : m_customerUid;
    (add ? update.addCustomerUids : update.removeCustomerUids) = QList<QString>{loadedUid};
    auto writing = writeOnCustomer(
        [this, update = std::move(update), groupUid = group.customerGroupUid] {
            return m_backend.updateCustomerGroupCustomers(update, groupUid, infoDeviceTenantUid());
        },
        false);
    // Because readAfter is false, outcome.full is set only when a lost answer was settled by a
    // read-back.
    const WriteOutcome outcome = co_await std::move(writing);
    if (outcome.failure) {
        publish(AsyncState<CustomerGroup>::failed(exceptionMessage(outcome.failure), group.name));
        co_return;
    }
    // Read back after a lost answer: shown at once, the groups follow with the refresh.
    if (outcome.full)
        emit(state().copyWith({.customer = AsyncData<Customer>::complete(outcome.full->customer),
                               .accountingConfig = AsyncData<AccountingConfigs>::complete(outcome.full->accounting)}));
    // Emitted before the refresh starts, since the refresh's own emits put this state back to
    // idle.
    publish(AsyncState<CustomerGroup>::complete(group, group.name));
    // Spawned and not awaited: the change is already reported, and a refresh that fails shows in
    // the customer state, not as a failed group change.
    spawn(onRefresh(), kCustomerInfoLogName);
}

QCoro::Task<void> CustomerInfoCubit::onAddCustomerToCustomerGroup(CustomerGroup group)
{
    return changeGroup(std::move(group), true);
}

QCoro::Task<void> CustomerInfoCubit::onRemoveCustomerFromCustomerGroup(CustomerGroup group)
{
    return changeGroup(std::move(group), false);
}

QCoro::Task<void> CustomerInfoCubit::onActivateExtension(CustomerExtensionCodeENUM code)
{
    auto self = selfPtr(this);
    // The extension code is the subject, so a listener can tell which extension a state belongs
    // to.
    const int subject = int(code);
    emit(state().copyWith({.customerExtensionAddState = AsyncState<>::inProgress(subject)}));
    CustomerExtensionCreate create;
    create.storeUid = infoDeviceStoreUid();
    // The backend answers with the updated customer, but writeOnCustomer takes a write without a
    // result. keptIn puts the answer here, and the shared pointer lets its frame and this one both
    // own the slot.
    auto updated = std::make_shared<std::optional<Customer>>();
    // A lost answer: the customer read back shows the extension when it went through.
    auto writing = writeOnCustomer(
        [this, create, updated] {
            return keptIn(m_backend.createCustomerExtension(create, m_customerUid, infoDeviceTenantUid()), updated);
        },
        false);
    const WriteOutcome outcome = co_await std::move(writing);
    if (outcome.failure) {
        emit(state().copyWith(
            {.customerExtensionAddState = AsyncState<>::failed(exceptionMessage(outcome.failure), subject)}));
        co_return;
    }
    // A read-back wins if there was one. Otherwise the write ended without throwing, so keptIn has
    // filled the slot and the double dereference finds a customer.
    emit(state().copyWith({.customer = AsyncData<Customer>::complete(outcome.full ? outcome.full->customer : **updated),
                           .customerExtensionAddState = AsyncState<>::complete({}, subject),
                           .hasUpdatedCustomer = true}));
}

// A print leaves nothing on the customer to read back, so a lost answer cannot be settled and is
// only remembered in membershipCardMayHaveGone.
QCoro::Task<void> CustomerInfoCubit::onPrintMembershipLabel(QString printerUid)
{
    auto self = selfPtr(this);
    emit(state().copyWith({.customerMembershipLabelPrintState = AsyncState<>::inProgress()}));
    std::exception_ptr failure;
    try {
        auto printing = m_backend.printCustomerMembershipCard(m_customerUid, printerUid, infoDeviceTenantUid());
        co_await std::move(printing);
    } catch (...) {
        failure = std::current_exception();
    }
    // Success clears the mark and a lost answer sets it. Any other failure keeps it as it was:
    // after a lost print, a second one that is plainly refused still leaves the first possibly
    // printed.
    const bool mayHaveGone = failure && (isWriteOutcomeUnknown(failure) || state().membershipCardMayHaveGone);
    emit(state().copyWith({.customerMembershipLabelPrintState =
                               failure ? AsyncState<>::failed(exceptionMessage(failure)) : AsyncState<>::complete(),
                           .membershipCardMayHaveGone = mayHaveGone}));
}

void CustomerInfoCubit::onServiceOrderChanged()
{
    // Besides saving an emit, this keeps repeated calls from putting operation states back to
    // idle. Nothing in this class sets the flag to false again.
    if (state().hasChangedServiceOrder)
        return;
    emit(state().copyWith({.hasChangedServiceOrder = true}));
}

} // namespace tallyra
