#include "data/models/order/invoice_address.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/InvoiceAddressResponseSchema.h"

namespace tallyra {

InvoiceAddress InvoiceAddress::fromTallyraCore(const api::InvoiceAddressResponseSchema& wire)
{
    return {wire.address,    wire.city,        wire.companyName,       wire.countryCode,
            wire.email,      wire.mobile,      wire.firstname,         wire.lastname,
            wire.postalCode, wire.displayName, wire.customerAddressUid};
}

std::size_t InvoiceAddress::hash() const
{
    return model_hash::fields("InvoiceAddress", address, city, companyName, countryCode, email, mobile, firstname,
                              lastname, postalCode, displayName, customerAddressUid);
}

} // namespace tallyra
