#include "data/models/customer/customer_contact_requests.h"

#include "tallyra_api/gen/CustomerContactCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerContactExtensionRequestSchema.h"
#include "tallyra_api/gen/CustomerContactUpdateRequestSchema.h"
#include "tallyra_api/gen/CustomerContactsCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerExtensionRequestSchema.h"

namespace tallyra {

namespace {
template <class Wire>
Wire contactFieldsToTallyraCore(const CustomerContactFields& f)
{
    Wire wire;
    wire.firstname = f.firstname;
    wire.lastname = f.lastname;
    wire.email = f.email;
    wire.mobile = f.mobile;
    wire.address = f.address;
    wire.postalCode = f.postalCode;
    wire.city = f.city;
    return wire;
}
} // namespace

api::CustomerContactsCreateRequestSchema CustomerContactCreate::toTallyraCore() const
{
    return contactFieldsToTallyraCore<api::CustomerContactsCreateRequestSchema>(*this);
}

api::CustomerContactUpdateRequestSchema CustomerContactUpdate::toTallyraCore() const
{
    return contactFieldsToTallyraCore<api::CustomerContactUpdateRequestSchema>(*this);
}

api::CustomerContactCreateRequestSchema CustomerContactOnCustomerCreate::toTallyraCore() const
{
    return contactFieldsToTallyraCore<api::CustomerContactCreateRequestSchema>(*this);
}

api::CustomerContactExtensionRequestSchema CustomerContactExtensionCreate::toTallyraCore() const
{
    api::CustomerContactExtensionRequestSchema wire;
    wire.storeUid = storeUid;
    return wire;
}

api::CustomerExtensionRequestSchema CustomerExtensionCreate::toTallyraCore() const
{
    api::CustomerExtensionRequestSchema wire;
    wire.storeUid = storeUid;
    return wire;
}

} // namespace tallyra
