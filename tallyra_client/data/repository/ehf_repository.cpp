#include "data/repository/ehf_repository.h"

#include "data/models/ehf/ehf_invoice_response.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/EhfInvoiceResponseSchema.h"

namespace tallyra {

EhfRepository::EhfRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

QCoro::Task<EhfInvoiceResponse> EhfRepository::getEhfInvoiceStatus(QString receiptUid, QString storeUid,
                                                                   QString tenantUid) const
{
    return guarded<EhfInvoiceResponse>(
        [coreApi = m_api, receiptUid, storeUid, tenantUid]() -> QCoro::Task<EhfInvoiceResponse> {
            auto call = coreApi->getEhfInvoiceStatus(tenantUid, storeUid, receiptUid);
            const auto wire = co_await std::move(call);
            co_return EhfInvoiceResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<EhfInvoiceResponse> EhfRepository::sendEhfInvoice(QString receiptUid, QString storeUid,
                                                              QString tenantUid) const
{
    return guarded<EhfInvoiceResponse>(
        [coreApi = m_api, receiptUid, storeUid, tenantUid]() -> QCoro::Task<EhfInvoiceResponse> {
            auto call = coreApi->sendEhfInvoice(tenantUid, storeUid, receiptUid);
            const auto wire = co_await std::move(call);
            co_return EhfInvoiceResponse::fromTallyraCore(wire);
        });
}

} // namespace tallyra
