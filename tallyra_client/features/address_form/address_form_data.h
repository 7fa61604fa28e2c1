#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tallyra {

struct Customer;
struct CustomerAddress;
struct CustomerAddressCreate;
struct CustomerAddressUpdate;
struct InvoiceAddress;
struct OrderAddress;
struct OrderAddressCreate;
struct OrderDeliveryAddress;
enum class CustomerAddressTypeENUM;

// The kind of address an address form edits.
enum class AddressType { delivery, customer, customerAddress, order };

enum class AddressField {
    firstname,
    lastname,
    companyName,
    vatNumber,
    mobile,
    email,
    address,
    postalCode,
    city,
    countryCode
};

// The editable value of every address form. A text may be none, which differs from the empty
// text; "empty" in the queries means either.
struct AddressFormData {
    AddressType type = AddressType::order;
    std::optional<QString> address;
    std::optional<QString> city;
    std::optional<QString> companyName;
    std::optional<QString> vatNumber;
    std::optional<QString> countryCode;
    std::optional<QString> email;
    // As the phone field gives it.
    std::optional<QString> mobile;
    std::optional<QString> firstname;
    std::optional<QString> lastname;
    std::optional<QString> postalCode;
    // The source record's display name; read only.
    std::optional<QString> displayName;

    static AddressFormData empty();
    static AddressFormData fromCustomer(const Customer& customer);
    static AddressFormData fromCustomerAddress(const CustomerAddress& address,
                                               AddressType type = AddressType::customerAddress);
    static AddressFormData fromDeliveryAddress(const OrderDeliveryAddress& address);
    static AddressFormData fromInvoiceAddress(const InvoiceAddress& address);
    static AddressFormData fromOrderAddress(const OrderAddress& address);

    OrderDeliveryAddress toDeliveryAddress() const;
    OrderAddressCreate toOrderAddressCreate() const;
    CustomerAddressCreate toCustomerAddressCreate(CustomerAddressTypeENUM type) const;
    CustomerAddressUpdate toCustomerAddressUpdate() const;

    // The texts given replace their fields; none keeps a field, so clearing takes the empty text.
    // The type is kept and the display name dropped.
    struct Changes {
        std::optional<QString> address{};
        std::optional<QString> city{};
        std::optional<QString> companyName{};
        std::optional<QString> countryCode{};
        std::optional<QString> email{};
        std::optional<QString> firstname{};
        std::optional<QString> lastname{};
        std::optional<QString> mobile{};
        std::optional<QString> postalCode{};
        std::optional<QString> vatNumber{};
    };
    AddressFormData copyWith(const Changes& changes) const;

    bool isNameEmpty() const;
    bool hasCompanyName() const;
    // Delivery and stored customer addresses have no VAT number.
    bool hasVatNumberField() const;
    QList<AddressField> requiredFields() const;
    bool isFieldRequired(AddressField field) const;
    // Type and display name are not considered.
    bool isEmpty() const;
    // First and last name, else the display name.
    QString personName() const;
    // The ten editable texts alike, none counting as empty.
    bool isEqualTo(const AddressFormData& other) const;
};

} // namespace tallyra
