#include "data/models/customer/customer_address_requests.h"

#include "tallyra_api/gen/CustomerAddressCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerAddressUpdateRequestSchema.h"

namespace tallyra {

namespace {
template <class Wire, class Request>
Wire addressFieldsToTallyraCore(const Request& r)
{
    Wire wire;
    wire.address = r.address;
    wire.city = r.city;
    wire.companyName = r.companyName;
    wire.firstname = r.firstname;
    wire.lastname = r.lastname;
    wire.countryCode = r.countryCode;
    wire.email = r.email;
    wire.phone = r.phone;
    wire.postalCode = r.postalCode;
    return wire;
}
} // namespace

api::CustomerAddressCreateRequestSchema CustomerAddressCreate::toTallyraCore() const
{
    auto wire = addressFieldsToTallyraCore<api::CustomerAddressCreateRequestSchema>(*this);
    wire.type = toTallyraCoreEnum(type);
    return wire;
}

api::CustomerAddressUpdateRequestSchema CustomerAddressUpdate::toTallyraCore() const
{
    return addressFieldsToTallyraCore<api::CustomerAddressUpdateRequestSchema>(*this);
}

} // namespace tallyra
