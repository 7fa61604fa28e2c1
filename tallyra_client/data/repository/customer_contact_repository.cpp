/*
 * Offers the contact register's operations as awaitable tasks that answer with client models
 * instead of wire types. Plain reads go through callApi and writes through sendWrite, writeApi or
 * guardedWrite under a name; requests that need assembling build their body in a lambda. The two
 * creates branch on whether the caller supplied a uid: with one, createUnderUid gets both the
 * sending and a lookup, and the lookups reuse this class's own search and get methods. The lambdas
 * capture by value, so they don't depend on this object or the arguments staying alive.
 */
#include "data/repository/customer_contact_repository.h"

#include <QStringList>

#include "data/models/customer/customer_contact.h"
#include "data/models/customer/customer_contact_requests.h"
#include "data/repository/repository_frame.h"
#include "data/repository/write_ways.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/CustomerContactAddCustomerRequestSchema.h"
#include "tallyra_api/gen/CustomerContactCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerContactExtensionRequestSchema.h"
#include "tallyra_api/gen/CustomerContactListResponse.h"
#include "tallyra_api/gen/CustomerContactResponseSchema.h"
#include "tallyra_api/gen/CustomerContactSearchRequestSchema.h"
#include "tallyra_api/gen/CustomerContactUpdateRequestSchema.h"
#include "tallyra_api/gen/CustomerContactsCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerContactsListResponse.h"
#include "tallyra_api/gen/CustomerContactsListSchema.h"
#include "tallyra_api/gen/CustomerExtensionRequestSchema.h"
#include "tallyra_api/gen/SortDirectionENUM.h"

