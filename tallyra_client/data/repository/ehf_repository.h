#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

namespace tallyra::api {
class CoreApi;
}

namespace tallyra {

struct EhfInvoiceResponse;

// The EHF invoice of a receipt.
class EhfRepository {
public:
    explicit EhfRepository(std::shared_ptr<const api::CoreApi> api);

    QCoro::Task<EhfInvoiceResponse> getEhfInvoiceStatus(QString receiptUid, QString storeUid, QString tenantUid) const;
    // Asks the backend to send the receipt's invoice as EHF; no body.
    QCoro::Task<EhfInvoiceResponse> sendEhfInvoice(QString receiptUid, QString storeUid, QString tenantUid) const;

private:
    std::shared_ptr<const api::CoreApi> m_api;
};

} // namespace tallyra
