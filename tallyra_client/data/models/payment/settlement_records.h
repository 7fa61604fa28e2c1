#pragma once

#include <QString>
#include <cstddef>

#include "core/enums/payment_enums.h"

namespace tallyra::api {
struct SettlementDisplayMessageSchema;
struct SettlementParameterResponseSchema;
struct SettlementTransactionSchema;
struct SettlementAdditionalDetailsSchema;
struct SettlementCurrencySchema;
} // namespace tallyra::api

namespace tallyra {

// A message the payment shows while it runs (a terminal's text, a QR code and its description).
// Two messages are equal when their key and text are, so an unchanged settlement stays equal.
struct PaymentMessage {
    QString key;
    QString message;
    // The message when the key is "PAYEX", else empty.
    QString payexMessage;

    static PaymentMessage fromTallyraCore(const api::SettlementDisplayMessageSchema& wire);

    bool isQrCodeData() const { return key == QLatin1String("QR_CODE_DATA"); }
    bool isQrCodeDescription() const { return key == QLatin1String("QR_CODE_DESCRIPTION"); }
    bool isQrCode() const { return isQrCodeData() || isQrCodeDescription(); }

    bool operator==(const PaymentMessage&) const = default;
    std::size_t hash() const;
};

// An input given when paying (a card number, a phone number). Its value may be secret, such as a
// gift card's security code: nothing prints it.
struct SettlementParameterResponse {
    QString key;
    QString value;
    QString name;
    TenantPaymentMethodParameterTypeENUM type = TenantPaymentMethodParameterTypeENUM::unknown;

    static SettlementParameterResponse fromTallyraCore(const api::SettlementParameterResponseSchema& wire);

    bool operator==(const SettlementParameterResponse&) const = default;
    std::size_t hash() const;
};

// A movement of money on a settlement, such as the capture of a receipt's part. Minor units.
struct SettlementTransaction {
    QString transactionType;
    qint64 transactionAmount = 0;
    // May be empty.
    QString orderReceiptUid;

    static SettlementTransaction fromTallyraCore(const api::SettlementTransactionSchema& wire);

    bool isCapture() const { return transactionType == QLatin1String("CAPTURE"); }

    bool operator==(const SettlementTransaction&) const = default;
    std::size_t hash() const;
};

struct SettlementAdditionalDetails {
    QString key;
    QString value;

    static SettlementAdditionalDetails fromTallyraCore(const api::SettlementAdditionalDetailsSchema& wire);

    bool operator==(const SettlementAdditionalDetails&) const = default;
    std::size_t hash() const;
};

// The foreign currency a settlement was paid in.
struct SettlementCurrency {
    // Minor units of the foreign currency.
    qint64 amount = 0;
    QString code;
    // As the backend sends it.
    qint64 exchangeRate = 0;

    static SettlementCurrency fromTallyraCore(const api::SettlementCurrencySchema& wire);

    bool operator==(const SettlementCurrency&) const = default;
    std::size_t hash() const;
};

} // namespace tallyra
