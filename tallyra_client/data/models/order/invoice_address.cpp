#include "data/models/order/invoice_address.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/InvoiceAddressResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(InvoiceAddress, api::InvoiceAddressResponseSchema, address, city, companyName, countryCode,
                        email, mobile, firstname, lastname, postalCode, displayName, customerAddressUid)

} // namespace tallyra
