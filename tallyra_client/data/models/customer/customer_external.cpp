/*
 * Builds the external-register view of a customer, from the wire or from a full Customer, and
 * derives the name to show for it.
 */
#include "data/models/customer/customer_external.h"

#include "data/models/customer/customer.h"
#include "data/models/model_fields.h"
#include "tallyra_api/gen/CustomerExternalListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(CustomerExternal, api::CustomerExternalResponseSchema, TALLYRA_CUSTOMER_EXTERNAL_FIELD_NAMES)

CustomerExternal CustomerExternal::fromCustomer(const Customer& wire)
{
    CustomerExternal model;
    // The macro works on locals named model and wire, so the Customer parameter must be called
    // wire here.
    TALLYRA_FIELDS_FROM_WIRE(TALLYRA_CUSTOMER_EXTERNAL_FIELD_NAMES);
    return model;
}

QString CustomerExternal::displayName() const
{
    // An unknown type also takes the company name. A person with only the last name "Berg" shows
    // "Berg".
    if (customerType != CustomerTypeENUM::person)
        return companyName;
    if (!firstname.isEmpty() && !lastname.isEmpty())
        return firstname + u' ' + lastname;
    if (!firstname.isEmpty())
        return firstname;
    if (!lastname.isEmpty())
        return lastname;
    return companyName;
}

CustomerExternalListResponse
CustomerExternalListResponse::fromTallyraCore(const api::CustomerExternalListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &CustomerExternal::fromTallyraCore)};
}

} // namespace tallyra
