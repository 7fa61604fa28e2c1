#pragma once

#include <QString>

#include "core/enums/payment_enums.h"

namespace tallyra::api {
struct AvailablePaymentMethodParametersResponseSchema;
}

namespace tallyra {

// An input asked for when paying with a payment method; sent back as a settlement parameter.
struct PaymentMethodParameter {
    QString key;
    QString name{};
    QString description{};
    TenantPaymentMethodParameterTypeENUM keyType = TenantPaymentMethodParameterTypeENUM::unknown;
    bool required = false;

    static PaymentMethodParameter
    fromTallyraCoreAvailable(const api::AvailablePaymentMethodParametersResponseSchema& wire);

    PaymentMethodParameter copyWithRequired(bool newRequired) const
    {
        PaymentMethodParameter copy = *this;
        copy.required = newRequired;
        return copy;
    }

    // The gift card number of a gift card method.
    bool isGiftcardNumberParameter() const { return key == QLatin1String("REFERENCE"); }
    // The security code of a gift card.
    bool isCvcParameter() const { return key == QLatin1String("CVC"); }

    bool operator==(const PaymentMethodParameter&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const PaymentMethodParameter& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
