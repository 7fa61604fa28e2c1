#include "data/models/customer/customer.h"

#include <algorithm>

#include "data/models/customer/customer_external.h"
#include "data/models/list_from_tallyra_core.h"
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

CustomerAccountManager CustomerAccountManager::fromTallyraCore(const api::AccountManagerResponseSchema& wire)
{
    return {wire.tenantUserUid, wire.displayName, wire.userCode};
}

std::size_t CustomerAccountManager::hash() const
{
    return model_hash::fields("CustomerAccountManager", tenantUserUid, displayName, userCode);
}

CustomerCredit CustomerCredit::fromTallyraCore(const api::CustomerCreditResponseSchema& wire)
{
    return {wire.limit, wire.balance};
}

std::size_t CustomerCredit::hash() const { return model_hash::fields("CustomerCredit", limit, balance); }

CustomerConsentStatus CustomerConsentStatus::fromTallyraCore(const api::CustomerConsentStatusSchema& wire)
{
    return {wire.consentUid, wire.name, wire.status, wire.source, wire.createdAt};
}

std::size_t CustomerConsentStatus::hash() const
{
    return model_hash::fields("CustomerConsentStatus", consentUid, name, status, source, createdAt);
}

Customer Customer::fromTallyraCore(const api::CustomerResponseSchema& wire)
{
    Customer c;
    c.address = wire.address;
    c.city = wire.city;
    c.companyName = wire.companyName;
    c.countryCode = wire.countryCode;
    c.createdAt = wire.createdAt;
    c.customerUid = wire.customerUid;
    c.customerNumber = wire.customerNumber;
    c.customerType = toClientEnum(wire.customerType);
    c.email = wire.email;
    c.externalId = wire.externalId;
    c.firstname = wire.firstname;
    c.lastModifiedAt = wire.lastModifiedAt;
    c.lastname = wire.lastname;
    c.mobile = wire.mobile;
    c.postalCode = wire.postalCode;
    c.pricelistUid = wire.pricelistUid;
    c.vatNumber = wire.vatNumber;
    c.origin = wire.origin;
    c.displayName = wire.displayName;
    c.credit = CustomerCredit::fromTallyraCore(wire.credit);
    c.paymentTerms = wire.paymentTerms;
    c.internalNote = wire.internalNote;
    c.accountManager = CustomerAccountManager::fromTallyraCore(wire.accountManager);
    c.ehf = CustomerEHF::fromTallyraCore(wire.ehf);
    c.addresses = listFromTallyraCore<CustomerAddress>(wire.addresses);
    c.contacts = listFromTallyraCore<CustomerContact>(wire.contacts);
    c.extensions = listFromTallyraCore<CustomerExtension>(wire.extensions);
    c.customerGroupUids = wire.customerGroupUids;
    c.consents = listFromTallyraCore<CustomerConsentStatus>(wire.consents);
    c.loyaltyId = wire.loyaltyId;
    c.customerParentUid = wire.customerParentUid;
    c.preferredLanguage = wire.preferredLanguage;
    if (wire.representedStore)
        c.representedStore = CustomerStore::fromTallyraCore(*wire.representedStore);
    return c;
}

Customer Customer::fromCustomerExternal(const CustomerExternal& external)
{
    Customer c;
    c.address = external.address;
    c.city = external.city;
    c.companyName = external.companyName;
    c.countryCode = external.countryCode;
    c.createdAt = external.createdAt;
    c.customerUid = external.customerUid;
    c.customerType = external.customerType;
    c.email = external.email;
    c.externalId = external.externalId;
    c.firstname = external.firstname;
    c.lastModifiedAt = external.lastModifiedAt;
    c.lastname = external.lastname;
    c.mobile = external.mobile;
    c.postalCode = external.postalCode;
    c.pricelistUid = external.pricelistUid;
    c.vatNumber = external.vatNumber;
    c.origin = external.origin;
    c.displayName = external.displayName();
    // The rest keeps its empty defaults: no credit, terms, manager, EHF, lists or store.
    return c;
}

bool Customer::isExternal() const { return customerUid.trimmed().isEmpty() && !origin.trimmed().isEmpty(); }

QString Customer::displayAddress() const { return formatAddress(address, city, postalCode); }

bool Customer::hasTwoInvoiceExtension() const
{
    return std::any_of(extensions.begin(), extensions.end(), [](const CustomerExtension& e) {
        return e.extensionCode == CustomerExtensionCodeENUM::twoInvoice;
    });
}

namespace {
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

std::size_t Customer::hash() const
{
    return model_hash::fields("Customer", address, city, companyName, countryCode, createdAt, customerUid,
                              customerNumber, customerType, email, externalId, firstname, lastModifiedAt, lastname,
                              mobile, postalCode, pricelistUid, vatNumber, origin, displayName, credit, paymentTerms,
                              internalNote, accountManager, ehf, addresses, contacts, extensions, customerGroupUids,
                              consents, loyaltyId, customerParentUid, preferredLanguage, representedStore);
}

CustomerListResponse CustomerListResponse::fromTallyraCore(const api::CustomerListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Customer::fromTallyraCore)};
}

OrderAddressCreate Customer::toOrderAddressCreate() const { return OrderAddressCreate::fromCustomer(*this); }

} // namespace tallyra
