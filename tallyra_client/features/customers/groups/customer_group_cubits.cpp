/*
 * Holds the logic behind creating, listing, renaming and deleting customer groups and changing
 * their members, calling the backend and publishing each step as state. A write emits in progress
 * first and then complete or failed, while loaded data stays in the state beside it. The outcome
 * of a write lasts for one emission, because copyWith sets it back to idle unless it is given
 * again. After a failed rename or delete the backend may be read again, since the write can have
 * landed although its answer was lost. Coroutines that use the state across an await hold a shared
 * pointer to their cubit.
 */
#include "features/customers/groups/customer_group_cubits.h"

#include <exception>
#include <functional>
#include <stdexcept>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "core/state/take_given.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "tallyra_api/gen/CustomerGroupCreateRequest.h"

#include <nlohmann/json.hpp>

namespace tallyra {

namespace {

const QString kCustomerGroupCubitsLogName = QStringLiteral("CustomerGroupCubits");
const QString kCustomerGroupSortKey = QStringLiteral("name");

// Read anew for each request, so a request goes to the tenant set at that moment.
QString customerGroupTenantUid() { return DeviceManager::instance().deviceInfo().tenantInfo.tenantUid; }

// The callers treat the single page these options ask for as the full list and request no further
// page.
CustomerGroupListOptions allCustomerGroupsOptions()
{
    CustomerGroupListOptions o;
    o.pageSize = kCustomerGroupAllPageSize;
    return o;
}

} // namespace

// ---- Create

CustomerGroupCreate CustomerGroupCreateFormData::toCustomerGroupCreate() const
{
    // The uid is left out here; onCreateCustomerGroup adds it once it has been looked up from the
    // input.
    CustomerGroupCreate create;
    create.name = name;
    return create;
}

CustomerGroupCreateState CustomerGroupCreateState::copyWith(Changes c) const
{
    CustomerGroupCreateState out = *this;
    TALLYRA_TAKE_GIVEN(initState, formData);
    // The creation result is not carried over. After a failed try, a name change passes only
    // formData, so the old error is gone with that emission.
    out.createCustomerGroupState =
        c.createCustomerGroupState ? std::move(*c.createCustomerGroupState) : AsyncState<CustomerGroup>::idle();
    return out;
}

bool CustomerGroupCreateState::hasExistingCustomerGroupWithSameName() const
{
    // Without a loaded list there is nothing to compare with, so the answer is no while the load
    // runs and after it failed.
    if (!initState.isComplete() || !initState.data || formData.name.isEmpty())
        return false;
    // Both sides are trimmed but case counts: a typed " VIP " matches a group named "VIP", while
    // "vip" does not.
    const QString typed = formData.name.trimmed();
    for (const CustomerGroup& g : *initState.data)
        if (g.name.trimmed() == typed)
            return true;
    return false;
}

CustomerGroupCreateCubit::CustomerGroupCreateCubit(CustomerGroupBackend backend)
    : Cubit<CustomerGroupCreateState>(CustomerGroupCreateState{}), m_backend(std::move(backend))
{}

std::shared_ptr<CustomerGroupCreateCubit> CustomerGroupCreateCubit::create(CustomerGroupBackend backend)
{
    // The load starts here rather than in the constructor, because onInit takes a shared pointer
    // to the cubit and that needs make_shared to have finished.
    auto cubit = std::make_shared<CustomerGroupCreateCubit>(std::move(backend));
    spawn(cubit->onInit(), kCustomerGroupCubitsLogName);
    return cubit;
}

QCoro::Task<void> CustomerGroupCreateCubit::onInit()
{
    // Keeps the cubit alive until the load ends, even if its owner lets go of it meanwhile.
    auto self = selfPtr(this);
    emit(state().copyWith({.initState = AsyncData<QList<CustomerGroup>>::inProgress()}));
    std::exception_ptr failure;
    try {
        auto reading = m_backend.listCustomerGroups(customerGroupTenantUid(), allCustomerGroupsOptions());
        const CustomerGroupListResponse page = co_await std::move(reading);
        emit(state().copyWith({.initState = AsyncData<QList<CustomerGroup>>::complete(page.items)}));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    emit(state().copyWith({.initState = AsyncData<QList<CustomerGroup>>::failed(exceptionMessage(failure))}));
}

void CustomerGroupCreateCubit::onNameChanged(const QString& name)
{
    // Passing only the form data also clears the outcome of an earlier creation.
    emit(state().copyWith({.formData = state().formData.copyWith(name)}));
}

QCoro::Task<void> CustomerGroupCreateCubit::onCreateCustomerGroup()
{
    // One creation at a time: a second submit while the first runs would make the group twice.
    if (state().createCustomerGroupState.isInProgress())
        co_return;
    auto self = selfPtr(this);
    emit(state().copyWith({.createCustomerGroupState = AsyncState<CustomerGroup>::inProgress()}));
    std::exception_ptr failure;
    // The same form sent again carries the same uid: a try that landed is read back, never made twice.
    CustomerGroupCreate create = state().formData.toCustomerGroupCreate();
    // The lookup happens while create has no uid yet, so it rests on the form's input. The uid is
    // also kept in a local, because create is moved into the call and forget() needs it
    // afterwards.
    const QString uid = m_createUids.uidFor(inputOf(create));
    create.customerGroupUid = uid;
    try {
        auto creating = m_backend.createCustomerGroup(std::move(create), customerGroupTenantUid());
        CustomerGroup created = co_await std::move(creating);
        // Dropped only after success. If creating "VIP" fails, the next submit of "VIP" reuses the
        // uid; once it succeeded, a later "VIP" is a new group with a new uid.
        m_createUids.forget(uid);
        emit(state().copyWith({.createCustomerGroupState = AsyncState<CustomerGroup>::complete(std::move(created))}));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The form data stays in the state, so the user can submit the same input again.
    emit(state().copyWith({.createCustomerGroupState = AsyncState<CustomerGroup>::failed(exceptionMessage(failure))}));
}

// ---- Group list

CustomerGroupInfinitePaginationCubit::CustomerGroupInfinitePaginationCubit(CustomerGroupBackend backend)
    : InfinitePaginationSearchCubit([](const CustomerGroup& g) { return g.customerGroupUid; }, NoFilter{},
                                    [](const CustomerGroup& a, const CustomerGroup& b) { return a == b; },
                                    kCustomerGroupSortKey, std::nullopt, QString()),
      m_backend(std::move(backend))
{}

std::shared_ptr<CustomerGroupInfinitePaginationCubit>
CustomerGroupInfinitePaginationCubit::create(CustomerGroupBackend backend)
{
    // No load is started here, unlike the create functions that spawn onInit; requests go out
    // through fetchQuery.
    return std::make_shared<CustomerGroupInfinitePaginationCubit>(std::move(backend));
}

QCoro::Task<CustomerGroupListResponse>
CustomerGroupInfinitePaginationCubit::fetchQuery(int page, std::optional<QString>, HttpRequestAbortContext)
{
    // The cubit must live until the answer is in. That is why the task is awaited below instead of
    // returned: returning it would release this pointer at once.
    auto self = selfPtr(this);
    CustomerGroupListOptions options;
    options.pageNumber = page;
    // Page number and size together pick the slice, so the size has to stay the same from page to
    // page or entries would repeat or go missing.
    options.pageSize = kCustomerGroupListPageSize;
    options.sortBy = state().sortBy;
    // Ascending order applies until a direction is set in the state.
    options.sortDirection = state().sortDirection.value_or(SortDirectionENUM::asc);
    auto reading = m_backend.listCustomerGroups(customerGroupTenantUid(), std::move(options));
    co_return co_await std::move(reading);
}

// ---- Group dialog

CustomerGroupOpenData CustomerGroupOpenData::copyWith(std::optional<CustomerGroup> group,
                                                      std::optional<QList<Customer>> customersInGroup) const
{
    // An empty optional keeps the present value, while an empty list is a value and clears the
    // members. The list of all groups cannot be replaced here and stays as onInit loaded it.
    CustomerGroupOpenData next = *this;
    if (group)
        next.customerGroup = std::move(*group);
    if (customersInGroup)
        next.allCustomersInGroup = std::move(*customersInGroup);
    return next;
}

CustomerGroupOpenState CustomerGroupOpenState::copyWith(Changes c) const
{
    // Starts from a blank state, not from a copy, so each field needs its own line here; one left
    // out would fall back to its default on every emission. Only data is carried over: after a
    // failed rename, starting to add members sets the rename state back to idle.
    CustomerGroupOpenState next;
    next.data = c.data ? std::move(*c.data) : data;
    next.customerGroupNameSaveState = c.customerGroupNameSaveState.value_or(AsyncState<>::idle());
    next.addCustomersState = c.addCustomersState.value_or(AsyncState<>::idle());
    next.removeCustomersState = c.removeCustomersState.value_or(AsyncState<>::idle());
    next.deleteCustomerGroupState = c.deleteCustomerGroupState.value_or(AsyncState<>::idle());
    return next;
}

QList<Customer> CustomerGroupOpenState::allCustomersInGroup() const
{
    // Before the data is loaded this gives an empty list, which looks the same as a group without
    // members.
    return data.data ? data.data->allCustomersInGroup : QList<Customer>{};
}

QStringList CustomerGroupOpenState::allCustomerUidsInGroup() const
{
    QStringList uids;
    for (const Customer& c : allCustomersInGroup())
        uids.append(c.customerUid);
    return uids;
}

bool CustomerGroupOpenState::isCustomerAdded(const QString& customerUid) const
{
    // Answers no until the members are loaded.
    if (!data.data)
        return false;
    for (const Customer& c : data.data->allCustomersInGroup)
        if (c.customerUid == customerUid)
            return true;
    return false;
}

CustomerGroupOpenCubit::CustomerGroupOpenCubit(CustomerGroupBackend backend, QString customerGroupUid)
    : Cubit<CustomerGroupOpenState>(CustomerGroupOpenState{}), m_backend(std::move(backend)),
      m_customerGroupUid(std::move(customerGroupUid))
{}

std::shared_ptr<CustomerGroupOpenCubit> CustomerGroupOpenCubit::create(CustomerGroupBackend backend,
                                                                       QString customerGroupUid)
{
    auto cubit = std::make_shared<CustomerGroupOpenCubit>(std::move(backend), std::move(customerGroupUid));
    spawn(cubit->onInit(), kCustomerGroupCubitsLogName);
    return cubit;
}

// Takes no hold on the cubit itself, and neither do the other fetch helpers. Whoever awaits them
// must keep it alive, as onInit does with self and fetchCustomerGroupOf with its locked pointer.
QCoro::Task<CustomerGroup> CustomerGroupOpenCubit::fetchCustomerGroup()
{
    auto reading = m_backend.getCustomerGroup(m_customerGroupUid, customerGroupTenantUid());
    co_return co_await std::move(reading);
}

QCoro::Task<QList<CustomerGroup>> CustomerGroupOpenCubit::fetchAllCustomerGroups()
{
    auto reading = m_backend.listCustomerGroups(customerGroupTenantUid(), allCustomerGroupsOptions());
    const CustomerGroupListResponse page = co_await std::move(reading);
    co_return page.items;
}

QCoro::Task<QList<Customer>> CustomerGroupOpenCubit::fetchCustomersInGroup()
{
    auto reading = m_backend.listCustomerGroupCustomers(m_customerGroupUid, kCustomerGroupAllPageSize,
                                                        customerGroupTenantUid(), CustomerGroupCustomersOptions{});
    const CustomerListResponse page = co_await std::move(reading);
    co_return page.items;
}

QCoro::Task<void> CustomerGroupOpenCubit::updateCustomerGroupCustomers(QStringList addCustomerUids,
                                                                       QStringList removeCustomerUids)
{
    // Both lists go out in one request; changeMembers fills one of them and leaves the other
    // empty.
    CustomerGroupCustomersUpdate update;
    update.addCustomerUids = std::move(addCustomerUids);
    update.removeCustomerUids = std::move(removeCustomerUids);
    auto writing =
        m_backend.updateCustomerGroupCustomers(std::move(update), m_customerGroupUid, customerGroupTenantUid());
    co_await std::move(writing);
}

QCoro::Task<void> CustomerGroupOpenCubit::onInit()
{
    auto self = selfPtr(this);
    emit(state().copyWith({.data = AsyncData<CustomerGroupOpenData>::inProgress()}));
    std::exception_ptr failure;
    try {
        // The three reads run one after the other into a local object that is published once, when
        // all are in. If any of them throws, the state becomes failed and no partly loaded group
        // is shown.
        CustomerGroupOpenData loaded;
        auto group = fetchCustomerGroup();
        loaded.customerGroup = co_await std::move(group);
        auto groups = fetchAllCustomerGroups();
        loaded.allCustomerGroups = co_await std::move(groups);
        auto members = fetchCustomersInGroup();
        loaded.allCustomersInGroup = co_await std::move(members);
        emit(state().copyWith({.data = AsyncData<CustomerGroupOpenData>::complete(std::move(loaded))}));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    emit(state().copyWith({.data = AsyncData<CustomerGroupOpenData>::failed(exceptionMessage(failure))}));
}

QCoro::Task<void> CustomerGroupOpenCubit::onCustomerGroupNameChanged(QString name)
{
    // Without loaded data there is no group to put the new name into, so the call ends without a
    // request.
    if (!state().data.data)
        co_return;
    auto self = selfPtr(this);
    emit(state().copyWith({.customerGroupNameSaveState = AsyncState<>::inProgress()}));
    // The exception is carried out of the handler because co_await is not allowed inside a catch
    // block, and reading back below has to await.
    std::exception_ptr failure;
    try {
        CustomerGroupUpdate update;
        update.name = std::move(name);
        auto writing = m_backend.updateCustomerGroup(m_customerGroupUid, std::move(update), customerGroupTenantUid());
        // The answer is merged into the state as it is after this await, so members changed while
        // the rename was running are kept.
        CustomerGroup updated = co_await std::move(writing);
        // Published together: the new name and the finished rename.
        const CustomerGroupOpenData next = state().data.data->copyWith(std::move(updated), std::nullopt);
        emit(state().copyWith({.data = AsyncData<CustomerGroupOpenData>::complete(next),
                               .customerGroupNameSaveState = AsyncState<>::complete()}));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The answer was lost: what is shown is the group as the backend holds it.
    const std::optional<CustomerGroup> before =
        state().data.data ? std::optional<CustomerGroup>(state().data.data->customerGroup) : std::nullopt;
    // The read and the later look hold only a weak pointer, so waiting for a late change does not
    // keep the cubit alive.
    const std::weak_ptr<CustomerGroupOpenCubit> weak = self;
    const std::function<QCoro::Task<CustomerGroup>()> read = [weak] { return fetchCustomerGroupOf(weak); };
    auto reading = readBackAfter<CustomerGroup>(failure, read);
    const std::optional<CustomerGroup> held = co_await std::move(reading);
    // With nothing read back, the group on screen stays as it is.
    if (held)
        showCustomerGroup(*held);
    // An unchanged or unreadable group may mean the write is still on its way, so the look goes on
    // until the group differs. Say "VIP" is renamed to "Gold" and the answer is lost: reading
    // "Gold" settles it, while reading "VIP" or nothing starts the look.
    if (isWriteOutcomeUnknown(failure) && before && (!held || *held == *before))
        lookUntilChanged<CustomerGroup>(m_renameLook, *before, read, [weak](CustomerGroup group) {
            // This can run long after the rename ended, so the cubit may be gone or closed by
            // then.
            if (auto c = weak.lock(); c && !c->isClosed())
                c->showCustomerGroup(std::move(group));
        });
    // Must come after showCustomerGroup, whose emission passes only data and would set the failure
    // back to idle. The failure is published even when the new name was read back.
    emit(state().copyWith({.customerGroupNameSaveState = AsyncState<>::failed(exceptionMessage(failure))}));
}

// A separate function with a by-value parameter keeps the weak pointer in the coroutine's own
// frame, so it does not depend on the lambda that made the call.
QCoro::Task<CustomerGroup> CustomerGroupOpenCubit::fetchCustomerGroupOf(std::weak_ptr<CustomerGroupOpenCubit> weak)
{
    auto c = weak.lock();
    // A closed cubit is reported as an exception, because the caller expects a group and there is
    // none to return.
    if (!c || c->isClosed())
        throw std::runtime_error("closed");
    // The local c keeps the cubit alive while the request runs.
    auto reading = c->fetchCustomerGroup();
    co_return co_await std::move(reading);
}

void CustomerGroupOpenCubit::showCustomerGroup(CustomerGroup group)
{
    if (!state().data.data)
        return;
    // Only the group is replaced, members and the list of groups stay. The emission also sets the
    // four request states back to idle.
    const CustomerGroupOpenData next = state().data.data->copyWith(std::move(group), std::nullopt);
    emit(state().copyWith({.data = AsyncData<CustomerGroupOpenData>::complete(next)}));
}

QCoro::Task<void> CustomerGroupOpenCubit::onCustomerGroupDeleted()
{
    // Needs no loaded data, as the uid alone names the group, so a group whose load failed can
    // still be deleted.
    auto self = selfPtr(this);
    emit(state().copyWith({.deleteCustomerGroupState = AsyncState<>::inProgress()}));
    std::exception_ptr failure;
    try {
        auto deleting = m_backend.deleteCustomerGroup(m_customerGroupUid, customerGroupTenantUid());
        co_await std::move(deleting);
        emit(state().copyWith({.deleteCustomerGroupState = AsyncState<>::complete()}));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The answer was lost: a group the backend no longer holds was deleted.
    const std::weak_ptr<CustomerGroupOpenCubit> weak = self;
    // Takes one function that tries to read the group and another that publishes completion if the
    // group turns out to be gone later.
    auto checking = goneAfterLostDelete(
        failure, m_deleteLook,
        [weak]() -> QCoro::Task<void> {
            // The group itself is dropped; what matters is whether the read succeeds or throws.
            // The weak pointer is copied into the call before the first suspension, so the
            // lambda's capture is not needed after that.
            auto reading = fetchCustomerGroupOf(weak);
            co_await std::move(reading);
        },
        [weak] {
            if (auto c = weak.lock(); c && !c->isClosed())
                c->emit(c->state().copyWith({.deleteCustomerGroupState = AsyncState<>::complete()}));
        });
    // True means the group is known to be gone, so the delete counts as complete although its own
    // call threw. Otherwise the failure is shown, and the callback above can still replace it with
    // complete.
    if (co_await std::move(checking)) {
        emit(state().copyWith({.deleteCustomerGroupState = AsyncState<>::complete()}));
        co_return;
    }
    emit(state().copyWith({.deleteCustomerGroupState = AsyncState<>::failed(exceptionMessage(failure))}));
}

// Serves adding and removing alike: it writes the change, reads the members again and publishes
// both results together. Calls made before the data is loaded end without a request.
QCoro::Task<void> CustomerGroupOpenCubit::changeMembers(QStringList customerUids, bool add)
{
    if (!state().data.data)
        co_return;
    auto self = selfPtr(this);
    // Puts the given state into the field for the direction at hand; the other field is left unset
    // and so becomes idle on emission.
    const auto changes = [add](AsyncState<> s) {
        CustomerGroupOpenState::Changes c;
        (add ? c.addCustomersState : c.removeCustomersState) = std::move(s);
        return c;
    };
    emit(state().copyWith(changes(AsyncState<>::inProgress())));
    std::exception_ptr failure;
    try {
        auto writing =
            add ? updateCustomerGroupCustomers(customerUids, {}) : updateCustomerGroupCustomers({}, customerUids);
        co_await std::move(writing);
        // The caller passes only uids but the state holds whole customers, so the list has to come
        // from the backend. It must be read after the write is done, or it would still show the
        // old members.
        auto reading = fetchCustomersInGroup();
        QList<Customer> members = co_await std::move(reading);
        CustomerGroupOpenState::Changes done = changes(AsyncState<>::complete());
        // New members and the finished change go out in one emission, so no listener sees complete
        // with the old list. The group is taken from the present state, which keeps a rename made
        // meanwhile.
        done.data = AsyncData<CustomerGroupOpenData>::complete(state().data.data->copyWith(std::nullopt, members));
        emit(state().copyWith(std::move(done)));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached when the write or the second read throws; the members shown before stay in place.
    emit(state().copyWith(changes(AsyncState<>::failed(exceptionMessage(failure)))));
}

QCoro::Task<void> CustomerGroupOpenCubit::onCustomersAdded(QStringList customerUids)
{
    // Hands over the task of changeMembers directly; the uids are moved into that coroutine, which
    // also holds the cubit.
    return changeMembers(std::move(customerUids), true);
}

QCoro::Task<void> CustomerGroupOpenCubit::onCustomersRemoved(QStringList customerUids)
{
    return changeMembers(std::move(customerUids), false);
}

// ---- Member list

CustomerGroupCustomersInfinitePaginationCubit::CustomerGroupCustomersInfinitePaginationCubit(
    CustomerGroupBackend backend, QString customerGroupUid)
    : InfinitePaginationSearchCubit([](const Customer& c) { return c.customerUid; }, NoFilter{},
                                    [](const Customer& a, const Customer& b) { return a == b; }, std::nullopt,
                                    std::nullopt, QString()),
      m_backend(std::move(backend)), m_customerGroupUid(std::move(customerGroupUid))
{}

std::shared_ptr<CustomerGroupCustomersInfinitePaginationCubit>
CustomerGroupCustomersInfinitePaginationCubit::create(CustomerGroupBackend backend, QString customerGroupUid)
{
    // Starts no load either; the uid given here fixes the group for the life of the cubit.
    return std::make_shared<CustomerGroupCustomersInfinitePaginationCubit>(std::move(backend),
                                                                           std::move(customerGroupUid));
}

QCoro::Task<CustomerListResponse>
CustomerGroupCustomersInfinitePaginationCubit::fetchQuery(int page, std::optional<QString>, HttpRequestAbortContext)
{
    // Held until the page has arrived, as in the group list.
    auto self = selfPtr(this);
    CustomerGroupCustomersOptions options;
    options.pageNumber = page;
    options.sortBy = state().sortBy;
    // The page size is an argument of its own here, while page number and sort key travel in the
    // options.
    auto reading = m_backend.listCustomerGroupCustomers(m_customerGroupUid, kCustomerGroupListPageSize,
                                                        customerGroupTenantUid(), std::move(options));
    co_return co_await std::move(reading);
}

} // namespace tallyra
