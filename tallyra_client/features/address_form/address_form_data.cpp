#include "features/address_form/address_form_data.h"

#include "core/enums/customer_enums.h"
#include "data/models/customer/customer.h"
#include "data/models/customer/customer_address.h"
#include "data/models/customer/customer_address_requests.h"
#include "data/models/order/invoice_address.h"
#include "data/models/order/order_address.h"
#include "data/models/order/order_requests.h"
#include "data/models/order_delivery/order_delivery.h"
#include "features/address_form/form_texts.h"

namespace tallyra {

namespace {

using form_texts::isBlank;
using form_texts::orEmpty;
using form_texts::same;
using form_texts::takeIfGiven;

// The ten fields every order and delivery address has.
template <class Source>
AddressFormData addressOfTenFields(AddressType type, const Source& s)
{
    AddressFormData f;
    f.type = type;
    f.address = s.address;
    f.city = s.city;
    f.companyName = s.companyName;
    f.countryCode = s.countryCode;
    f.email = s.email;
    f.mobile = s.mobile;
    f.firstname = s.firstname;
    f.lastname = s.lastname;
    f.postalCode = s.postalCode;
    f.displayName = s.displayName;
    return f;
}

} // namespace

AddressFormData AddressFormData::empty()
{
    AddressFormData f;
    f.type = AddressType::order;
    f.address = f.city = f.companyName = f.countryCode = f.email = f.mobile = f.firstname = f.lastname = f.postalCode =
        f.displayName = QString();
    return f;
}

AddressFormData AddressFormData::fromCustomer(const Customer& customer)
{
    AddressFormData f = addressOfTenFields(AddressType::customer, customer);
    f.vatNumber = customer.vatNumber;
    return f;
}

AddressFormData AddressFormData::fromCustomerAddress(const CustomerAddress& address, AddressType type)
{
    AddressFormData f;
    f.type = type;
    f.address = address.address;
    f.city = address.city;
    f.companyName = address.companyName;
    f.countryCode = address.countryCode;
    f.email = address.email;
    f.mobile = address.phone;
    f.firstname = address.firstname;
    f.lastname = address.lastname;
    f.postalCode = address.postalCode;
    f.displayName = address.displayName;
    return f;
}

AddressFormData AddressFormData::fromDeliveryAddress(const OrderDeliveryAddress& address)
{
    return addressOfTenFields(AddressType::delivery, address);
}

AddressFormData AddressFormData::fromInvoiceAddress(const InvoiceAddress& address)
{
    AddressFormData f = addressOfTenFields(AddressType::order, address);
    f.vatNumber = QString();
    return f;
}

AddressFormData AddressFormData::fromOrderAddress(const OrderAddress& address)
{
    AddressFormData f = addressOfTenFields(AddressType::order, address);
    f.vatNumber = address.vatNumber;
    return f;
}

OrderDeliveryAddress AddressFormData::toDeliveryAddress() const
{
    OrderDeliveryAddress a;
    a.address = orEmpty(address);
    a.city = orEmpty(city);
    a.companyName = orEmpty(companyName);
    a.countryCode = orEmpty(countryCode);
    a.email = orEmpty(email);
    a.mobile = orEmpty(mobile);
    a.firstname = orEmpty(firstname);
    a.lastname = orEmpty(lastname);
    a.postalCode = orEmpty(postalCode);
    a.displayName = orEmpty(displayName);
    return a;
}

OrderAddressCreate AddressFormData::toOrderAddressCreate() const
{
    // The order's request keeps none only for e-mail and VAT number; its other texts are never
    // absent, so none there is the empty text.
    OrderAddressCreate a;
    a.address = orEmpty(address);
    a.city = orEmpty(city);
    a.companyName = orEmpty(companyName);
    a.countryCode = orEmpty(countryCode);
    a.email = email;
    a.firstname = orEmpty(firstname);
    a.lastname = orEmpty(lastname);
    a.mobile = orEmpty(mobile);
    a.postalCode = orEmpty(postalCode);
    a.vatNumber = vatNumber;
    return a;
}

CustomerAddressCreate AddressFormData::toCustomerAddressCreate(CustomerAddressTypeENUM addressType) const
{
    CustomerAddressCreate a;
    a.address = address;
    a.city = city;
    a.companyName = companyName;
    a.firstname = firstname;
    a.lastname = lastname;
    a.countryCode = countryCode;
    a.email = email;
    a.phone = mobile;
    a.postalCode = postalCode;
    a.type = addressType;
    return a;
}

CustomerAddressUpdate AddressFormData::toCustomerAddressUpdate() const
{
    CustomerAddressUpdate a;
    a.address = address;
    a.city = city;
    a.companyName = companyName;
    a.countryCode = countryCode;
    a.firstname = firstname;
    a.lastname = lastname;
    a.email = email;
    a.phone = mobile;
    a.postalCode = postalCode;
    return a;
}

AddressFormData AddressFormData::copyWith(const Changes& c) const
{
    AddressFormData f = *this;
    takeIfGiven(f.address, c.address);
    takeIfGiven(f.city, c.city);
    takeIfGiven(f.companyName, c.companyName);
    takeIfGiven(f.countryCode, c.countryCode);
    takeIfGiven(f.email, c.email);
    takeIfGiven(f.firstname, c.firstname);
    takeIfGiven(f.lastname, c.lastname);
    takeIfGiven(f.mobile, c.mobile);
    takeIfGiven(f.postalCode, c.postalCode);
    takeIfGiven(f.vatNumber, c.vatNumber);
    f.displayName.reset();
    return f;
}

bool AddressFormData::isNameEmpty() const { return isBlank(companyName) && isBlank(firstname) && isBlank(lastname); }

bool AddressFormData::hasCompanyName() const { return !isBlank(companyName); }

bool AddressFormData::hasVatNumberField() const { return type == AddressType::customer || type == AddressType::order; }

QList<AddressField> AddressFormData::requiredFields() const
{
    if (type == AddressType::delivery)
        return {AddressField::address, AddressField::postalCode, AddressField::city, AddressField::countryCode};
    return {AddressField::countryCode};
}

bool AddressFormData::isFieldRequired(AddressField field) const { return requiredFields().contains(field); }

bool AddressFormData::isEmpty() const
{
    return isNameEmpty() && isBlank(address) && isBlank(city) && isBlank(vatNumber) && isBlank(countryCode)
        && isBlank(email) && isBlank(mobile) && isBlank(postalCode);
}

QString AddressFormData::personName() const
{
    QStringList parts;
    if (!isBlank(firstname))
        parts << *firstname;
    if (!isBlank(lastname))
        parts << *lastname;
    const QString joined = parts.join(u' ');
    if (!joined.isEmpty())
        return joined;
    return orEmpty(displayName);
}

bool AddressFormData::isEqualTo(const AddressFormData& o) const
{
    return same(address, o.address) && same(city, o.city) && same(companyName, o.companyName)
        && same(vatNumber, o.vatNumber) && same(countryCode, o.countryCode) && same(email, o.email)
        && same(mobile, o.mobile) && same(firstname, o.firstname) && same(lastname, o.lastname)
        && same(postalCode, o.postalCode);
}

} // namespace tallyra
