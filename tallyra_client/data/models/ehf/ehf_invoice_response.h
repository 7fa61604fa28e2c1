#pragma once

#include <QString>
#include <cstddef>

#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct EhfInvoiceResponseSchema;
}

namespace tallyra {

// The state of the EHF invoice of one receipt.
struct EhfInvoiceResponse {
    QString voucherNumber;
    QString orderUid;
    QString orderNumber;
    QString orderSettlementUid;
    bool statusOk = false;
    api::DateTime statusAt;
    // What the invoice service answered.
    QString statusMessage;

    static EhfInvoiceResponse fromTallyraCore(const api::EhfInvoiceResponseSchema& wire);

    bool operator==(const EhfInvoiceResponse&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const EhfInvoiceResponse& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
