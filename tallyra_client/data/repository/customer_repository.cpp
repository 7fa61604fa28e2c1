/*
 * Offers customers, their addresses, loyalty points, registry lookups and card printing as
 * awaitable tasks over the core API. Most methods pass a CoreApi member function and its arguments
 * to a shared helper; searchCustomers instead builds its body and converts the answer inside
 * guarded. Creates with a caller's uid go through createUnderUid: a customer is looked up directly
 * by getCustomer, while an address is picked out of its customer by addressOf. Both searches share
 * wireSortDirection for the optional sort order.
 */
#include "data/repository/customer_repository.h"

#include "data/models/customer/customer.h"
#include "data/models/customer/customer_address_requests.h"
#include "data/models/customer/customer_contact_requests.h"
#include "data/models/customer/customer_external.h"
#include "data/models/customer/customer_loyalty_points.h"
#include "data/models/customer/customer_requests.h"
#include "data/models/enum_list_to_tallyra_core.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/CompanyRegistryLookupSchema.h"
#include "tallyra_api/gen/CustomerAddressCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerAddressResponseSchema.h"
#include "tallyra_api/gen/CustomerAddressUpdateRequestSchema.h"
#include "tallyra_api/gen/CustomerCreateSchema.h"
#include "tallyra_api/gen/CustomerExtensionRequestSchema.h"
#include "tallyra_api/gen/CustomerExternalListResponse.h"
#include "tallyra_api/gen/CustomerListResponse.h"
#include "tallyra_api/gen/CustomerLoyaltyPointResponseSchema.h"
#include "tallyra_api/gen/CustomerSearchSchema.h"
#include "tallyra_api/gen/CustomerUpdateSchema.h"
#include "tallyra_api/gen/SortDirectionENUM.h"

