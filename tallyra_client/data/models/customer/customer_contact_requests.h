#pragma once

#include <QString>
#include <optional>

namespace tallyra::api {
struct CustomerContactCreateRequestSchema;
struct CustomerContactExtensionRequestSchema;
struct CustomerContactUpdateRequestSchema;
struct CustomerContactsCreateRequestSchema;
struct CustomerExtensionRequestSchema;
} // namespace tallyra::api

namespace tallyra {

// The seven texts of a contact person; an absent text is left out of the body.
struct CustomerContactFields {
    std::optional<QString> firstname;
    std::optional<QString> lastname;
    std::optional<QString> email;
    std::optional<QString> mobile;
    std::optional<QString> address;
    std::optional<QString> postalCode;
    std::optional<QString> city;

    bool operator==(const CustomerContactFields&) const = default;
};

// A contact person of the contact register, not yet tied to a customer.
struct CustomerContactCreate : CustomerContactFields {
    // The client-made uid of the new contact, kept across every try of the same form.
    std::optional<QString> customerContactUid;

    api::CustomerContactsCreateRequestSchema toTallyraCore() const;
};

struct CustomerContactUpdate : CustomerContactFields {
    api::CustomerContactUpdateRequestSchema toTallyraCore() const;
};

// A contact person made directly on one customer.
struct CustomerContactOnCustomerCreate : CustomerContactFields {
    // The client-made uid of the new contact, kept across every try of the same form.
    std::optional<QString> customerContactUid;

    api::CustomerContactCreateRequestSchema toTallyraCore() const;
};

// Switches the two-invoice extension on for a contact, from the given store.
struct CustomerContactExtensionCreate {
    QString storeUid;

    api::CustomerContactExtensionRequestSchema toTallyraCore() const;
    bool operator==(const CustomerContactExtensionCreate&) const = default;
};

// Switches the two-invoice extension on for a customer, from the given store.
struct CustomerExtensionCreate {
    QString storeUid;

    api::CustomerExtensionRequestSchema toTallyraCore() const;
    bool operator==(const CustomerExtensionCreate&) const = default;
};

} // namespace tallyra
