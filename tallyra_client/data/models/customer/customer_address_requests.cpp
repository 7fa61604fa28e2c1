/*
 * Writes the create and update bodies for a saved address through one shared template, after which
 * the create request adds its type and uid.
 */
#include "data/models/customer/customer_address_requests.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/CustomerAddressCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerAddressUpdateRequestSchema.h"

namespace tallyra {

namespace {
template <class Wire, class Request>
Wire addressFieldsToTallyraCore(const Request& r)
{
    // The field macro expects variables called model and wire, so the parameter is aliased to the
    // first name.
    const Request& model = r;
    Wire wire;
    TALLYRA_FIELDS_TO_WIRE(address, city, companyName, firstname, lastname, countryCode, email, phone, postalCode);
    return wire;
}
} // namespace

api::CustomerAddressCreateRequestSchema CustomerAddressCreate::toTallyraCore() const
{
    auto wire = addressFieldsToTallyraCore<api::CustomerAddressCreateRequestSchema>(*this);
    // The enum needs its own conversion, so it stays outside the shared field list.
    wire.type = toTallyraCoreEnum(type);
    wire.customerAddressUid = customerAddressUid;
    return wire;
}

api::CustomerAddressUpdateRequestSchema CustomerAddressUpdate::toTallyraCore() const
{
    return addressFieldsToTallyraCore<api::CustomerAddressUpdateRequestSchema>(*this);
}

} // namespace tallyra
