#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/customer/customer.h"
#include "data/models/customer_group/customer_group.h"
#include "data/repository/write_ways.h"
#include "features/customers/groups/customer_group_backend.h"
#include "features/filter/filter/base_filter.h"
#include "features/infinite_pagination_search/cubit/infinite_pagination_search_cubit.h"

namespace tallyra {

// The reads of "all" groups and "all" members ask for one page this large.
inline constexpr qint64 kCustomerGroupAllPageSize = 9999;
// The paged group and member lists.
inline constexpr qint64 kCustomerGroupListPageSize = 30;

// The name of a new group, exactly as typed.
struct CustomerGroupCreateFormData {
    QString name;

    CustomerGroupCreateFormData copyWith(QString newName) const { return {std::move(newName)}; }
    CustomerGroupCreate toCustomerGroupCreate() const;
    bool operator==(const CustomerGroupCreateFormData&) const = default;
};

struct CustomerGroupCreateState {
    AsyncData<QList<CustomerGroup>> initState;
    CustomerGroupCreateFormData formData;
    AsyncState<CustomerGroup> createCustomerGroupState;

    // The loaded groups and the form are kept when not given; the create state goes back to idle.
    struct Changes {
        std::optional<AsyncData<QList<CustomerGroup>>> initState{};
        std::optional<CustomerGroupCreateFormData> formData{};
        std::optional<AsyncState<CustomerGroup>> createCustomerGroupState{};
    };
    CustomerGroupCreateState copyWith(Changes changes) const;

    // A name of spaces only counts as given.
    bool canSubmit() const { return !formData.name.isEmpty(); }
    // Trimmed, exact and case-sensitive, against the groups loaded.
    bool hasExistingCustomerGroupWithSameName() const;

    bool operator==(const CustomerGroupCreateState&) const = default;
};

// Loads the tenant's groups for the same-name note and creates one group.
class CustomerGroupCreateCubit final : public Cubit<CustomerGroupCreateState> {
public:
    // Starts onInit at once.
    static std::shared_ptr<CustomerGroupCreateCubit> create(CustomerGroupBackend backend);
    explicit CustomerGroupCreateCubit(CustomerGroupBackend backend);

    QCoro::Task<void> onInit();
    void onNameChanged(const QString& name);
    QCoro::Task<void> onCreateCustomerGroup();

private:
    CustomerGroupBackend m_backend;
    // The uid of a new group, kept while the same form may be sent again.
    KeptUids m_createUids;
};

// All groups of the tenant, 30 a page by name; the search text is not sent.
class CustomerGroupInfinitePaginationCubit final
    : public InfinitePaginationSearchCubit<CustomerGroup, CustomerGroupListResponse, NoFilter> {
public:
    static std::shared_ptr<CustomerGroupInfinitePaginationCubit> create(CustomerGroupBackend backend);
    explicit CustomerGroupInfinitePaginationCubit(CustomerGroupBackend backend);

protected:
    QCoro::Task<CustomerGroupListResponse> fetchQuery(int page, std::optional<QString> query,
                                                      HttpRequestAbortContext abort) override;

private:
    CustomerGroupBackend m_backend;
};

// What the group dialog loaded: the group, the tenant's groups and the group's members (each
// list the first page of up to 9999).
struct CustomerGroupOpenData {
    CustomerGroup customerGroup;
    QList<CustomerGroup> allCustomerGroups;
    QList<Customer> allCustomersInGroup;

    // The tenant's groups always stay as loaded.
    CustomerGroupOpenData copyWith(std::optional<CustomerGroup> group,
                                   std::optional<QList<Customer>> customersInGroup) const;
    bool operator==(const CustomerGroupOpenData&) const = default;
};

struct CustomerGroupOpenState {
    AsyncData<CustomerGroupOpenData> data;
    AsyncState<> customerGroupNameSaveState;
    AsyncState<> addCustomersState;
    AsyncState<> removeCustomersState;
    AsyncState<> deleteCustomerGroupState;

    // The data is kept when not given; every operation state not given goes back to idle.
    struct Changes {
        std::optional<AsyncData<CustomerGroupOpenData>> data{};
        std::optional<AsyncState<>> customerGroupNameSaveState{};
        std::optional<AsyncState<>> addCustomersState{};
        std::optional<AsyncState<>> removeCustomersState{};
        std::optional<AsyncState<>> deleteCustomerGroupState{};
    };
    CustomerGroupOpenState copyWith(Changes changes) const;

    // The members as loaded; none before the data has loaded.
    QList<Customer> allCustomersInGroup() const;
    QStringList allCustomerUidsInGroup() const;
    bool isCustomerAdded(const QString& customerUid) const;

    bool operator==(const CustomerGroupOpenState&) const = default;
};

// One group in the group dialog: renames, deletes it, adds and removes members, each written at once.
class CustomerGroupOpenCubit final : public Cubit<CustomerGroupOpenState> {
public:
    // Starts onInit at once.
    static std::shared_ptr<CustomerGroupOpenCubit> create(CustomerGroupBackend backend, QString customerGroupUid);
    CustomerGroupOpenCubit(CustomerGroupBackend backend, QString customerGroupUid);

    const QString& customerGroupUid() const { return m_customerGroupUid; }

    QCoro::Task<void> onInit();
    QCoro::Task<void> onCustomerGroupNameChanged(QString name);
    QCoro::Task<void> onCustomerGroupDeleted();
    QCoro::Task<void> onCustomersAdded(QStringList customerUids);
    QCoro::Task<void> onCustomersRemoved(QStringList customerUids);

private:
    QCoro::Task<CustomerGroup> fetchCustomerGroup();
    QCoro::Task<QList<CustomerGroup>> fetchAllCustomerGroups();
    QCoro::Task<QList<Customer>> fetchCustomersInGroup();
    QCoro::Task<void> updateCustomerGroupCustomers(QStringList addCustomerUids, QStringList removeCustomerUids);
    QCoro::Task<void> changeMembers(QStringList customerUids, bool add);
    // The group read again, for a look of a rename whose answer was lost.
    static QCoro::Task<CustomerGroup> fetchCustomerGroupOf(std::weak_ptr<CustomerGroupOpenCubit> weak);
    void showCustomerGroup(CustomerGroup group);

    CustomerGroupBackend m_backend;
    QString m_customerGroupUid;
    // A rename whose answer was lost and whose read-back showed no change yet.
    LandingLook m_renameLook;
    // A delete whose answer was lost, while the group is still read.
    LandingLook m_deleteLook;
};

// The members of one group, 30 a page in the backend's order; the search text is not sent.
class CustomerGroupCustomersInfinitePaginationCubit final
    : public InfinitePaginationSearchCubit<Customer, CustomerListResponse, NoFilter> {
public:
    static std::shared_ptr<CustomerGroupCustomersInfinitePaginationCubit> create(CustomerGroupBackend backend,
                                                                                 QString customerGroupUid);
    CustomerGroupCustomersInfinitePaginationCubit(CustomerGroupBackend backend, QString customerGroupUid);

protected:
    QCoro::Task<CustomerListResponse> fetchQuery(int page, std::optional<QString> query,
                                                 HttpRequestAbortContext abort) override;

private:
    CustomerGroupBackend m_backend;
    QString m_customerGroupUid;
};

} // namespace tallyra
