#include "features/payment/payment_methods_state.h"

#include <algorithm>

#include "core/enums/payment_enums_x.h"
#include "core/input_formatters/input_formatters.h"
#include "core/money/decimal.h"
#include "core/text/form_validator.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

bool shownInMethodList(const OrderPaymentMethod& m)
{
    return m.paymentMethodCode != PaymentMethodCodeENUM::prePayment
        && m.paymentMethodCode != PaymentMethodCodeENUM::paymentGateway;
}

QList<OrderPaymentMethod> methodsByPosition(QList<OrderPaymentMethod> methods)
{
    std::stable_sort(methods.begin(), methods.end(),
                     [](const OrderPaymentMethod& a, const OrderPaymentMethod& b) { return a.position < b.position; });
    return methods;
}

QList<OrderPaymentMethod> shownWith(const QList<OrderPaymentMethod>& all, PaymentMethodVisibilityENUM visibility)
{
    QList<OrderPaymentMethod> out;
    for (const OrderPaymentMethod& m : all)
        if (m.visibility == visibility && shownInMethodList(m))
            out << m;
    return methodsByPosition(std::move(out));
}

Decimal decimalOfHundredths(qint64 hundredths)
{
    return Decimal::fromScaled(exact::i128(hundredths) * exact::pow10(Decimal::scale - 2));
}

} // namespace

QList<OrderPaymentMethod> PaymentMethodsState::paymentMethodsAll() const
{
    return paymentData.paymentMethods ? paymentData.paymentMethods->items : QList<OrderPaymentMethod>{};
}

QList<OrderItemMessage> PaymentMethodsState::messages() const
{
    return paymentData.paymentMethods ? paymentData.paymentMethods->messages : QList<OrderItemMessage>{};
}

QList<OrderPaymentMethod> PaymentMethodsState::paymentMethodsFeatured() const
{
    return shownWith(paymentMethodsAll(), PaymentMethodVisibilityENUM::featured);
}

QList<OrderPaymentMethod> PaymentMethodsState::paymentMethodsListed() const
{
    return shownWith(paymentMethodsAll(), PaymentMethodVisibilityENUM::listed);
}

bool PaymentMethodsState::hasFeaturedPaymentMethods() const
{
    const QList<OrderPaymentMethod> all = paymentMethodsAll();
    return std::any_of(all.begin(), all.end(), [](const OrderPaymentMethod& m) {
        return m.visibility == PaymentMethodVisibilityENUM::featured;
    });
}

MinimumPaymentAmountList PaymentMethodsState::minimumPaymentAmountList() const
{
    MinimumPaymentAmountList list;
    for (const OrderPaymentMethod& m : paymentMethodsAll())
        if (m.minimumPaymentAmount > 0)
            list.items.append({m.name, m.paymentMethodCode, m.minimumPaymentAmount});
    return list;
}

std::optional<OrderPaymentMethod> PaymentMethodsState::prePaymentMethod() const
{
    const PaymentTypeENUM type = paymentData.options.type;
    if (type == PaymentTypeENUM::prePayment || type == PaymentTypeENUM::prePaymentRefund
        || paymentData.options.invoiceSettlement || !paymentData.order
        || paymentData.order->settlementTotals.remainingPrePayment <= 0)
        return std::nullopt;
    for (const OrderPaymentMethod& m : paymentMethodsAll())
        if (m.paymentMethodCode == PaymentMethodCodeENUM::prePayment)
            return m;
    return std::nullopt;
}

bool PaymentMethodsState::hasCompletedSettlement(const OrderPaymentMethod& method) const
{
    if (!paymentData.order)
        return false;
    const QList<Settlement>& settlements = paymentData.order->settlements;
    return std::any_of(settlements.begin(), settlements.end(), [&](const Settlement& s) {
        return s.state == SettlementStateENUM::complete
            && toPaymentMethodCodeENUM(s.settlementCode) == method.paymentMethodCode;
    });
}

