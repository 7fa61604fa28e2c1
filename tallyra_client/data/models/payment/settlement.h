#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/payment_enums.h"
#include "data/models/payment/settlement_records.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct SettlementResponseSchema;
}

namespace tallyra {

// One payment line of an order or a receipt: cash, a card payment, a gateway payment, an
// invoice, a gift card, a pre-payment, a rounding or cash-back line. Money in minor units.
struct Settlement {
    qint64 amount = 0;
    qint64 paymentCount = 0;
    qint64 paymentAmount = 0;
    qint64 creditAmount = 0;
    api::DateTime createdAt;
    QList<PaymentMessage> displayMessages;
    QString externalId;
    api::DateTime lastModifiedAt;
    std::optional<QString> ledgerNumber;
    std::optional<LedgerTypeENUM> ledgerType;
    QList<SettlementParameterResponse> parameters;
    std::optional<api::DateTime> settledAt;
    SettlementCodeENUM settlementCode = SettlementCodeENUM::unknown;
    QString settlementName;
    // The issuer's name, trimmed; none when blank.
    std::optional<QString> storeSettlementIssuer;
    QString settlementUid;
    SettlementStateENUM state = SettlementStateENUM::unknown;
    SettlementStatusENUM status = SettlementStatusENUM::unknown;
    QString tenantUserDisplayName;
    QString tenantUserUid;
    SettlementIdMethodENUM idMethod = SettlementIdMethodENUM::unknown;
    SettlementCurrency currency;
    QList<SettlementAdditionalDetails> additionalDetails;
    // The receipt the settlement was made on; may be empty.
    QString orderReceiptUid;
    qint64 authorizedAmount = 0;
    qint64 capturedAmount = 0;
    QList<SettlementTransaction> transactions;

    static Settlement fromTallyraCore(const api::SettlementResponseSchema& wire);

    // ---- Names
    // The settlement's name, or the issuer's when the name is blank.
    QString methodName() const;
    // The issuer when it adds something to the name (another text, letter case ignored).
    std::optional<QString> shownIssuerName() const;
    // "Name (Issuer)", or the method name alone.
    QString displayName() const;
    // The payment method code of the same code text; matches settlements with offered methods.
    PaymentMethodCodeENUM paymentMethodCode() const;

    // ---- Amounts
    // What is still owed on an invoice (never below 0); the amount of any other settlement.
    qint64 balanceAmount() const;
    // The balance of a completed, not cancelled invoice; else 0.
    qint64 outstandingInvoiceBalance() const;
    // An authorized gateway payment, neither cancelled nor terminated, from which receipts capture.
    bool isAuthorizedReservation() const;
    qint64 reservationLeft() const;
    qint64 capturedAmountOnReceipt(const QString& receiptUid) const;

    // ---- Receipts
    // Its own receipt, else the last receipt one of its transactions was on, else empty.
    QString lastOrderReceiptUid() const;
    bool isOnReceipt() const { return !lastOrderReceiptUid().isEmpty(); }

    // ---- States
    bool isCancelled() const { return isAnyCancelledStatus(status); }
    bool isTerminated() const { return state == SettlementStateENUM::terminated; }
    bool isCancelledOrTerminated() const { return isCancelled() || isTerminated(); }
    bool canDeleteSettlement() const;

    // ---- Parameters and messages
    bool hasPaymentParameter() const { return !parameters.isEmpty(); }
    std::optional<QString> getEmailPaymentParameter() const { return parameterValue(QLatin1String("EMAIL_ADDRESS")); }
    std::optional<QString> getMobilePaymentParameter() const { return parameterValue(QLatin1String("MOBILE_NUMBER")); }
    bool hasMobilePaymentParameter() const { return getMobilePaymentParameter().has_value(); }
    // The value of the first parameter with the key, or none.
    std::optional<QString> parameterValue(QLatin1String key) const;
    // The text of the last QR code message.
    std::optional<QString> qrCodeData() const;
    // The description right after the last QR code message.
    std::optional<QString> qrCodeDescription() const;
    QList<PaymentMessage> textDisplayMessages() const;
    // Paid on a page the customer opens.
    bool isCustomerPaymentPageSettlement() const { return settlementCode == SettlementCodeENUM::dinteroCheckout; }
    bool isCustomerPaymentPagePayment() const { return isCustomerPaymentPageSettlement() && amount > 0; }

    bool operator==(const Settlement&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const Settlement& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
