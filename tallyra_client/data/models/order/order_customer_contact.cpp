#include "data/models/order/order_customer_contact.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/OrderCustomerContactResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(OrderCustomerContact, api::OrderCustomerContactResponseSchema, firstname, lastname, email,
                        mobile, displayName, customerContactUid)

} // namespace tallyra
