#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"

namespace tallyra {

struct EhfInvoiceResponse;

// The EHF invoice of a receipt.
class EhfRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    QCoro::Task<EhfInvoiceResponse> getEhfInvoiceStatus(QString receiptUid, QString storeUid, QString tenantUid) const;
    // Asks the backend to send the receipt's invoice as EHF; no body.
    QCoro::Task<EhfInvoiceResponse> sendEhfInvoice(QString receiptUid, QString storeUid, QString tenantUid) const;
};

} // namespace tallyra