bool PaymentMethodsState::hasCompletedSettlementForFeaturedPaymentMethods() const
{
    const QList<OrderPaymentMethod> featured = paymentMethodsFeatured();
    return std::all_of(featured.begin(), featured.end(),
                       [this](const OrderPaymentMethod& m) { return hasCompletedSettlement(m); });
}

bool PaymentMethodsState::autofocusFeaturedPaymentMethod(const OrderPaymentMethod& method) const
{
    if (hasCompletedSettlementForFeaturedPaymentMethods())
        return false;
    if (method.isCash() && paymentData.order && paymentData.order->orderTotals.grandTotal == 0)
        return true;
    for (const OrderPaymentMethod& m : paymentMethodsFeatured())
        if (!hasCompletedSettlement(m))
            return m.storePaymentMethodUid == method.storePaymentMethodUid;
    return false;
}

QList<OrderPaymentMethod> prePaymentRestRefundMethods(const QList<OrderPaymentMethod>& methods)
{
    QList<OrderPaymentMethod> out;
    for (const OrderPaymentMethod& m : methods)
        if (m.allowPrepayment && shownInMethodList(m) && m.visibility != PaymentMethodVisibilityENUM::hidden)
            out << m;
    return methodsByPosition(std::move(out));
}

std::shared_ptr<PaymentMethodsCubit> PaymentMethodsCubit::create(std::shared_ptr<PaymentSessionRepository> session)
{
    return std::shared_ptr<PaymentMethodsCubit>(new PaymentMethodsCubit(std::move(session)));
}

PaymentMethodsCubit::PaymentMethodsCubit(std::shared_ptr<PaymentSessionRepository> session)
    : PaymentSessionCubit<PaymentMethodsState>(session, PaymentMethodsState{session->paymentData()})
{
    subscribeToPaymentSession([this](const PaymentData& data) { emit(PaymentMethodsState{data}); });
}

PaymentAmountTileRules paymentAmountTileRules(const PaymentData& data, const OrderPaymentMethod& method, bool hasFocus,
                                              bool norwegianTenant)
{
    PaymentAmountTileRules r;
    const bool unlinked = data.options.type == PaymentTypeENUM::unlinkedPayment;
    r.remaining = data.getTotalRemainingAmount(method);
    r.editable = unlinked || (r.remaining != 0 && method.canEditAmount());
    r.required = hasFocus;
    r.allowDecimal = !method.useRounding;
    r.negative = r.remaining < 0;
    r.allowZero = data.allowZeroAmount(method);
    r.allowPercentage = !unlinked;
    if (data.hasMaxAmountToSettle(method))
        r.maxAmount = r.remaining;
    r.isCash = method.isCash();
    r.norwegianTenant = norwegianTenant;
    r.useRounding = method.useRounding;
    return r;
}

std::optional<QString> validatePaymentAmountTile(const QString& text, const PaymentAmountTileRules& rules)
{
    if (!rules.required && text.trimmed().isEmpty())
        return std::nullopt;
    AmountValidationOptions o;
    o.required = rules.required;
    o.allowDecimal = rules.allowDecimal;
    o.allowNegative = rules.negative;
    o.forceNegative = rules.negative;
    o.allowZero = rules.allowZero;
    o.allowPercentageCharacter = rules.allowPercentage;
    if (rules.maxAmount)
        o.maxAmount = decimalOfHundredths(*rules.maxAmount);
    if (const FormValidator::Result error = FormValidator::ensureAmount(text, o)) {
        if (text.trimmed().isEmpty())
            return error;
        return AppLocalizations::current().invalidAmount();
    }
    return FormValidator::ensurePaymentAmount(text, rules.isCash, rules.norwegianTenant);
}

std::optional<QString> convertPaymentAmountPercentage(const QString& text, const PaymentAmountTileRules& rules)
{
    if (!rules.editable || !rules.allowPercentage || !text.trimmed().endsWith(QLatin1Char('%')))
        return std::nullopt;
    return percentageInputToAmountString(text.trimmed(), rules.remaining, rules.useRounding);
}

} // namespace tallyra
