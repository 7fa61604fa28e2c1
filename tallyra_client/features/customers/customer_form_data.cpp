/*
 * Builds the customer form's data from its possible sources and turns it into create and update
 * requests. The from... functions start from blank(), which sets the customer type, and fill in
 * what their source knows; copyWith gives changed copies, and isFieldRequired tells which fields
 * must be filled for the type. On saving, fillCustomerRequest writes the fields common to both
 * requests, and the two request methods add language and, for a create, consents.
 */
#include "features/customers/customer_form_data.h"

#include <QRegularExpression>
#include <QStringList>

#include "data/models/customer/customer_requests.h"
#include "data/models/customer/customer_required_fields.h"
#include "data/models/order/order_address.h"
#include "features/address_form/address_form_data.h"
#include "features/address_form/form_texts.h"

namespace tallyra {

namespace {

using form_texts::isBlank;

// The fields a create and an update take alike.
template <class Request>
void fillCustomerRequest(Request& r, const CustomerFormData& f)
{
    // The type decides which fields count, not what the form still holds. If a company form with
    // the name "Nord" is switched to person, the request carries an empty companyName and
    // vatNumber and no ehf or parent; for other types firstname and lastname are sent empty
    // instead.
    const bool person = f.customerType == CustomerTypeENUM::person;
    r.customerType = f.customerType;
    r.address = f.address;
    r.city = f.city;
    r.countryCode = f.countryCode;
    r.email = f.email;
    r.externalId = f.externalId;
    r.mobile = f.mobile;
    r.postalCode = f.postalCode;
    r.pricelistUid = f.pricelistUid;
    r.companyName = person ? std::optional<QString>(QString()) : f.companyName;
    r.vatNumber = person ? std::optional<QString>(QString()) : f.vatNumber;
    r.firstname = person ? f.firstname : std::optional<QString>(QString());
    r.lastname = person ? f.lastname : std::optional<QString>(QString());
    r.ehf = person ? std::nullopt : f.ehf;
    r.customerParentUid = person ? std::nullopt : f.customerParentUid;
    r.creditLimit = f.creditLimit;
    r.paymentTerms = f.paymentTerms;
    r.internalNote = f.internalNote;
    r.customerGroupUids = f.customerGroupUids;
}

} // namespace

CustomerFormPrefillType CustomerFormPrefill::type() const
{
    // Accepts an optional sign and digits with blanks around them, so " +4790012345 " is a mobile.
    // The @ is tested first, and what fits neither test, an empty text included, is a name.
    static const QRegularExpression wholeNumber(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    if (prefill.contains(u'@'))
        return CustomerFormPrefillType::email;
    if (wholeNumber.match(prefill).hasMatch())
        return CustomerFormPrefillType::mobile;
    return CustomerFormPrefillType::name;
}

CustomerFormData CustomerFormData::blank(CustomerTypeENUM type)
{
    CustomerFormData f;
    f.customerType = type;
    return f;
}

CustomerFormData CustomerFormData::fromPrefill(const CustomerFormPrefill& prefill)
{
    CustomerFormData f = blank(CustomerTypeENUM::person);
    switch (prefill.type()) {
    case CustomerFormPrefillType::email:
        // Email and mobile are taken as typed, surrounding blanks included; only a name is
        // trimmed.
        f.email = prefill.prefill;
        break;
    case CustomerFormPrefillType::mobile:
        f.mobile = prefill.prefill;
        break;
    case CustomerFormPrefillType::name: {
        const QString text = prefill.prefill.trimmed();
        // Splitting an empty text would give one empty word and so set an empty firstname; leaving
        // here keeps both names unset.
        if (text.isEmpty())
            break;
        QStringList words = text.split(u' ');
        if (words.size() == 1) {
            f.firstname = words.first();
        } else {
            // The last word becomes the lastname and the rest the firstname: "Anna Maria Berg"
            // gives "Berg" and "Anna Maria". A single word is taken as the firstname.
            f.lastname = words.takeLast();
            f.firstname = words.join(u' ');
        }
        break;
    }
    }
    return f;
}

CustomerFormData CustomerFormData::fromOrderAddress(const OrderAddress& a)
{
    // An order address has no customer type of its own here, so a filled companyName makes it a
    // company and an empty one a person; this path does not yield B2B.
    CustomerFormData f = blank(a.companyName.isEmpty() ? CustomerTypeENUM::person : CustomerTypeENUM::company);
    TALLYRA_FORM_FIELDS(f, a, form_texts::asGiven, address, city, companyName, countryCode, email, firstname, lastname,
                        mobile, postalCode, vatNumber);
    // The form is already filled from the order and may be saved as it stands, without an edit by
    // the user.
    f.allowSaveWithoutChanges = true;
    return f;
}

CustomerFormData CustomerFormData::fromCustomer(const Customer& c)
{
    CustomerFormData f = blank(c.customerType);
    TALLYRA_FORM_FIELDS(f, c, form_texts::asGiven, customerUid, address, city, companyName, countryCode, email,
                        externalId, firstname, lastname, mobile, postalCode, vatNumber, pricelistUid, origin,
                        paymentTerms, internalNote, ehf, customerParentUid, consents, customerGroupUids,
                        preferredLanguage);
    // These three are set by hand because the customer offers them through a method or inside its
    // credit, not as fields of the same name.
    f.isExternal = c.isExternal();
    f.creditLimit = c.credit.limit;
    f.creditBalance = c.credit.balance;
    return f;
}

CustomerFormData CustomerFormData::fromAddressFormData(const Customer& c, const AddressFormData& a)
{
    // Type and uid come from the customer, the address and contact details from the address form.
    // Fields not set below, such as credit limit, groups and internal note, keep the defaults of
    // blank() and not the customer's values.
    CustomerFormData f = blank(c.customerType);
    f.customerUid = c.customerUid;
    TALLYRA_FORM_FIELDS(f, a, form_texts::asGiven, address, city, countryCode, email, mobile, postalCode);
    // A company address without a company name falls back to the customer's name, and to its VAT
    // number if that is blank too. Once the address names a company, its VAT number is taken even
    // when blank, so the customer's number is not joined to another company's name.
    if (c.isCompanyOrB2B() && isBlank(a.companyName)) {
        f.companyName = c.companyName;
        f.vatNumber = isBlank(a.vatNumber) ? std::optional<QString>(c.vatNumber) : a.vatNumber;
    } else {
        f.companyName = a.companyName;
        f.vatNumber = a.vatNumber;
    }
    const bool person = c.customerType == CustomerTypeENUM::person;
    // For a person each name falls back on its own: an address with only the lastname "Berg" keeps
    // it and takes the customer's firstname. Other types get the address's names unchanged.
    f.firstname = person && isBlank(a.firstname) ? std::optional<QString>(c.firstname) : a.firstname;
    f.lastname = person && isBlank(a.lastname) ? std::optional<QString>(c.lastname) : a.lastname;
    return f;
}

CustomerCreate CustomerFormData::toCustomerCreate() const
{
    CustomerCreate r;
    fillCustomerRequest(r, *this);
    // Consents are sent with a create only, and only when the form has set them; a set but empty
    // list is still sent as an empty list.
    if (createConsents) {
        QList<CustomerCreateConsentSchema> out;
        for (const auto& c : *createConsents)
            out.append({c.consentUid, c.source, c.status});
        r.consents = out;
    }
    // A blank language is left out of the request rather than sent as an empty text.
    if (!isBlank(preferredLanguage))
        r.preferredLanguage = preferredLanguage;
    return r;
}

CustomerUpdate CustomerFormData::toCustomerUpdate(const std::optional<QString>& initialPreferredLanguage) const
{
    CustomerUpdate r;
    fillCustomerRequest(r, *this);
    // The language goes into an update only if it differs from the one the form began with, so
    // saving other fields leaves it out. The shared fields above are filled in whether changed or
    // not.
    if (preferredLanguage != initialPreferredLanguage)
        r.preferredLanguage = preferredLanguage;
    return r;
}

CustomerFormData CustomerFormData::copyWith(const Changes& c) const
{
    // Works on a copy, so this object stays as it was. Fields that are not listed, among them
    // customerUid, externalId, origin and consents, pass through unchanged.
    CustomerFormData f = *this;
    TALLYRA_FORM_TAKE_GIVEN(f, c, address, city, companyName, countryCode, createConsents, creditLimit,
                            customerGroupUids, customerParentUid, ehf, email, firstname, internalNote, lastname,
                            ledgerNumber, mobile, paymentTerms, postalCode, preferredLanguage, vatNumber);
    // This and the two welcome flags are plain values in the form but optional in Changes: one
    // left out keeps its old value, while a given false does switch a flag off.
    if (c.customerType)
        f.customerType = *c.customerType;
    if (c.sendWelcomeEmail)
        f.sendWelcomeEmail = *c.sendWelcomeEmail;
    if (c.sendWelcomeSms)
        f.sendWelcomeSms = *c.sendWelcomeSms;
    return f;
}

bool CustomerFormData::isDepartment() const
{
    // The type must be company itself; a B2B customer with a parent is not a department.
    return customerType == CustomerTypeENUM::company && !isBlank(customerParentUid);
}

bool CustomerFormData::isFieldRequired(CustomerFormField field, const CustomerRequiredFields& required,
                                       bool creditFieldsShown) const
{
    // Names depend on the customer type, contact and address fields on the given settings, and the
    // credit limit on whether its fields are shown, so that a hidden field is not demanded.
    const bool person = customerType == CustomerTypeENUM::person;
    switch (field) {
    case CustomerFormField::firstname:
    case CustomerFormField::lastname:
        return person;
    case CustomerFormField::companyName:
        return isCompanyOrB2B();
    case CustomerFormField::vatNumber:
        return isCompanyOrB2B();
    case CustomerFormField::mobile:
        return required.mobile();
    case CustomerFormField::email:
        return required.email();
    case CustomerFormField::address:
        return required.address();
    case CustomerFormField::postalCode:
        return required.postalCode();
    case CustomerFormField::city:
        return required.city();
    case CustomerFormField::creditLimit:
        return creditFieldsShown;
    case CustomerFormField::other:
        return false;
    }
    // Reached only by a value outside the enumerators. The switch has no default, which lets
    // compilers warn when a new field is not handled.
    return false;
}

bool CustomerFormData::operator==(const CustomerFormData& o) const
{
    // Compares field by field, so a field added to the form must be added here to count as a
    // change. allowSaveWithoutChanges is not compared: two forms that differ only in it are equal.
    return customerUid == o.customerUid && customerType == o.customerType && address == o.address && city == o.city
        && companyName == o.companyName && countryCode == o.countryCode && email == o.email
        && externalId == o.externalId && firstname == o.firstname && lastname == o.lastname && mobile == o.mobile
        && postalCode == o.postalCode && vatNumber == o.vatNumber && ledgerNumber == o.ledgerNumber
        && pricelistUid == o.pricelistUid && origin == o.origin && isExternal == o.isExternal
        && creditLimit == o.creditLimit && creditBalance == o.creditBalance && paymentTerms == o.paymentTerms
        && internalNote == o.internalNote && ehf == o.ehf && customerParentUid == o.customerParentUid
        && createConsents == o.createConsents && consents == o.consents && customerGroupUids == o.customerGroupUids
        && preferredLanguage == o.preferredLanguage && sendWelcomeEmail == o.sendWelcomeEmail
        && sendWelcomeSms == o.sendWelcomeSms;
}

} // namespace tallyra
