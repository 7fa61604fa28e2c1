/*
 * Reads and sends the EHF invoice of one receipt, handing a CoreApi member and the uids to the
 * base class's call helpers.
 */
#include "data/repository/ehf_repository.h"

#include "data/models/ehf/ehf_invoice_response.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/EhfInvoiceResponseSchema.h"

namespace tallyra {

QCoro::Task<EhfInvoiceResponse> EhfRepository::getEhfInvoiceStatus(QString receiptUid, QString storeUid,
                                                                   QString tenantUid) const
{
    // The uids go out as tenant, store, receipt, the reverse of the parameters; all are QString,
    // so a swap would still compile.
    return callApi<EhfInvoiceResponse>(&api::CoreApi::getEhfInvoiceStatus, tenantUid, storeUid, receiptUid);
}

QCoro::Task<EhfInvoiceResponse> EhfRepository::sendEhfInvoice(QString receiptUid, QString storeUid,
                                                              QString tenantUid) const
{
    return writeApi<EhfInvoiceResponse>("sendEhfInvoice", &api::CoreApi::sendEhfInvoice, tenantUid, storeUid,
                                        receiptUid);
}

} // namespace tallyra
