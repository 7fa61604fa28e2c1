#pragma once

// The method list step: which methods show where, which one takes the focus, and the rules of an
// amount typed on a method's tile.

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "features/payment/payment_data.h"
#include "features/payment/payment_session_repository.h"

namespace tallyra {

struct PaymentMethodsState {
    PaymentData paymentData;

    QList<OrderPaymentMethod> paymentMethodsAll() const;
    QList<OrderItemMessage> messages() const;
    QList<OrderPaymentMethod> paymentMethodsFeatured() const;
    QList<OrderPaymentMethod> paymentMethodsListed() const;
    bool hasFeaturedPaymentMethods() const;
    MinimumPaymentAmountList minimumPaymentAmountList() const;
    bool hasPaymentMethodWithMinimumPaymentAmount() const { return !minimumPaymentAmountList().items.isEmpty(); }
    std::optional<OrderPaymentMethod> prePaymentMethod() const;
    std::optional<AuthorizedPaymentUsage> authorizedPaymentUsage() const
    {
        return paymentData.authorizedPaymentUsage();
    }
    bool hasCompletedSettlement(const OrderPaymentMethod& method) const;
    bool hasCompletedSettlementForFeaturedPaymentMethods() const;
    bool autofocusFeaturedPaymentMethod(const OrderPaymentMethod& method) const;

    bool operator==(const PaymentMethodsState&) const = default;
};

// The methods that can take the rest of a pre-payment as a refund, by position.
QList<OrderPaymentMethod> prePaymentRestRefundMethods(const QList<OrderPaymentMethod>& methods);

// Publishes the session's snapshot as it comes; no backend call of its own.
class PaymentMethodsCubit : public PaymentSessionCubit<PaymentMethodsState> {
public:
    static std::shared_ptr<PaymentMethodsCubit> create(std::shared_ptr<PaymentSessionRepository> session);

private:
    explicit PaymentMethodsCubit(std::shared_ptr<PaymentSessionRepository> session);
};

// How an amount typed on a method's tile is checked.
struct PaymentAmountTileRules {
    bool editable = true;
    bool required = false;
    bool allowDecimal = true;
    // The remaining amount is money to give back.
    bool negative = false;
    bool allowZero = false;
    bool allowPercentage = true;
    // Hundredths; none for no maximum.
    std::optional<qint64> maxAmount;
    bool isCash = false;
    bool norwegianTenant = false;
    qint64 remaining = 0;
    bool useRounding = false;
    bool operator==(const PaymentAmountTileRules&) const = default;
};

PaymentAmountTileRules paymentAmountTileRules(const PaymentData& data, const OrderPaymentMethod& method, bool hasFocus,
                                              bool norwegianTenant);
// None when the text passes; else the text to show under the field.
std::optional<QString> validatePaymentAmountTile(const QString& text, const PaymentAmountTileRules& rules);
// Enter on a text ending with "%": the amount text it becomes, none when it stays as typed.
std::optional<QString> convertPaymentAmountPercentage(const QString& text, const PaymentAmountTileRules& rules);

} // namespace tallyra
