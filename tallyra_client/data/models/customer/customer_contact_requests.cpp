/*
 * Writes the request bodies for contacts and for the extensions of contacts and customers. The
 * three contact requests share one template for the personal fields, and the two that create a
 * contact then add its uid.
 */
#include "data/models/customer/customer_contact_requests.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/CustomerContactCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerContactExtensionRequestSchema.h"
#include "tallyra_api/gen/CustomerContactUpdateRequestSchema.h"
#include "tallyra_api/gen/CustomerContactsCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerExtensionRequestSchema.h"

namespace tallyra {

namespace {
// Wire appears only as the return type, so it can't be deduced and each caller has to name its
// schema.
template <class Wire>
Wire contactFieldsToTallyraCore(const CustomerContactFields& f)
{
    const CustomerContactFields& model = f;
    Wire wire;
    TALLYRA_FIELDS_TO_WIRE(firstname, lastname, email, mobile, address, postalCode, city);
    return wire;
}
} // namespace

api::CustomerContactsCreateRequestSchema CustomerContactCreate::toTallyraCore() const
{
    auto wire = contactFieldsToTallyraCore<api::CustomerContactsCreateRequestSchema>(*this);
    // Set after the shared copy because the uid is not among the common fields; the update body
    // below goes out without one.
    wire.customerContactUid = customerContactUid;
    return wire;
}

api::CustomerContactUpdateRequestSchema CustomerContactUpdate::toTallyraCore() const
{
    return contactFieldsToTallyraCore<api::CustomerContactUpdateRequestSchema>(*this);
}

api::CustomerContactCreateRequestSchema CustomerContactOnCustomerCreate::toTallyraCore() const
{
    // This schema differs by one letter from the one used in CustomerContactCreate (Contact
    // against Contacts), so check the name when changing either.
    auto wire = contactFieldsToTallyraCore<api::CustomerContactCreateRequestSchema>(*this);
    wire.customerContactUid = customerContactUid;
    return wire;
}

api::CustomerContactExtensionRequestSchema CustomerContactExtensionCreate::toTallyraCore() const
{
    // The store uid is the one field filled in; the rest of the body, if it has more, keeps the
    // schema's defaults.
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
