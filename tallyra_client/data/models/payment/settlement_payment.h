#pragma once

#include <QString>
#include <cstddef>

#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct PaymentResponseSchema;
}

namespace tallyra {

// A payment registered by hand against an invoice settlement. Minor units.
struct SettlementPayment {
    QString paymentUid;
    qint64 amount = 0;
    api::DateTime paidAt;
    QString externalReference;
    QString paymentSettlementUid;
    QString orderReceiptUid;
    api::DateTime createdAt;
    QString createdBy;

    static SettlementPayment fromTallyraCore(const api::PaymentResponseSchema& wire);

    bool operator==(const SettlementPayment&) const = default;
    std::size_t hash() const;
};

} // namespace tallyra
