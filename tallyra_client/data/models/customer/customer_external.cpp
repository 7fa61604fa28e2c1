#include "data/models/customer/customer_external.h"

#include "data/models/customer/customer.h"
#include "data/models/model_fields.h"
#include "tallyra_api/gen/CustomerExternalListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(CustomerExternal, api::CustomerExternalResponseSchema, address, city, companyName, countryCode,
                        createdAt, customerUid, customerType, email, externalId, firstname, lastModifiedAt, lastname,
                        mobile, postalCode, pricelistUid, vatNumber, origin)

CustomerExternal CustomerExternal::fromCustomer(const Customer& c)
{
    return {c.address,      c.city,       c.companyName,  c.countryCode, c.createdAt,      c.customerUid,
            c.customerType, c.email,      c.externalId,   c.firstname,   c.lastModifiedAt, c.lastname,
            c.mobile,       c.postalCode, c.pricelistUid, c.vatNumber,   c.origin};
}

QString CustomerExternal::displayName() const
{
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
