/*
 * Binds the customer address and contact calls of the features to the two repositories. of() fills
 * a CustomerContactsBackend with one lambda per call; each lambda hands its arguments on in the
 * same order and returns the repository's task as it is, so a failure reaches the code that awaits
 * the task. No state is kept here apart from the references the lambdas capture.
 */
#include "features/customers/contacts/customer_contacts_backend.h"

#include "data/models/customer/customer.h"
#include "data/models/customer/customer_address.h"
#include "data/models/customer/customer_address_requests.h"
#include "data/models/customer/customer_contact.h"
#include "data/models/customer/customer_contact_requests.h"
#include "data/repository/customer_repository.h"

namespace tallyra {

CustomerContactsBackend CustomerContactsBackend::of(const CustomerRepository& customers,
                                                    const CustomerContactRepository& contacts)
{
    // The members start empty, and calling an empty std::function throws std::bad_function_call,
    // so a call added to the struct needs its lambda here too.
    CustomerContactsBackend b;
    // The repository is captured by reference: copying the backend copies that reference, so the
    // copies held by dialogs and cubits reach the same repository object.
    b.createCustomerAddress = [&customers](CustomerAddressCreate create, QString customer, QString tenant) {
        return customers.createCustomerAddress(std::move(create), customer, tenant);
    };
    b.updateCustomerAddress = [&customers](CustomerAddressUpdate update, QString address, QString customer,
                                           QString tenant) {
        return customers.updateCustomerAddress(std::move(update), address, customer, tenant);
    };
    // getCustomer and the two address calls go to the customer repository, the rest to the contact
    // repository.
    b.getCustomer = [&customers](QString customer, QString tenant) { return customers.getCustomer(customer, tenant); };
    b.searchCustomerContacts = [&contacts](QString tenant, CustomerContactSearchOptions options) {
        return contacts.searchCustomerContacts(tenant, std::move(options));
    };
    b.listCustomerContacts = [&contacts](QString customer, QString tenant) {
        return contacts.listCustomerContacts(customer, tenant);
    };
    // Contact comes before customer, and both are plain QStrings: swapped arguments would still
    // compile and ask for the wrong record.
    b.getCustomerContactOnCustomer = [&contacts](QString contact, QString customer, QString tenant) {
        return contacts.getCustomerContactOnCustomer(contact, customer, tenant);
    };
    b.createCustomerContact = [&contacts](CustomerContactCreate create, QString tenant) {
        return contacts.createCustomerContact(std::move(create), tenant);
    };
    b.createCustomerContactAndAddItToACustomer = [&contacts](CustomerContactOnCustomerCreate create, QString customer,
                                                             QString tenant) {
        return contacts.createCustomerContactAndAddItToACustomer(std::move(create), customer, tenant);
    };
    b.updateCustomerContact = [&contacts](CustomerContactUpdate update, QString contact, QString tenant) {
        return contacts.updateCustomerContact(std::move(update), contact, tenant);
    };
    b.deleteCustomerContact = [&contacts](QString contact, QString tenant) {
        return contacts.deleteCustomerContact(contact, tenant);
    };
    b.addCustomerToContactCustomer = [&contacts](QString contact, QString customer, QString tenant) {
        return contacts.addCustomerToContactCustomer(contact, customer, tenant);
    };
    b.createCustomerContactExtension = [&contacts](CustomerContactExtensionCreate create, QString contact,
                                                   QString customer, QString tenant) {
        return contacts.createCustomerContactExtension(std::move(create), contact, customer, tenant);
    };
    return b;
}

} // namespace tallyra
