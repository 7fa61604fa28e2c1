#include "data/models/customer/customer_address.h"

#include "data/models/model_hash.h"
#include "data/models/order/order_requests.h"
#include "l10n/l10n.h"
#include "tallyra_api/gen/CustomerAddressResponseSchema.h"

namespace tallyra {

CustomerAddress CustomerAddress::fromTallyraCore(const api::CustomerAddressResponseSchema& wire)
{
    return {
        wire.address, wire.city,  wire.companyName, wire.firstname,          wire.lastname,           wire.countryCode,
        wire.email,   wire.phone, wire.postalCode,  toClientEnum(wire.type), wire.customerAddressUid, wire.displayName};
}

QString CustomerAddress::displayAddress() const { return formatAddress(address, city, postalCode); }

QString CustomerAddress::displayTitle() const
{
    if (!displayName.isEmpty())
        return displayName;
    if (!companyName.isEmpty())
        return companyName;
    return (firstname + u' ' + lastname).trimmed();
}

std::size_t CustomerAddress::hash() const
{
    return model_hash::fields("CustomerAddress", address, city, companyName, firstname, lastname, countryCode, email,
                              phone, postalCode, type, customerAddressUid, displayName);
}

OrderAddressCreate CustomerAddress::toOrderAddressCreate() const
{
    OrderAddressCreate order;
    order.address = address;
    order.city = city;
    order.companyName = companyName;
    order.countryCode = countryCode;
    order.email = email;
    order.firstname = firstname;
    order.lastname = lastname;
    order.mobile = phone;
    order.postalCode = postalCode;
    return order;
}

} // namespace tallyra
