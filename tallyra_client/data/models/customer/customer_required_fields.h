#pragma once

#include <QList>
#include <QString>

namespace tallyra {

// The customer fields the tenant makes mandatory in one situation: field names as the wire writes
// them ("email", "mobile", "vatnumber", "postalcode", "city", "address"), and a flag that makes
// the e-mail mandatory whatever the list says.
struct CustomerRequiredFields {
    QList<QString> fields;
    bool emailAlwaysRequired = false;

    bool address() const { return fields.contains(QStringLiteral("address")); }
    bool postalCode() const { return fields.contains(QStringLiteral("postalcode")); }
    bool city() const { return fields.contains(QStringLiteral("city")); }
    bool email() const { return emailAlwaysRequired || fields.contains(QStringLiteral("email")); }
    bool mobile() const { return fields.contains(QStringLiteral("mobile")); }
    bool hasAnyAddressField() const { return address() || postalCode() || city(); }

    bool operator==(const CustomerRequiredFields&) const = default;
};

} // namespace tallyra
