#pragma once

#include <QString>

namespace tallyra::api {
struct AvailableOrderPaymentMethodAgreementResponseSchema;
}

namespace tallyra {

// An agreement of a payment method that the cashier may choose; sent back with the settlement.
struct OrderPaymentMethodAgreement {
    QString tenantPaymentMethodAgreementUid;
    QString name;
    QString productUid;
    qint64 percentage = 0;
    qint64 position = 0;

    static OrderPaymentMethodAgreement
    fromTallyraCore(const api::AvailableOrderPaymentMethodAgreementResponseSchema& wire);
    bool operator==(const OrderPaymentMethodAgreement&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const OrderPaymentMethodAgreement& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
