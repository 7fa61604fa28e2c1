/*
 * Brings customer, order, invoice and delivery addresses into one form shape and turns that shape
 * back into the requests and records that are sent. The from functions fill the fields and set the
 * type, which then decides the required fields and whether a VAT number is shown. On the way out,
 * each target decides whether an absent text stays absent or becomes empty. No function here
 * changes the object it is called on.
 */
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

using form_texts::asGiven;
using form_texts::isBlank;
using form_texts::orEmpty;
using form_texts::same;

// The ten fields every order and delivery address has.
template <class Source>
AddressFormData addressOfTenFields(AddressType type, const Source& s)
{
    // Fields are matched by name, so a source must have all ten under these names. The VAT number
    // is left to the caller, as not every source has one.
    AddressFormData f;
    f.type = type;
    TALLYRA_FORM_FIELDS(f, s, asGiven, address, city, companyName, countryCode, email, mobile, firstname, lastname,
                        postalCode, displayName);
    return f;
}

} // namespace

AddressFormData AddressFormData::empty()
{
    // The ten texts are present but empty rather than absent; the VAT number is not set here.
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
    TALLYRA_FORM_FIELDS(f, address, asGiven, address, city, companyName, countryCode, email, firstname, lastname,
                        postalCode, displayName);
    // The form's mobile is the customer address's phone; the two customer address requests map it
    // back the same way.
    f.mobile = address.phone;
    return f;
}

AddressFormData AddressFormData::fromDeliveryAddress(const OrderDeliveryAddress& address)
{
    return addressOfTenFields(AddressType::delivery, address);
}

AddressFormData AddressFormData::fromInvoiceAddress(const InvoiceAddress& address)
{
    AddressFormData f = addressOfTenFields(AddressType::order, address);
    // An empty text, not none, and toOrderAddressCreate() passes it on as such.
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
    // An absent field goes out as an empty text: a form without a mobile gives a delivery address
    // whose mobile is "". The VAT number is not carried over.
    OrderDeliveryAddress a;
    TALLYRA_FORM_FIELDS(a, *this, orEmpty, address, city, companyName, countryCode, email, mobile, firstname, lastname,
                        postalCode, displayName);
    return a;
}

OrderAddressCreate AddressFormData::toOrderAddressCreate() const
{
    // The order's request keeps none only for e-mail and VAT number; its other texts are never
    // absent, so none there is the empty text.
    OrderAddressCreate a;
    TALLYRA_FORM_FIELDS(a, *this, orEmpty, address, city, companyName, countryCode, firstname, lastname, mobile,
                        postalCode);
    a.email = email;
    a.vatNumber = vatNumber;
    return a;
}

CustomerAddressCreate AddressFormData::toCustomerAddressCreate(CustomerAddressTypeENUM addressType) const
{
    // Absent texts stay absent here, unlike in the order's request. Display name and VAT number
    // are not passed on.
    CustomerAddressCreate a;
    TALLYRA_FORM_FIELDS(a, *this, asGiven, address, city, companyName, firstname, lastname, countryCode, email,
                        postalCode);
    a.phone = mobile;
    a.type = addressType;
    return a;
}

CustomerAddressUpdate AddressFormData::toCustomerAddressUpdate() const
{
    // Carries no address type, so the form's own type has no effect on an update.
    CustomerAddressUpdate a;
    TALLYRA_FORM_FIELDS(a, *this, asGiven, address, city, companyName, countryCode, firstname, lastname, email,
                        postalCode);
    a.phone = mobile;
    return a;
}

AddressFormData AddressFormData::copyWith(const Changes& c) const
{
    AddressFormData f = *this;
    TALLYRA_FORM_TAKE_GIVEN(f, c, address, city, companyName, countryCode, email, firstname, lastname, mobile,
                            postalCode, vatNumber);
    // Dropped whatever was changed, since it may repeat a former name. After clearing both names
    // of "Anna Berg", personName() gives an empty text and not the old name.
    f.displayName.reset();
    return f;
}

// The display name does not count: an address with nothing else to name it is still nameless.
bool AddressFormData::isNameEmpty() const { return isBlank(companyName) && isBlank(firstname) && isBlank(lastname); }

bool AddressFormData::hasCompanyName() const { return !isBlank(companyName); }

bool AddressFormData::hasVatNumberField() const { return type == AddressType::customer || type == AddressType::order; }

QList<AddressField> AddressFormData::requiredFields() const
{
    // Only a delivery needs the full postal address; every other type asks for the country alone.
    if (type == AddressType::delivery)
        return {AddressField::address, AddressField::postalCode, AddressField::city, AddressField::countryCode};
    return {AddressField::countryCode};
}

bool AddressFormData::isFieldRequired(AddressField field) const { return requiredFields().contains(field); }

bool AddressFormData::isEmpty() const
{
    // Type and display name are left out, so an address with only a display name is empty, while a
    // preset country code alone makes it not empty.
    return isNameEmpty() && isBlank(address) && isBlank(city) && isBlank(vatNumber) && isBlank(countryCode)
        && isBlank(email) && isBlank(mobile) && isBlank(postalCode);
}

QString AddressFormData::personName() const
{
    // Blank parts are skipped so no stray space is joined in: "Anna" with a blank last name gives
    // "Anna". The display name is used only when both are blank, and the company name not at all.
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
    // Type and display name are not compared, so a copyWith() that changes nothing still equals
    // its source although it dropped the display name. A field added to the form must be added
    // here too, or a change to it goes unnoticed.
    return same(address, o.address) && same(city, o.city) && same(companyName, o.companyName)
        && same(vatNumber, o.vatNumber) && same(countryCode, o.countryCode) && same(email, o.email)
        && same(mobile, o.mobile) && same(firstname, o.firstname) && same(lastname, o.lastname)
        && same(postalCode, o.postalCode);
}

} // namespace tallyra
