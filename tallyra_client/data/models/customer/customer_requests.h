#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/customer_enums.h"
#include "data/models/consent/consent.h"
#include "data/models/customer/customer_ehf.h"

namespace tallyra::api {
struct CustomerCreateSchema;
struct CustomerUpdateSchema;
} // namespace tallyra::api

namespace tallyra {

// A new customer. Texts, the credit limit and the groups start empty and are sent; set to none they
// are left out of the body. Payment terms and an internal note go only when given.
struct CustomerCreate {
    // The client-made uid of the new customer, kept across every try of the same form.
    std::optional<QString> customerUid{};
    std::optional<QString> address = QString();
    std::optional<QString> city = QString();
    std::optional<QString> companyName = QString();
    std::optional<QString> countryCode = QString();
    CustomerTypeENUM customerType = CustomerTypeENUM::unknown;
    std::optional<QString> email = QString();
    std::optional<QString> externalId = QString();
    std::optional<QString> firstname = QString();
    std::optional<QString> lastname = QString();
    std::optional<QString> mobile = QString();
    std::optional<QString> postalCode = QString();
    std::optional<QString> pricelistUid = QString();
    std::optional<QString> vatNumber = QString();
    std::optional<qint64> creditLimit = 0;
    std::optional<qint64> paymentTerms;
    std::optional<QString> internalNote;
    std::optional<CustomerEHF> ehf;
    std::optional<QList<CustomerCreateConsentSchema>> consents;
    std::optional<QList<QString>> customerGroupUids = QList<QString>();
    // The parent of a department.
    std::optional<QString> customerParentUid;
    std::optional<QString> preferredLanguage;

    api::CustomerCreateSchema toTallyraCore() const;
};

// The change of an existing customer: what is none is left out of the body and kept by the
// backend; an empty text clears. An absent type leaves the type as it is.
struct CustomerUpdate {
    std::optional<QString> address = QString();
    std::optional<QString> city = QString();
    std::optional<QString> companyName = QString();
    std::optional<QString> countryCode = QString();
    std::optional<CustomerTypeENUM> customerType;
    std::optional<QString> email = QString();
    std::optional<QString> externalId = QString();
    std::optional<QString> firstname = QString();
    std::optional<QString> lastname = QString();
    std::optional<QString> mobile = QString();
    std::optional<QString> postalCode = QString();
    std::optional<QString> pricelistUid = QString();
    std::optional<QString> vatNumber = QString();
    std::optional<qint64> creditLimit = 0;
    std::optional<qint64> paymentTerms = 0;
    std::optional<QString> internalNote = QString();
    std::optional<CustomerEHF> ehf;
    std::optional<QList<QString>> customerGroupUids = QList<QString>();
    std::optional<QString> customerParentUid;
    std::optional<QString> preferredLanguage;

    api::CustomerUpdateSchema toTallyraCore() const;
};

} // namespace tallyra
