/*
 * Reads a customer's saved address from the wire, derives the texts shown for it and copies it
 * into an order's address. The copy is a separate value, so later changes to the order's address
 * don't reach the saved one.
 */
#include "data/models/customer/customer_address.h"

#include "data/models/model_fields.h"
#include "data/models/order/order_requests.h"
#include "l10n/l10n.h"
#include "tallyra_api/gen/CustomerAddressResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(CustomerAddress, api::CustomerAddressResponseSchema, address, city, companyName, firstname,
                        lastname, countryCode, email, phone, postalCode, type, customerAddressUid, displayName)

QString CustomerAddress::displayAddress() const { return formatAddress(address, city, postalCode); }

QString CustomerAddress::displayTitle() const
{
    if (!displayName.isEmpty())
        return displayName;
    if (!companyName.isEmpty())
        return companyName;
    // Trimming removes the joining space when one name is missing: an empty first name with "Berg"
    // gives "Berg", and two empty names give an empty title.
    return (firstname + u' ' + lastname).trimmed();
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
