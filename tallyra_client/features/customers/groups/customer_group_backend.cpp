/*
 * Connects the replaceable group calls to a real repository by filling each one with a lambda that
 * forwards its arguments. The lambdas capture the repository by reference, so it must outlive the
 * backend and every copy of it, including those the cubits keep.
 */
#include "features/customers/groups/customer_group_backend.h"

#include "data/models/customer/customer.h"
#include "data/models/customer_group/customer_group.h"

namespace tallyra {

CustomerGroupBackend CustomerGroupBackend::of(const CustomerGroupRepository& groups)
{
    // A call added to the struct needs an assignment here too: a std::function left empty throws
    // std::bad_function_call when it is used.
    CustomerGroupBackend b;
    b.listCustomerGroups = [&groups](QString tenant, CustomerGroupListOptions options) {
        return groups.listCustomerGroups(tenant, options);
    };
    b.getCustomerGroup = [&groups](QString group, QString tenant) { return groups.getCustomerGroup(group, tenant); };
    // The lambda owns its copy of the payload and can move it on; the update calls below do the
    // same.
    b.createCustomerGroup = [&groups](CustomerGroupCreate create, QString tenant) {
        return groups.createCustomerGroup(std::move(create), tenant);
    };
    b.updateCustomerGroup = [&groups](QString group, CustomerGroupUpdate update, QString tenant) {
        return groups.updateCustomerGroup(group, std::move(update), tenant);
    };
    b.deleteCustomerGroup = [&groups](QString group, QString tenant) {
        return groups.deleteCustomerGroup(group, tenant);
    };
    b.listCustomerGroupCustomers = [&groups](QString group, qint64 pageSize, QString tenant,
                                             CustomerGroupCustomersOptions options) {
        return groups.listCustomerGroupCustomers(group, pageSize, tenant, options);
    };
    b.updateCustomerGroupCustomers = [&groups](CustomerGroupCustomersUpdate update, QString group, QString tenant) {
        return groups.updateCustomerGroupCustomers(std::move(update), group, tenant);
    };
    return b;
}

} // namespace tallyra
