/*
 * Builds customers from two sources, the tenant's own customer answer and a hit of an external
 * register, and answers questions about the result. Both paths share one list of external fields,
 * and the register path leaves the remaining members at their defaults. The queries derive their
 * answers from the stored fields on each call and cache nothing.
 */
#include "data/models/customer/customer.h"

#include <algorithm>

#include "data/models/customer/customer_external.h"
#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "data/models/order/order_requests.h"
#include "l10n/l10n.h"
#include "tallyra_api/gen/CustomerListResponse.h"

namespace tallyra {

CustomerStore CustomerStore::fromTallyraCore(const api::CustomerStoreResponseSchema& wire)
{
    return {wire.name, wire.storeUid};
}

std::size_t CustomerStore::hash() const { return model_hash::fields("CustomerStore", name, storeUid); }

TALLYRA_MODEL_FROM_WIRE(CustomerAccountManager, api::AccountManagerResponseSchema, tenantUserUid, displayName, userCode)

CustomerCredit CustomerCredit::fromTallyraCore(const api::CustomerCreditResponseSchema& wire)
{
    // Positional: both members are qint64, so swapping them here or in the struct would still
    // compile and exchange limit and balance.
    return {wire.limit, wire.balance};
}

std::size_t CustomerCredit::hash() const { return model_hash::fields("CustomerCredit", limit, balance); }

TALLYRA_MODEL_FROM_WIRE(CustomerConsentStatus, api::CustomerConsentStatusSchema, consentUid, name, status, source,
                        createdAt)

TALLYRA_MODEL_FROM_WIRE(Customer, api::CustomerResponseSchema, TALLYRA_CUSTOMER_EXTERNAL_FIELD_NAMES, customerNumber,
                        displayName, credit, paymentTerms, internalNote, accountManager, ehf, addresses, contacts,
                        extensions, customerGroupUids, consents, loyaltyId, customerParentUid, preferredLanguage,
                        representedStore)

Customer Customer::fromCustomerExternal(const CustomerExternal& wire)
{
    Customer model;
    // The macro works on the local names model and wire, which is why the parameter is called wire
    // here.
    TALLYRA_FIELDS_FROM_WIRE(TALLYRA_CUSTOMER_EXTERNAL_FIELD_NAMES);
    // Set apart from the shared fields because the register value computes its display name
    // through a method, while Customer stores it.
    model.displayName = wire.displayName();
    // The rest keeps its empty defaults: no credit, terms, manager, EHF, lists or store.
    return model;
}

// Blank text counts as missing on both sides: a uid of two spaces with a filled origin is
// external, but a customer with neither uid nor origin is not.
bool Customer::isExternal() const { return customerUid.trimmed().isEmpty() && !origin.trimmed().isEmpty(); }

QString Customer::displayAddress() const { return formatAddress(address, city, postalCode); }

bool Customer::hasTwoInvoiceExtension() const
{
    // An empty extension list gives false.
    return std::any_of(extensions.begin(), extensions.end(), [](const CustomerExtension& e) {
        return e.extensionCode == CustomerExtensionCodeENUM::twoInvoice;
    });
}

namespace {
// Returns copies, so changing the result leaves the customer's own addresses as they were.
QList<CustomerAddress> customerAddressesOfType(const QList<CustomerAddress>& all, CustomerAddressTypeENUM type)
{
    QList<CustomerAddress> out;
    for (const auto& a : all) {
        if (a.type == type)
            out.append(a);
    }
    return out;
}
} // namespace

QList<CustomerAddress> Customer::deliveryAddresses() const
{
    return customerAddressesOfType(addresses, CustomerAddressTypeENUM::deliveryAddress);
}

QList<CustomerAddress> Customer::invoiceAddresses() const
{
    return customerAddressesOfType(addresses, CustomerAddressTypeENUM::invoiceAddress);
}

CustomerListResponse CustomerListResponse::fromTallyraCore(const api::CustomerListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Customer::fromTallyraCore)};
}

OrderAddressCreate Customer::toOrderAddressCreate() const { return OrderAddressCreate::fromCustomer(*this); }

} // namespace tallyra