namespace tallyra {

namespace {

// Empty in, empty out, so "no direction chosen" survives the conversion. A plain enum value also
// fits, since it converts to a filled optional; searchCustomersExternal relies on that.
std::optional<api::SortDirectionENUM> wireSortDirection(const std::optional<SortDirectionENUM>& direction)
{
    if (!direction)
        return std::nullopt;
    return toTallyraCoreEnum(*direction);
}

// The customer's saved address of the uid, none when it holds no such address.
QCoro::Task<std::optional<CustomerAddress>> addressOf(QCoro::Task<Customer> reading, QString customerAddressUid)
{
    // The task was taken by value, so it lives in this coroutine's frame and outlasts the caller's
    // expression. If the read fails, its exception passes through and is not reported as a missing
    // address.
    const Customer customer = co_await std::move(reading);
    // With addresses "a1" and "a2", asking for "a2" gives the second and asking for "a3" falls
    // through to none.
    for (const CustomerAddress& a : customer.addresses)
        if (a.customerAddressUid == customerAddressUid)
            co_return a;
    co_return std::nullopt;
}

} // namespace

QCoro::Task<CustomerListResponse> CustomerRepository::searchCustomers(bool exactMatch, QString query, QString tenantUid,
                                                                      CustomerSearchOptions options) const
{
    // The lambda works on copies alone, and must itself be kept until the task ends, because a
    // coroutine lambda reads its captures from the lambda object.
    return guarded<CustomerListResponse>(
        [coreApi = m_api, exactMatch, query, tenantUid, options]() -> QCoro::Task<CustomerListResponse> {
            api::CustomerSearchSchema body;
            body.exactMatch = exactMatch;
            body.query = query;
            body.mobile = options.mobile;
            body.email = options.email;
            body.customerParentUid = options.customerParentUid;
            // Both lists are optional lists of client enums and go through the same helper, which
            // gives the wire form the body expects.
            body.scope = enumListToTallyraCore(options.scope);
            body.customerTypes = enumListToTallyraCore(options.customerTypes);
            // Filters belong to the body, paging and sorting to the call's own arguments.
            auto call = coreApi->searchCustomers(tenantUid, body, options.pageNumber, options.pageSize, options.sortBy,
                                                 wireSortDirection(options.sortDirection));
            const auto wire = co_await std::move(call);
            co_return CustomerListResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<CustomerExternalListResponse> CustomerRepository::searchCustomersExternal(bool exactMatch,
                                                                                      qint64 pageNumber, QString query,
                                                                                      std::optional<QString> sortBy,
                                                                                      SortDirectionENUM sortDirection,
                                                                                      QString tenantUid) const
{
    // The wire body can be built here because callApi takes ready arguments; no lambda is needed.
    // It holds the text and the match mode, as this search offers no further filters.
    api::CustomerSearchSchema body;
    body.exactMatch = exactMatch;
    body.query = query;
    // Arguments are passed through a member pointer, which knows no default arguments, so the
    // empty abort context has to be written out. There is no page size among them, so the caller
    // can't choose one.
    return callApi<CustomerExternalListResponse>(&api::CoreApi::searchCustomersExternal, tenantUid, body, pageNumber,
                                                 sortBy, wireSortDirection(sortDirection),
                                                 api::HttpRequestAbortContext{});
}

QCoro::Task<Customer> CustomerRepository::getCustomer(QString customerUid, QString tenantUid) const
{
    return callApi<Customer>(&api::CoreApi::getCustomer, tenantUid, customerUid);
}

QCoro::Task<Customer> CustomerRepository::createCustomer(CustomerCreate create, QString tenantUid) const
{
    const std::optional<QString> uid = create.customerUid;
    // Must hold copies, not references: the create may still be running when this method's
    // arguments are gone.
    auto sending = [self = *this, create, tenantUid] {
        return self.sendWrite<Customer>("createCustomer", &api::CoreApi::createCustomer, create, tenantUid);
    };
    // A landed try can be recognised by its uid alone; without one the request is sent with no
    // lookup behind it.
    if (!uid)
        return sending();
    // A try that landed under the uid is read back.
    return createUnderUid<Customer>(sending, [self = *this, uid = *uid, tenantUid] {
        // The read is wrapped in a callable, so getCustomer starts when heldOrNone runs it.
        return heldOrNone<Customer>([self, uid, tenantUid] { return self.getCustomer(uid, tenantUid); });
    });
}

QCoro::Task<Customer> CustomerRepository::updateCustomer(CustomerUpdate update, QString customerUid,
                                                         QString tenantUid) const
{
    return sendWrite<Customer>("updateCustomer", &api::CoreApi::updateCustomer, update, tenantUid, customerUid);
}

QCoro::Task<void> CustomerRepository::deleteCustomer(QString customerUid, QString tenantUid) const
{
    return writeApi<void>("deleteCustomer", &api::CoreApi::deleteCustomer, tenantUid, customerUid);
}

QCoro::Task<CustomerListResponse> CustomerRepository::companyRegistryLookup(CompanyRegistryLookup lookup,
                                                                            QString tenantUid) const
{
    // Carries a request body but goes through sendApi, which gets no write name: this is a lookup,
    // not a named write like those sent by sendWrite.
    return sendApi<CustomerListResponse>(&api::CoreApi::companyRegistryLookup, lookup, tenantUid);
}

QCoro::Task<CustomerLoyaltyPoints> CustomerRepository::getCustomerLoyaltyPoints(QString customerUid,
                                                                                QString tenantUid) const
{
    return callApi<CustomerLoyaltyPoints>(&api::CoreApi::getCustomerLoyaltyPoints, tenantUid, customerUid);
}

QCoro::Task<CustomerAddress> CustomerRepository::createCustomerAddress(CustomerAddressCreate create,
                                                                       QString customerUid, QString tenantUid) const
{
    const std::optional<QString> uid = create.customerAddressUid;
    auto sending = [self = *this, create, customerUid, tenantUid] {
        return self.sendWrite<CustomerAddress>("createCustomerAddress", &api::CoreApi::createCustomerAddress, create,
                                               tenantUid, customerUid);
    };
    // An address without a uid could not be told from the customer's other addresses afterwards,
    // so it takes the plain path.
    if (!uid)
        return sending();
    // A try that landed under the uid is read back from the customer's addresses.
    return createUnderUid<CustomerAddress>(sending, [self = *this, uid = *uid, customerUid, tenantUid] {
        // Every run of this lookup reads the customer anew, so it sees the addresses as they are
        // then. heldOrNone isn't used: a missing address already comes back as none from
        // addressOf, whereas a failed customer read stays an exception.
        return addressOf(self.getCustomer(customerUid, tenantUid), uid);
    });
}

QCoro::Task<CustomerAddress> CustomerRepository::updateCustomerAddress(CustomerAddressUpdate update,
                                                                       QString customerAddressUid, QString customerUid,
                                                                       QString tenantUid) const
{
    // After the body come tenant, customer, address, the reverse of the uids in this method's
    // signature. All three are QString, so a swap would still compile.
    return sendWrite<CustomerAddress>("updateCustomerAddress", &api::CoreApi::updateCustomerAddress, update, tenantUid,
                                      customerUid, customerAddressUid);
}

QCoro::Task<void> CustomerRepository::deleteCustomerAddress(QString customerAddressUid, QString customerUid,
                                                            QString tenantUid) const
{
    return writeApi<void>("deleteCustomerAddress", &api::CoreApi::deleteCustomerAddress, tenantUid, customerUid,
                          customerAddressUid);
}

QCoro::Task<Customer> CustomerRepository::createCustomerExtension(CustomerExtensionCreate create, QString customerUid,
                                                                  QString tenantUid) const
{
    // The request model is sent as it is, and the answer is converted to a whole Customer, not to
    // the extension alone.
    return sendWrite<Customer>("createCustomerExtension", &api::CoreApi::createCustomerExtension, create, tenantUid,
                               customerUid);
}

QCoro::Task<void> CustomerRepository::printCustomerMembershipCard(QString customerUid, QString printerUid,
                                                                  QString tenantUid) const
{
    // Stores nothing for the caller to read, yet it goes out as a named write because it has an
    // effect outside the client.
    return writeApi<void>("printCustomerMembershipCard", &api::CoreApi::printCustomerMembershipCard, tenantUid,
                          customerUid, printerUid);
}

} // namespace tallyra