namespace tallyra {

QCoro::Task<CustomerContactSearchListResponse>
CustomerContactRepository::searchCustomerContacts(QString tenantUid, CustomerContactSearchOptions options) const
{
    // The captures live in the lambda object, not in the coroutine's frame, so that object must
    // stay alive until its task is done. Capturing m_api rather than this keeps the work
    // independent of the repository.
    return guarded<CustomerContactSearchListResponse>(
        [coreApi = m_api, tenantUid, options]() -> QCoro::Task<CustomerContactSearchListResponse> {
            api::CustomerContactSearchRequestSchema body;
            body.query = options.query;
            body.email = options.email;
            std::optional<api::SortDirectionENUM> direction;
            // Reading an empty optional is undefined behaviour, so the conversion runs when a
            // direction was chosen; otherwise direction stays empty and is passed on that way.
            if (options.sortDirection)
                direction = toTallyraCoreEnum(*options.sortDirection);
            auto call = coreApi->searchCustomerContacts(tenantUid, body, options.pageNumber, options.pageSize,
                                                        options.sortBy, direction);
            const auto wire = co_await std::move(call);
            co_return CustomerContactSearchListResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<CustomerContactListResponse> CustomerContactRepository::listCustomerContacts(QString customerUid,
                                                                                         QString tenantUid) const
{
    // The uids swap places here: the method takes the customer first, the API the tenant. Both are
    // QString, so the compiler won't notice a mix-up.
    return callApi<CustomerContactListResponse>(&api::CoreApi::listContactsForACustomer, tenantUid, customerUid);
}

// Also the lookup behind createCustomerContactAndAddItToACustomer, which is why a change in how it
// fails reaches that create too.
QCoro::Task<CustomerContact> CustomerContactRepository::getCustomerContactOnCustomer(QString customerContactUid,
                                                                                     QString customerUid,
                                                                                     QString tenantUid) const
{
    return callApi<CustomerContact>(&api::CoreApi::getCustomerContactOnCustomer, tenantUid, customerUid,
                                    customerContactUid);
}

QCoro::Task<CustomerContactWithCustomers> CustomerContactRepository::createCustomerContact(CustomerContactCreate create,
                                                                                           QString tenantUid) const
{
    const std::optional<QString> uid = create.customerContactUid;
    // Holds copies of the repository and the request, so it can be run later, or again, after this
    // method has returned.
    auto sending = [self = *this, create, tenantUid] {
        return self.sendWrite<CustomerContactWithCustomers>("createCustomerContact",
                                                            &api::CoreApi::createCustomerContact, create, tenantUid);
    };
    // Without a uid there is nothing to recognise a landed try by, so the request goes out through
    // sendWrite alone, with no lookup.
    if (!uid)
        return sending();
    // A try that landed under the uid is read back: the register has no read by uid, so the contact
    // is searched by its names and picked by the uid.
    CustomerContactSearchOptions search;
    // First name "Ada" and last name "Berg" give "Ada Berg". With the last name alone the join
    // gives " Berg", and trimming removes the leading space; with neither, the query is empty.
    search.query =
        QStringList{create.firstname.value_or(QString()), create.lastname.value_or(QString())}.join(u' ').trimmed();
    return createUnderUid<CustomerContactWithCustomers>(
        sending,
        [self = *this, uid = *uid, search, tenantUid]() -> QCoro::Task<std::optional<CustomerContactWithCustomers>> {
            // Sets the query and leaves the other options at their defaults. An exception from the
            // search leaves this lambda as an exception and is not turned into "none".
            auto searching = self.searchCustomerContacts(tenantUid, search);
            const CustomerContactSearchListResponse found = co_await std::move(searching);
            // Several contacts can share a name, so a hit counts when its uid is the one sent.
            // Names narrow the search; they don't decide.
            for (const CustomerContactWithCustomers& contact : found.items)
                if (contact.customerContactUid == uid)
                    co_return contact;
            co_return std::nullopt;
        });
}

QCoro::Task<CustomerContact>
CustomerContactRepository::createCustomerContactAndAddItToACustomer(CustomerContactOnCustomerCreate create,
                                                                    QString customerUid, QString tenantUid) const
{
    const std::optional<QString> uid = create.customerContactUid;
    auto sending = [self = *this, create, tenantUid, customerUid] {
        return self.sendWrite<CustomerContact>("createCustomerContactAndAddItToACustomer",
                                               &api::CoreApi::createCustomerContactAndAddItToACustomer, create,
                                               tenantUid, customerUid);
    };
    if (!uid)
        return sending();
    // A try that landed under the uid is read back: the contact on the customer.
    return createUnderUid<CustomerContact>(sending, [self = *this, uid = *uid, customerUid, tenantUid] {
        // heldOrNone gets a callable, not a started task, so the read begins when heldOrNone runs
        // it. The inner lambda copies the values again because it may outlive the outer one. The
        // customer's uid is needed as this read finds a contact through its customer.
        return heldOrNone<CustomerContact>([self, uid, customerUid, tenantUid] {
            return self.getCustomerContactOnCustomer(uid, customerUid, tenantUid);
        });
    });
}

QCoro::Task<CustomerContactWithCustomers> CustomerContactRepository::updateCustomerContact(CustomerContactUpdate update,
                                                                                           QString customerContactUid,
                                                                                           QString tenantUid) const
{
    // The client model is handed over as it is, followed by the tenant and then the contact; the
    // order after the body must match the API operation's.
    return sendWrite<CustomerContactWithCustomers>("updateCustomerContact", &api::CoreApi::updateCustomerContact,
                                                   update, tenantUid, customerContactUid);
}

QCoro::Task<void> CustomerContactRepository::deleteCustomerContact(QString customerContactUid, QString tenantUid) const
{
    return writeApi<void>("deleteCustomerContact", &api::CoreApi::deleteCustomerContact, tenantUid, customerContactUid);
}

QCoro::Task<void> CustomerContactRepository::addCustomerToContactCustomer(QString customerContactUid,
                                                                          QString customerUid, QString tenantUid) const
{
    // The write carries the API operation's name, which is plural, not this method's. The body is
    // put together by hand because the operation takes a list of links and the caller has one uid.
    return guardedWrite<void>("addCustomersToContactCustomer",
                              [coreApi = m_api, customerContactUid, customerUid, tenantUid]() -> QCoro::Task<void> {
                                  api::CustomerContactLinkRequestSchema link;
                                  link.customerUid = customerUid;
                                  api::CustomerContactAddCustomerRequestSchema body;
                                  // The list ends up with exactly one link, so one call adds one
                                  // customer.
                                  body.customers.append(link);
                                  auto call =
                                      coreApi->addCustomersToContactCustomer(tenantUid, customerContactUid, body);
                                  // The answer is dropped, but the await must stay: through it a
                                  // failure is thrown inside guardedWrite, and the task doesn't
                                  // finish before the call has.
                                  co_await std::move(call);
                              });
}

QCoro::Task<void> CustomerContactRepository::removeCustomerContactFromACustomer(QString customerContactUid,
                                                                                QString customerUid,
                                                                                QString tenantUid) const
{
    // The API wants tenant, customer, contact: the reverse of this method's parameters.
    return writeApi<void>("removeCustomerContactFromACustomer", &api::CoreApi::removeCustomerContactFromACustomer,
                          tenantUid, customerUid, customerContactUid);
}

QCoro::Task<CustomerContact> CustomerContactRepository::createCustomerContactExtension(
    CustomerContactExtensionCreate create, QString customerContactUid, QString customerUid, QString tenantUid) const
{
    return guardedWrite<CustomerContact>(
        "createCustomerContactExtension",
        [coreApi = m_api, create, customerContactUid, customerUid, tenantUid]() -> QCoro::Task<CustomerContact> {
            // The operation takes the customer's extension body; both hold the store only.
            api::CustomerExtensionRequestSchema body;
            // Converts the whole request and takes just the store from it, since the contact's own
            // wire type is not the one this operation accepts.
            body.storeUid = create.toTallyraCore().storeUid;
            auto call = coreApi->createCustomerContactExtension(tenantUid, customerUid, customerContactUid, body);
            const auto wire = co_await std::move(call);
            co_return CustomerContact::fromTallyraCore(wire);
        });
}

} // namespace tallyra
