#pragma once

#include <QHashFunctions>
#include <QString>

#include "core/enums/payment_enums.h"

namespace tallyra::api {
struct AvailablePaymentMethodParametersResponseSchema;
}

namespace tallyra {

// An input asked for when paying with a payment method; sent back as a settlement parameter.
struct PaymentMethodParameter {
    QString key;
    QString name;
    QString description;
    TenantPaymentMethodParameterTypeENUM keyType = TenantPaymentMethodParameterTypeENUM::unknown;
    bool required = false;

    static PaymentMethodParameter fromTallyraCoreAvailable(const api::AvailablePaymentMethodParametersResponseSchema& wire);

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
};

inline size_t qHash(const PaymentMethodParameter& p, size_t seed = 0)
{
    return qHashMulti(seed, p.key, p.name, p.description, static_cast<int>(p.keyType), p.required);
}

} // namespace tallyra
