#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/customer_enums.h"
#include "data/models/consent/consent.h"
#include "data/models/customer/customer.h"
#include "data/models/customer/customer_ehf.h"

namespace tallyra {

struct AddressFormData;
struct CustomerCreate;
struct CustomerRequiredFields;
struct CustomerUpdate;
struct OrderAddress;

enum class CustomerFormPrefillType { name, mobile, email };

// What the user typed in a customer search, to start a new customer with.
struct CustomerFormPrefill {
    QString prefill;

    CustomerFormPrefillType type() const;
};

// The fields of the customer form whose requirement depends on the value and the tenant.
enum class CustomerFormField {
    firstname,
    lastname,
    companyName,
    vatNumber,
    mobile,
    email,
    address,
    postalCode,
    city,
    creditLimit,
    other,
};

// The editable value of the customer form. Texts may be none; money in minor units.
struct CustomerFormData {
    std::optional<QString> customerUid;
    CustomerTypeENUM customerType = CustomerTypeENUM::person;
    std::optional<QString> address;
    std::optional<QString> city;
    // The department's name for a department.
    std::optional<QString> companyName;
    std::optional<QString> countryCode;
    std::optional<QString> email;
    std::optional<QString> externalId;
    std::optional<QString> firstname;
    std::optional<QString> lastname;
    // International form, as the phone field gives it.
    std::optional<QString> mobile;
    std::optional<QString> postalCode;
    std::optional<QString> vatNumber;
    // Kept in the store's accounting configuration, not on the customer.
    std::optional<QString> ledgerNumber;
    std::optional<QString> pricelistUid;
    std::optional<QString> origin;
    bool isExternal = false;
    std::optional<qint64> creditLimit;
    // Shown, never sent.
    std::optional<qint64> creditBalance;
    std::optional<qint64> paymentTerms;
    std::optional<QString> internalNote;
    std::optional<CustomerEHF> ehf;
    std::optional<QString> customerParentUid;
    // Consent answers of a customer not stored yet.
    std::optional<QList<CustomerCreateConsentSchema>> createConsents;
    std::optional<QList<CustomerConsentStatus>> consents;
    std::optional<QList<QString>> customerGroupUids;
    std::optional<QString> preferredLanguage;
    bool sendWelcomeEmail = false;
    bool sendWelcomeSms = false;
    // Not part of equality: the form may be saved unchanged.
    bool allowSaveWithoutChanges = false;

    static CustomerFormData blank(CustomerTypeENUM type);
    static CustomerFormData fromPrefill(const CustomerFormPrefill& prefill);
    static CustomerFormData fromOrderAddress(const OrderAddress& address);
    static CustomerFormData fromCustomer(const Customer& customer);
    // Changed address data of a stored customer.
    static CustomerFormData fromAddressFormData(const Customer& customer, const AddressFormData& address);

    CustomerCreate toCustomerCreate() const;
    CustomerUpdate toCustomerUpdate(const std::optional<QString>& initialPreferredLanguage) const;

    // Each value given replaces its field; none keeps it, so clearing takes the empty text.
    struct Changes {
        std::optional<QString> address{};
        std::optional<QString> city{};
        std::optional<QString> companyName{};
        std::optional<QString> countryCode{};
        std::optional<QList<CustomerCreateConsentSchema>> createConsents{};
        std::optional<qint64> creditLimit{};
        std::optional<QList<QString>> customerGroupUids{};
        std::optional<QString> customerParentUid{};
        std::optional<CustomerTypeENUM> customerType{};
        std::optional<CustomerEHF> ehf{};
        std::optional<QString> email{};
        std::optional<QString> firstname{};
        std::optional<QString> internalNote{};
        std::optional<QString> lastname{};
        std::optional<QString> ledgerNumber{};
        std::optional<QString> mobile{};
        std::optional<qint64> paymentTerms{};
        std::optional<QString> postalCode{};
        std::optional<QString> preferredLanguage{};
        std::optional<bool> sendWelcomeEmail{};
        std::optional<bool> sendWelcomeSms{};
        std::optional<QString> vatNumber{};
    };
    CustomerFormData copyWith(const Changes& changes) const;

    bool isNew() const { return !customerUid || customerUid->isEmpty(); }
    // A company with a parent; a b2b customer with a parent is not one.
    bool isDepartment() const;
    bool isCompanyOrB2B() const { return tallyra::isCompanyOrB2B(customerType); }

    // Whether the form requires the field, given the tenant's required set for this value and
    // whether the credit fields show.
    bool isFieldRequired(CustomerFormField field, const CustomerRequiredFields& required,
                         bool creditFieldsShown = false) const;

    bool operator==(const CustomerFormData& other) const;
};

} // namespace tallyra
