/*
 * Builds a set of callables that forward customer, contact, group and accounting requests to four
 * repositories. Each lambda captures a reference to the one repository it needs and hands back the
 * task that repository returns, so results and errors reach whoever awaits the task and are not
 * handled here. No repository is called while the set is being built; that happens only when an
 * entry is invoked.
 */
#include "features/customers/info/customer_info_backend.h"

#include "data/models/accounting/accounting_configs_full_customer_response.h"
#include "data/models/customer/customer.h"
#include "data/models/customer/customer_contact_requests.h"
#include "data/models/customer/customer_loyalty_points.h"
#include "data/models/customer_group/customer_group.h"
#include "data/repository/accounting_repository.h"
#include "data/repository/customer_contact_repository.h"
#include "data/repository/customer_group_repository.h"
#include "data/repository/customer_repository.h"

namespace tallyra {

// Copying the returned backend copies the references inside the lambdas, not the repositories, so
// every copy depends on the same four objects staying alive.
CustomerInfoBackend CustomerInfoBackend::of(const CustomerRepository& customers,
                                            const CustomerContactRepository& contacts,
                                            const CustomerGroupRepository& groups,
                                            const AccountingRepository& accounting)
{
    CustomerInfoBackend b;
    b.getAccountingConfigCustomerFull = [&accounting](QString customer, QString store, QString tenant) {
        return accounting.getAccountingConfigCustomerFull(customer, store, tenant);
    };
    b.getCustomerGroup = [&groups](QString group, QString tenant) { return groups.getCustomerGroup(group, tenant); };
    b.getCustomer = [&customers](QString customer, QString tenant) { return customers.getCustomer(customer, tenant); };
    b.getCustomerLoyaltyPoints = [&customers](QString customer, QString tenant) {
        return customers.getCustomerLoyaltyPoints(customer, tenant);
    };
    b.deleteCustomer = [&customers](QString customer, QString tenant) {
        return customers.deleteCustomer(customer, tenant);
    };
    b.deleteCustomerAddress = [&customers](QString address, QString customer, QString tenant) {
        return customers.deleteCustomerAddress(address, customer, tenant);
    };
    b.removeCustomerContactFromACustomer = [&contacts](QString contact, QString customer, QString tenant) {
        return contacts.removeCustomerContactFromACustomer(contact, customer, tenant);
    };
    b.addCustomerToContactCustomer = [&contacts](QString contact, QString customer, QString tenant) {
        return contacts.addCustomerToContactCustomer(contact, customer, tenant);
    };
    // The update arrives by value and is moved on because the lambda has no further use for it; do
    // not read it after this call. The same holds for the extension data in
    // createCustomerExtension.
    b.updateCustomerGroupCustomers = [&groups](CustomerGroupCustomersUpdate update, QString group, QString tenant) {
        return groups.updateCustomerGroupCustomers(std::move(update), group, tenant);
    };
    b.createCustomerExtension = [&customers](CustomerExtensionCreate create, QString customer, QString tenant) {
        return customers.createCustomerExtension(std::move(create), customer, tenant);
    };
    b.printCustomerMembershipCard = [&customers](QString customer, QString printer, QString tenant) {
        return customers.printCustomerMembershipCard(customer, printer, tenant);
    };
    return b;
}

} // namespace tallyra
