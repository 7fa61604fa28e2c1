#pragma once

// The state holder of the amount and parameter input of one chosen payment method.

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "data/models/currency/currency_details.h"
#include "data/models/giftcard/giftcard_details.h"
#include "data/models/order/order.h"
#include "data/models/payment/order_payment_method_agreement.h"
#include "features/currencies/currency_with_name.h"
#include "features/payment/payment_flow_states.h"
#include "features/payment/payment_session_repository.h"

namespace tallyra {

class ConfigRepository;
class CurrencyRepository;
class GiftcardRepository;

// The backend calls of the input; the repositories' by default, fakes in tests.
struct PaymentInputBackend {
    std::function<QCoro::Task<GiftcardDetails>(std::optional<QString> cvc,
                                               std::optional<ExtendedGiftcardExtensionCodeENUM> extensionCode,
                                               QString cardNumber, QString storeUid, QString tenantUid)>
        getGiftcardDetails;
    std::function<QCoro::Task<QList<CurrencyDetails>>(QString tenantUid)> listCurrencies;
    // The same list from the configuration, which names the currencies.
    std::function<QCoro::Task<QList<CurrencyDetails>>(QString tenantUid)> listConfigCurrencies;
    std::function<QString()> tenantUid;
    std::function<QString()> storeUid;
    // An order by uid and store: the one a return credits, whose payment a refund goes back to.
    std::function<QCoro::Task<Order>(QString orderUid, QString storeUid)> getOrder;

    // The repositories outlive the backend (the root context holds them).
    static PaymentInputBackend of(const GiftcardRepository& giftcards, const CurrencyRepository& currencies,
                                  const ConfigRepository& config);
};

using PaymentParameterValues = QList<QPair<PaymentMethodParameter, QString>>;

struct PaymentInputState {
    PaymentData paymentData;
    OrderPaymentMethod paymentMethod;
    PaymentParameterValues paramKeyInputs;
    AsyncData<GiftcardDetails> giftcardDetails;
    AsyncData<QList<CurrencyWithName>> currenciesWithName;
    // Minor units; of the foreign currency for foreign cash.
    qint64 amountToSettle = 0;
    QString customerInternalNote;
    std::optional<OrderPaymentMethodAgreement> selectedAgreement;
    std::optional<qint64> presetAmountToSettle;

    qint64 remainingAmountToSettle() const;
    qint64 initialAmountToSettleValue() const;
    qint64 grandTotal() const { return paymentData.grandTotal(); }
    bool isLoyaltyPointsPayment() const
    {
        return paymentMethod.paymentMethodCode == PaymentMethodCodeENUM::loyaltyPoints;
    }
    bool hasMaxAmountToSettle() const;
    qint64 maxRemainingAmountToSettle() const;
    bool showPaymentMethodParametersInput() const;
    bool showAgreementInput() const { return paymentData.canChooseAgreement(paymentMethod); }
    bool canSubmit() const;
    std::optional<QString> giftcardNumberInputValue() const;
    std::optional<QString> giftcardCvcInputValue() const;
    bool showCheckGiftcardBalanceButton() const;
    QString getInitialParamValue(const PaymentMethodParameter& parameter) const;
    std::optional<QDate> getInitialDateParamValue() const;
    // The value of the parameter with the key; none when the method has no such parameter.
    std::optional<QString> valueOf(const QString& key) const;

    PaymentInputArgs toInputArgs() const;

    bool operator==(const PaymentInputState&) const = default;
};

// The starting parameter values of a method: a date N days ahead (the customer's terms for an
// invoice, else 14), for a refund the mobile number of the payment it refunds, else the order's
// mobile number, else empty.
PaymentParameterValues initialPaymentParameterValues(const OrderPaymentMethod& method, const PaymentData& data,
                                                     const QDateTime& now);

// A foreign currency row: what remains (minor units of the local currency) in hundredths of the
// foreign currency, at an exchange rate in hundredths of the local currency per foreign unit; the
// least amount whose worth at the rate covers what remains (a refund's alike, below 0).
qint64 foreignCashTotalToSettle(qint64 remainingMinor, qint64 exchangeRate);
// The row's maximum in whole foreign units, rounded up.
qint64 foreignCashMaximum(qint64 maxMinor, qint64 exchangeRate);

class PaymentInputCubit : public PaymentSessionCubit<PaymentInputState> {
public:
    static std::shared_ptr<PaymentInputCubit> create(std::shared_ptr<PaymentSessionRepository> session,
                                                     PaymentInputBackend backend, OrderPaymentMethod method,
                                                     std::optional<qint64> presetAmount);

    void onAmountInputChanged(const QString& text);
    void onAgreementSelected(std::optional<OrderPaymentMethodAgreement> agreement);
    QCoro::Task<void> onPaymentParameterChanged(PaymentMethodParameter parameter, QString value);
    QCoro::Task<void> onCheckGiftcardBalance();
    QCoro::Task<void> onGetCurrencies();
    // A refund to a mobile whose number is still blank: the number the credited order was paid with.
    QCoro::Task<void> onFillRefundMobileFromCreditedOrder();

private:
    PaymentInputCubit(std::shared_ptr<PaymentSessionRepository> session, PaymentInputBackend backend,
                      OrderPaymentMethod method, std::optional<qint64> presetAmount);
    void onSessionData(const PaymentData& data);
    QCoro::Task<void> lookUpCard(QString parameterKey, QString cardNumber);
    void clearCard();

    PaymentInputBackend m_backend;
};

} // namespace tallyra
