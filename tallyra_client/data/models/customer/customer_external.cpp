#include "data/models/customer/customer_external.h"

#include "data/models/customer/customer.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/CustomerExternalListResponse.h"

namespace tallyra {

CustomerExternal CustomerExternal::fromTallyraCore(const api::CustomerExternalResponseSchema& wire)
{
    CustomerExternal e;
    e.address = wire.address;
    e.city = wire.city;
    e.companyName = wire.companyName;
    e.countryCode = wire.countryCode;
    e.createdAt = wire.createdAt;
    e.customerUid = wire.customerUid;
    e.customerType = toClientEnum(wire.customerType);
    e.email = wire.email;
    e.externalId = wire.externalId;
    e.firstname = wire.firstname;
    e.lastModifiedAt = wire.lastModifiedAt;
    e.lastname = wire.lastname;
    e.mobile = wire.mobile;
    e.postalCode = wire.postalCode;
    e.pricelistUid = wire.pricelistUid;
    e.vatNumber = wire.vatNumber;
    e.origin = wire.origin;
    return e;
}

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

std::size_t CustomerExternal::hash() const
{
    return model_hash::fields("CustomerExternal", address, city, companyName, countryCode, createdAt, customerUid,
                              customerType, email, externalId, firstname, lastModifiedAt, lastname, mobile, postalCode,
                              pricelistUid, vatNumber, origin);
}

CustomerExternalListResponse
CustomerExternalListResponse::fromTallyraCore(const api::CustomerExternalListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &CustomerExternal::fromTallyraCore)};
}

} // namespace tallyra
