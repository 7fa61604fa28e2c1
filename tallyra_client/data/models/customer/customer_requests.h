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

// A new customer. The credit limit is always sent; payment terms and an internal note never are.
struct CustomerCreate {
    QString address;
    QString city;
    QString companyName;
    QString countryCode;
    CustomerTypeENUM customerType = CustomerTypeENUM::unknown;
    QString email;
    QString externalId;
    QString firstname;
    QString lastname;
    QString mobile;
    QString postalCode;
    QString pricelistUid;
    QString vatNumber;
    qint64 creditLimit = 0;
    std::optional<CustomerEHF> ehf;
    std::optional<QList<CustomerCreateConsentSchema>> consents;
    QList<QString> customerGroupUids;
    // The parent of a department.
    std::optional<QString> customerParentUid;
    std::optional<QString> preferredLanguage;

    api::CustomerCreateSchema toTallyraCore() const;
};

// The change of an existing customer. An absent type leaves the type as it is.
struct CustomerUpdate {
    QString address;
    QString city;
    QString companyName;
    QString countryCode;
    std::optional<CustomerTypeENUM> customerType;
    QString email;
    QString externalId;
    QString firstname;
    QString lastname;
    QString mobile;
    QString postalCode;
    QString pricelistUid;
    QString vatNumber;
    qint64 creditLimit = 0;
    qint64 paymentTerms = 0;
    QString internalNote;
    std::optional<CustomerEHF> ehf;
    QList<QString> customerGroupUids;
    std::optional<QString> customerParentUid;
    std::optional<QString> preferredLanguage;

    api::CustomerUpdateSchema toTallyraCore() const;
};

} // namespace tallyra
