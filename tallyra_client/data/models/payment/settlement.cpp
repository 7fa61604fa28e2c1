#include "data/models/payment/settlement.h"

#include <algorithm>

#include "core/enums/payment_enums_x.h"
#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/SettlementResponseSchema.h"

namespace tallyra {

Settlement Settlement::fromTallyraCore(const api::SettlementResponseSchema& wire)
{
    Settlement model;
    TALLYRA_FIELDS_FROM_WIRE(amount, paymentCount, paymentAmount, creditAmount, createdAt, displayMessages, externalId,
                             lastModifiedAt, ledgerNumber, ledgerType, parameters, settledAt, settlementName,
                             settlementUid, state, status, tenantUserDisplayName, tenantUserUid, idMethod, currency,
                             additionalDetails, orderReceiptUid, transactions);
    model.settlementCode = settlementCodeToEnum(wire.settlementCode);
    const QString issuer = wire.storeSettlementIssuer.name.trimmed();
    if (!issuer.isEmpty())
        model.storeSettlementIssuer = issuer;
    model.authorizedAmount = wire.authorizedAmount.value_or(0);
    model.capturedAmount = wire.capturedAmount.value_or(0);
    return model;
}

QString Settlement::methodName() const
{
    if (!settlementName.trimmed().isEmpty())
        return settlementName;
    return storeSettlementIssuer.value_or(settlementName);
}

std::optional<QString> Settlement::shownIssuerName() const
{
    const QString name = settlementName.trimmed();
    if (!storeSettlementIssuer || name.isEmpty() || storeSettlementIssuer->toLower() == name.toLower())
        return std::nullopt;
    return storeSettlementIssuer;
}

QString Settlement::displayName() const
{
    const std::optional<QString> issuer = shownIssuerName();
    if (!issuer)
        return methodName();
    return settlementName + QStringLiteral(" (") + *issuer + u')';
}

PaymentMethodCodeENUM Settlement::paymentMethodCode() const { return toPaymentMethodCodeENUM(settlementCode); }

qint64 Settlement::balanceAmount() const
{
    if (settlementCode != SettlementCodeENUM::invoice)
        return amount;
    return std::max<qint64>(0, amount - paymentAmount - creditAmount);
}

qint64 Settlement::outstandingInvoiceBalance() const
{
    if (settlementCode != SettlementCodeENUM::invoice || state != SettlementStateENUM::complete || isCancelled())
        return 0;
    return std::max<qint64>(0, balanceAmount());
}

bool Settlement::isAuthorizedReservation() const
{
    return settlementCode == SettlementCodeENUM::paymentGateway && status == SettlementStatusENUM::authorized
        && !isCancelledOrTerminated();
}

qint64 Settlement::reservationLeft() const
{
    return isAuthorizedReservation() ? std::max<qint64>(0, authorizedAmount - capturedAmount) : 0;
}

qint64 Settlement::capturedAmountOnReceipt(const QString& receiptUid) const
{
    qint64 sum = 0;
    for (const SettlementTransaction& t : transactions) {
        if (t.isCapture() && t.orderReceiptUid == receiptUid)
            sum += t.transactionAmount;
    }
    return sum;
}

QString Settlement::lastOrderReceiptUid() const
{
    if (!orderReceiptUid.isEmpty())
        return orderReceiptUid;
    for (auto it = transactions.crbegin(); it != transactions.crend(); ++it) {
        if (!it->orderReceiptUid.isEmpty())
            return it->orderReceiptUid;
    }
    return QString();
}

bool Settlement::canDeleteSettlement() const
{
    using S = SettlementStatusENUM;
    using C = SettlementCodeENUM;
    if (settlementCode == C::paymentGateway && status == S::authorized)
        return false;
    if (status == S::captured) {
        switch (settlementCode) {
        case C::cash:
        case C::invoice:
        case C::external_:
        case C::foreignCash:
        case C::tallyragiftcard:
        case C::storecredit:
        case C::prePayment:
        case C::loyaltyPoints:
            return true;
        default:
            break;
        }
    }
    switch (status) {
    case S::new_:
    case S::authorized:
    case S::deleted:
    case S::rejected:
    case S::unknown:
        return true;
    default:
        return false;
    }
}

std::optional<QString> Settlement::parameterValue(QLatin1String key) const
{
    for (const SettlementParameterResponse& p : parameters) {
        if (p.key == key)
            return p.value;
    }
    return std::nullopt;
}

std::optional<QString> Settlement::qrCodeData() const
{
    for (auto it = displayMessages.crbegin(); it != displayMessages.crend(); ++it) {
        if (it->isQrCodeData())
            return it->message;
    }
    return std::nullopt;
}

std::optional<QString> Settlement::qrCodeDescription() const
{
    for (qsizetype i = displayMessages.size() - 1; i >= 0; --i) {
        if (!displayMessages[i].isQrCodeData())
            continue;
        if (i + 1 < displayMessages.size() && displayMessages[i + 1].isQrCodeDescription())
            return displayMessages[i + 1].message;
        return std::nullopt;
    }
    return std::nullopt;
}

QList<PaymentMessage> Settlement::textDisplayMessages() const
{
    QList<PaymentMessage> out;
    for (const PaymentMessage& m : displayMessages) {
        if (!m.isQrCode())
            out.append(m);
    }
    return out;
}

std::size_t Settlement::hash() const
{
    return model_hash::fields("Settlement", amount, paymentCount, paymentAmount, creditAmount, createdAt,
                              displayMessages, externalId, lastModifiedAt, ledgerNumber, ledgerType, parameters,
                              settledAt, settlementCode, settlementName, storeSettlementIssuer, settlementUid, state,
                              status, tenantUserDisplayName, tenantUserUid, idMethod, currency, additionalDetails,
                              orderReceiptUid, authorizedAmount, capturedAmount, transactions);
}

} // namespace tallyra
