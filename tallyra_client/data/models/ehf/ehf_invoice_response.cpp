#include "data/models/ehf/ehf_invoice_response.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/EhfInvoiceResponseSchema.h"

namespace tallyra {

EhfInvoiceResponse EhfInvoiceResponse::fromTallyraCore(const api::EhfInvoiceResponseSchema& wire)
{
    return {wire.voucherNumber, wire.orderUid, wire.orderNumber,  wire.orderSettlementUid,
            wire.statusOk,      wire.statusAt, wire.statusMessage};
}

std::size_t EhfInvoiceResponse::hash() const
{
    return model_hash::fields("EhfInvoiceResponse", voucherNumber, orderUid, orderNumber, orderSettlementUid, statusOk,
                              statusAt, statusMessage);
}

} // namespace tallyra
