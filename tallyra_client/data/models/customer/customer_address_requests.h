#pragma once

#include <QString>
#include <optional>

#include "core/enums/customer_enums.h"

namespace tallyra::api {
struct CustomerAddressCreateRequestSchema;
struct CustomerAddressUpdateRequestSchema;
} // namespace tallyra::api

namespace tallyra {

// The fields a new saved address and a change of one send.
#define TALLYRA_CUSTOMER_ADDRESS_CHANGE_FIELDS                                                                         \
    std::optional<QString> address;                                                                                    \
    std::optional<QString> city;                                                                                       \
    std::optional<QString> companyName;                                                                                \
    std::optional<QString> firstname;                                                                                  \
    std::optional<QString> lastname;                                                                                   \
    std::optional<QString> countryCode;                                                                                \
    std::optional<QString> email;                                                                                      \
    std::optional<QString> phone;                                                                                      \
    std::optional<QString> postalCode;

// A new saved address of a customer; an absent text is left out of the body.
struct CustomerAddressCreate {
    TALLYRA_CUSTOMER_ADDRESS_CHANGE_FIELDS
    CustomerAddressTypeENUM type = CustomerAddressTypeENUM::unknown;
    // The client-made uid of the new address, kept across every try of the same form.
    std::optional<QString> customerAddressUid{};

    api::CustomerAddressCreateRequestSchema toTallyraCore() const;
    bool operator==(const CustomerAddressCreate&) const = default;
};

// The change of a saved address; its type never changes.
struct CustomerAddressUpdate {
    TALLYRA_CUSTOMER_ADDRESS_CHANGE_FIELDS

    api::CustomerAddressUpdateRequestSchema toTallyraCore() const;
    bool operator==(const CustomerAddressUpdate&) const = default;
};

} // namespace tallyra
