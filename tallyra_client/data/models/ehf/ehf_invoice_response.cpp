#include "data/models/ehf/ehf_invoice_response.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/EhfInvoiceResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(EhfInvoiceResponse, api::EhfInvoiceResponseSchema, voucherNumber, orderUid, orderNumber,
                        orderSettlementUid, statusOk, statusAt, statusMessage)

} // namespace tallyra
