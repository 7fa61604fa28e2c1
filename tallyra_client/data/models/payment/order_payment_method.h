#pragma once

#include <QList>
#include <QString>

#include "core/enums/payment_enums.h"
#include "data/models/payment/minimum_payment_amount_list.h"
#include "data/models/payment/order_payment_method_agreement.h"
#include "data/models/payment/payment_method_parameter.h"
#include "data/models/payment/payment_method_requirements.h"

namespace tallyra::api {
struct AvailableOrderPaymentMethodResponseSchema;
}

namespace tallyra {

// A payment method that may pay an order, as the backend offers it.
struct OrderPaymentMethod {
    bool allowCashback = false;
    bool allowPrepayment = false;
    QString name;
    QString description;
    QList<PaymentMethodParameter> parameters;
    PaymentMethodCodeENUM paymentMethodCode = PaymentMethodCodeENUM::unknown;
    QString storePaymentMethodUid;
    PaymentMethodRequirements requirements;
    // The code the settlement made with this method will carry.
    QString settlementCode;
    PaymentMethodVisibilityENUM visibility = PaymentMethodVisibilityENUM::unknown;
    qint64 position = 0;
    // Minor units; below 1 means no minimum.
    qint64 minimumPaymentAmount = 0;
    // The minimums of the methods with another code in the same answer.
    MinimumPaymentAmountList minimumPaymentAmountOnOthers;
    TenantPaymentMethodAmountInputENUM amountInput = TenantPaymentMethodAmountInputENUM::unknown;
    bool useRounding = false;
    // Sorted by position.
    QList<OrderPaymentMethodAgreement> agreements;

    static OrderPaymentMethod fromTallyraCore(const api::AvailableOrderPaymentMethodResponseSchema& wire,
                                              const MinimumPaymentAmountList& minimumPaymentAmountOnOthers);

    bool hasParameters() const { return !parameters.isEmpty(); }
    bool hasAgreements() const { return !agreements.isEmpty(); }

    bool isCard() const;
    bool isCash() const { return paymentMethodCode == PaymentMethodCodeENUM::cash; }
    bool isForeignCash() const { return paymentMethodCode == PaymentMethodCodeENUM::foreignCash; }
    bool isStoreCredit() const { return paymentMethodCode == PaymentMethodCodeENUM::storeCredit; }
    bool isPayexGiftcard() const { return paymentMethodCode == PaymentMethodCodeENUM::payexGiftcard; }
    bool isGiftcardOrStoreCredit() const;
    bool isTallyraGiftcardOrStoreCredit() const;
    bool isCardWithVisibilityListed() const { return isCard() && isListed(); }
    bool isCashWithVisibilityListed() const { return isCash() && isListed(); }
    bool isExternalWithVisibilityListed() const
    {
        return paymentMethodCode == PaymentMethodCodeENUM::external_ && isListed();
    }

    // Whether the cashier may change the amount: never when it is forced to what remains; else
    // unless the method must pay alone and gives no cash back.
    bool canEditAmount() const;

    bool operator==(const OrderPaymentMethod&) const = default;
    std::size_t hash() const;

private:
    bool isListed() const { return visibility == PaymentMethodVisibilityENUM::listed; }
};

inline std::size_t qHash(const OrderPaymentMethod& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
