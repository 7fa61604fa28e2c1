/*
 * Reads contact persons in two shapes, one with its own extensions and one with the customers it
 * is linked to, along with a list page for each. Extensions of the second shape sit on the links,
 * so they can differ from customer to customer.
 */
#include "data/models/customer/customer_contact.h"

#include <algorithm>

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/CustomerContactListResponse.h"
#include "tallyra_api/gen/CustomerContactsListResponse.h"

namespace tallyra {

CustomerContact CustomerContact::fromTallyraCore(const api::CustomerContactResponseSchema& wire)
{
    CustomerContact model;
    TALLYRA_FIELDS_FROM_WIRE(firstname, lastname, email, mobile, address, postalCode, city, createdAt, lastModifiedAt,
                             customerContactUid, displayName, extensions);
    return model;
}

bool CustomerContact::hasExtension() const
{
    // Looks for the two-invoice code specifically, so a contact whose extensions all have other
    // codes gives false, as does an empty list.
    return std::any_of(extensions.begin(), extensions.end(), [](const CustomerContactExtension& e) {
        return e.extensionCode == CustomerExtensionCodeENUM::twoInvoice;
    });
}

// Written out because a defaulted comparison would include displayName. A new member has to be
// added here by hand, or contacts differing in it still compare equal.
bool CustomerContact::operator==(const CustomerContact& other) const
{
    return firstname == other.firstname && lastname == other.lastname && email == other.email && mobile == other.mobile
        && address == other.address && postalCode == other.postalCode && city == other.city
        && createdAt == other.createdAt && lastModifiedAt == other.lastModifiedAt
        && customerContactUid == other.customerContactUid && extensions == other.extensions;
}

// Must not use a field that the comparison ignores. With displayName included, contacts named "K.
// Berg" and "Kari Berg" but otherwise alike would be equal with different hashes, and a QSet could
// hold both.
std::size_t CustomerContact::hash() const
{
    return model_hash::fields("CustomerContact", firstname, lastname, email, mobile, address, postalCode, city,
                              createdAt, lastModifiedAt, customerContactUid, extensions);
}

CustomerContactCustomerLink
CustomerContactCustomerLink::fromTallyraCore(const api::CustomerContactCustomersSchema& wire)
{
    return {wire.customerUid, wire.displayName, listFromTallyraCore<CustomerContactExtension>(wire.extensions)};
}

std::size_t CustomerContactCustomerLink::hash() const
{
    return model_hash::fields("CustomerContactCustomerLink", customerUid, displayName, extensions);
}

TALLYRA_MODEL_FROM_WIRE(CustomerContactWithCustomers, api::CustomerContactsWithCustomersResponseSchema, firstname,
                        lastname, email, mobile, address, postalCode, city, createdAt, lastModifiedAt,
                        customerContactUid, displayName, customers)

bool CustomerContactWithCustomers::isLinkedToCustomer(const std::optional<QString>& customerUid) const
{
    // Has to come before the lambda dereferences the optional. A uid that is present but empty is
    // not stopped here and is compared like other text.
    if (!customerUid)
        return false;
    return std::any_of(customers.begin(), customers.end(),
                       [&](const CustomerContactCustomerLink& link) { return link.customerUid == *customerUid; });
}

CustomerContactListResponse CustomerContactListResponse::fromTallyraCore(const api::CustomerContactListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &CustomerContact::fromTallyraCore)};
}

CustomerContactSearchListResponse
CustomerContactSearchListResponse::fromTallyraCore(const api::CustomerContactsListResponse& wire)
{
    CustomerContactSearchListResponse page;
    page.items = listFromTallyraCore<CustomerContactWithCustomers>(wire.items);
    // Paging is dereferenced only when present, so a missing one still yields a page with its
    // items, whereas a currency page throws in that case.
    page.paging = wire.paging ? AppPaging::fromTallyraCore(*wire.paging) : AppPaging::empty();
    return page;
}

} // namespace tallyra
