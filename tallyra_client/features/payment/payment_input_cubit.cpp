/*
 * Works out what the input step of a payment method shows and hands on: the amount, the method's
 * parameters, a gift card's details and the foreign currencies. The state is first filled from the
 * session's payment data; handlers then copy it, change the copy and emit it. Those that wait for
 * the backend read the state again afterwards, so that edits made meanwhile are kept.
 * toInputArgs() finally turns the state into the arguments for processing. Amounts are whole
 * numbers of hundredths, and a negative remainder means a refund.
 */
#include "features/payment/payment_input_cubit.h"

#include "core/time/date_utils.h"

#include <QLoggingCategory>
#include <algorithm>
#include <utility>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "core/text/form_validator.h"
#include "core/time/clock.h"
#include "data/models/currency/currency_details.h"
#include "data/models/order/order_link_type.h"
#include "data/models/payment/settlement.h"
#include "data/repository/config_repository.h"
#include "data/repository/currency_repository.h"
#include "data/repository/giftcard_repository.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"

namespace tallyra {

namespace {

Q_LOGGING_CATEGORY(lcPaymentInput, "tallyra.payment.input", QtInfoMsg)

// A date parameter's value: the moment on the store's clock, with that clock's offset from UTC, so
// the backend reads the day the store means whatever the PC's own zone.
QString localIsoText(const QDateTime& when) { return when.toTimeZone(localTimeZone()).toString(Qt::ISODate); }

// Reads a full timestamp or a bare date, and gives nothing for other text. A bare date such as
// 2030-05-01 counts as the start of that day. A reading without an offset has the store's zone
// attached and is not converted, so its day and hour stay as written.
std::optional<QDateTime> readParameterDate(const QString& value)
{
    QDateTime when = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(value, Qt::ISODate);
    if (!when.isValid()) {
        const QDate day = QDate::fromString(value, Qt::ISODate);
        if (day.isValid())
            when = QDateTime(day, QTime(0, 0));
    }
    if (!when.isValid())
        return std::nullopt;
    // A text without an offset is a reading of the store's clock.
    if (when.timeSpec() == Qt::LocalTime)
        when = QDateTime(when.date(), when.time(), localTimeZone());
    return when;
}

// The validator answers with a value when it objects, so an empty answer means that the number
// passed.
bool isLuhnValid(const QString& value) { return !FormValidator::ensureValidModulus10(value).has_value(); }

// Store credit is among the codes that give nothing here; its look-up is then sent without an
// extension code.
std::optional<ExtendedGiftcardExtensionCodeENUM> extensionCodeFor(PaymentMethodCodeENUM code)
{
    switch (code) {
    case PaymentMethodCodeENUM::tallyragiftcard:
        return ExtendedGiftcardExtensionCodeENUM::tallyragiftcard;
    case PaymentMethodCodeENUM::payexGiftcard:
        return ExtendedGiftcardExtensionCodeENUM::payexGiftcard;
    case PaymentMethodCodeENUM::britannia:
        return ExtendedGiftcardExtensionCodeENUM::britannia;
    default:
        return std::nullopt;
    }
}

} // namespace

// The functions hold references to the repositories, so these must outlive the backend and its
// copies. The order reader and the store and tenant functions are not set here, which is why the
// cubit tests them before calling.
PaymentInputBackend PaymentInputBackend::of(const GiftcardRepository& giftcards, const CurrencyRepository& currencies,
                                            const ConfigRepository& config)
{
    PaymentInputBackend b;
    b.getGiftcardDetails = [&giftcards](std::optional<QString> cvc,
                                        std::optional<ExtendedGiftcardExtensionCodeENUM> code, QString number,
                                        QString store, QString tenant) {
        return giftcards.getGiftcardDetails(std::move(cvc), code, std::move(number), std::move(store),
                                            std::move(tenant));
    };
    // A coroutine lambda keeps its captures in the closure and not in its own frame. The
    // repository is used before the first wait, so nothing captured is touched after it.
    b.listCurrencies = [&currencies](QString tenant) -> QCoro::Task<QList<CurrencyDetails>> {
        auto task = currencies.listCurrencies(std::move(tenant));
        const CurrencyListResponse page = co_await std::move(task);
        co_return page.items;
    };
    b.listConfigCurrencies = [&config](QString tenant) -> QCoro::Task<QList<CurrencyDetails>> {
        auto task = config.listCurrencies(std::move(tenant));
        const CurrencyListResponse page = co_await std::move(task);
        co_return page.items;
    };
    return b;
}

// ---- State

qint64 PaymentInputState::remainingAmountToSettle() const
{
    // A preset amount wins over what the payment data says, here and in the initial and the
    // largest amount, so the three agree for a fixed refund.
    return presetAmountToSettle ? *presetAmountToSettle : paymentData.getTotalRemainingAmount(paymentMethod);
}

qint64 PaymentInputState::initialAmountToSettleValue() const
{
    if (presetAmountToSettle)
        return *presetAmountToSettle;
    // Without a found card there is no cap to pass on; with one, its balance limits the proposal.
    std::optional<qint64> max;
    if (giftcardDetails.isComplete())
        max = giftcardDetails.data->balance;
    return paymentData.initialAmountToSettleValue(paymentMethod, max);
}

bool PaymentInputState::hasMaxAmountToSettle() const
{
    return isLoyaltyPointsPayment() || giftcardDetails.isComplete() || paymentData.hasMaxAmountToSettle(paymentMethod);
}

qint64 PaymentInputState::maxRemainingAmountToSettle() const
{
    if (presetAmountToSettle)
        return *presetAmountToSettle;
    const qint64 remaining = remainingAmountToSettle();
    // With 30000 left and points worth 12000 the limit is 12000. A refund's negative remainder is
    // the smaller number and stays as it is.
    if (isLoyaltyPointsPayment())
        return std::min(remaining, paymentData.loyaltyPointsBalanceOnOrder);
    // Must come before the balance is read, since the details hold usable data only once the
    // look-up is complete.
    if (!giftcardDetails.isComplete())
        return remaining;
    const qint64 balance = giftcardDetails.data->balance;
    // A card that allows cashback may be charged beyond the remainder: with a balance of 50000 and
    // 30000 left the limit is 50000, or the invoice balance if an invoice settlement is to be
    // paid. Without cashback it is the smaller of the two, 30000.
    if (paymentMethod.allowCashback)
        return paymentData.hasInvoiceSettlementToPay() ? paymentData.invoiceBalanceToPay() : balance;
    return std::min(balance, remaining);
}

bool PaymentInputState::showPaymentMethodParametersInput() const
{
    if (paymentMethod.isForeignCash())
        return false;
    // A refund to store credit asks for no card details. canSubmit() lets the same case through
    // without a look-up, so the two conditions must change together, or the step would wait for
    // fields it does not show.
    if (paymentMethod.isStoreCredit() && remainingAmountToSettle() < 0)
        return false;
    return paymentMethod.hasParameters();
}

bool PaymentInputState::canSubmit() const
{
    if (!paymentMethod.isGiftcardOrStoreCredit())
        return true;
    if (paymentMethod.isStoreCredit() && remainingAmountToSettle() < 0)
        return true;
    // Other gift card and store credit payments wait for a finished look-up, so a card in
    // progress, failed or cleared blocks the submit.
    return giftcardDetails.isComplete();
}

// Nothing means that the method has no such parameter; a field left blank gives an empty string
// instead.
std::optional<QString> PaymentInputState::valueOf(const QString& key) const
{
    for (const auto& [parameter, value] : paramKeyInputs)
        if (parameter.key == key)
            return value;
    return std::nullopt;
}

// The key is looked up just for card methods, so another method's parameter that happens to be
// called REFERENCE is not taken for a card number.
std::optional<QString> PaymentInputState::giftcardNumberInputValue() const
{
    if (!paymentMethod.isGiftcardOrStoreCredit())
        return std::nullopt;
    return valueOf(QStringLiteral("REFERENCE"));
}

std::optional<QString> PaymentInputState::giftcardCvcInputValue() const
{
    if (!paymentMethod.isGiftcardOrStoreCredit())
        return std::nullopt;
    return valueOf(QStringLiteral("CVC"));
}

// Some text in the number field is enough here. The look-up while typing is stricter and waits for
// a number that passes its check digit.
bool PaymentInputState::showCheckGiftcardBalanceButton() const
{
    return paymentMethod.isGiftcardOrStoreCredit() && !giftcardDetails.isComplete() && !paymentMethod.isPayexGiftcard()
        && !giftcardNumberInputValue().value_or(QString()).isEmpty();
}

QString PaymentInputState::getInitialParamValue(const PaymentMethodParameter& parameter) const
{
    for (const auto& [p, value] : paramKeyInputs)
        if (p.key == parameter.key)
            return value;
    return {};
}

// The first date parameter decides: if its text cannot be read, later ones are not tried. The day
// is read in the offset the text carries, which is the store's for values written by
// localIsoText().
std::optional<QDate> PaymentInputState::getInitialDateParamValue() const
{
    for (const auto& [p, value] : paramKeyInputs) {
        if (p.keyType != TenantPaymentMethodParameterTypeENUM::date)
            continue;
        const std::optional<QDateTime> when = readParameterDate(value);
        if (!when)
            return std::nullopt;
        return when->date();
    }
    return std::nullopt;
}

PaymentInputArgs PaymentInputState::toInputArgs() const
{
    PaymentInputArgs args;
    args.params = paramKeyInputs;
    args.amountToSettle = amountToSettle;
    // Without a chosen agreement the uid stays unset, which is not the same as an empty one.
    if (selectedAgreement)
        args.tenantPaymentMethodAgreementUid = selectedAgreement->tenantPaymentMethodAgreementUid;
    return args;
}

namespace {
// The number a refund to a mobile goes back to: the one the refunded payment was made with (the
// chosen pre-payment, else the order's latest finished payment by the same method); empty when
// it carries none.
QString settlementMobile(const Settlement& s, const PaymentMethodParameter& parameter)
{
    // The same key is tried before any parameter of the mobile type, so a number stored under
    // another key is still found. Values of blanks only are passed over.
    for (const SettlementParameterResponse& p : s.parameters)
        if (p.key == parameter.key && !p.value.trimmed().isEmpty())
            return p.value;
    for (const SettlementParameterResponse& p : s.parameters)
        if (p.type == TenantPaymentMethodParameterTypeENUM::mobile && !p.value.trimmed().isEmpty())
            return p.value;
    return QString();
}

// The number of the latest finished payment by the method among settlements; empty when none has one.
QString latestPaymentMobile(const QList<Settlement>& settlements, const OrderPaymentMethod& method,
                            const PaymentMethodParameter& parameter)
{
    // Settlements without a number do not count: if the payment at 10:00 has one and that at 11:00
    // has none, the one from 10:00 is used. On equal times the earlier entry in the list stays.
    // The pointer refers into the caller's list, which is not changed here.
    const Settlement* latest = nullptr;
    for (const Settlement& s : settlements)
        if (s.state == SettlementStateENUM::complete && s.paymentMethodCode() == method.paymentMethodCode
            && !settlementMobile(s, parameter).isEmpty()
            && (!latest || latest->createdAt.toQDateTime() < s.createdAt.toQDateTime()))
            latest = &s;
    return latest ? settlementMobile(*latest, parameter) : QString();
}

QString refundedPaymentMobile(const OrderPaymentMethod& method, const PaymentMethodParameter& parameter,
                              const PaymentData& data)
{
    // If the chosen pre-payment carries no number, the search goes on in the order below.
    if (data.options.type == PaymentTypeENUM::prePaymentRefund && data.options.prePaymentSettlement)
        if (const QString mobile = settlementMobile(*data.options.prePaymentSettlement, parameter); !mobile.isEmpty())
            return mobile;
    // With nothing negative left to settle this is no refund, and an old payment's number must not
    // be proposed.
    if (!data.order || data.getTotalRemainingAmount(method) >= 0)
        return QString();
    return latestPaymentMobile(data.order->settlements, method, parameter);
}
} // namespace

// Gives one entry per parameter, in the method's order, with blank ones included. The entries have
// to be there from the start, because later edits look for an existing key and do not add one.
PaymentParameterValues initialPaymentParameterValues(const OrderPaymentMethod& method, const PaymentData& data,
                                                     const QDateTime& now)
{
    PaymentParameterValues values;
    for (const PaymentMethodParameter& p : method.parameters) {
        if (p.keyType == TenantPaymentMethodParameterTypeENUM::date) {
            // An invoice uses the customer's payment terms unless they are 0; other methods keep
            // 14 days. From 1 March, terms of 30 give 31 March, and terms of 0 give 15 March.
            qint64 days = 14;
            if (method.paymentMethodCode == PaymentMethodCodeENUM::invoice && data.customer
                && data.customer->paymentTerms != 0)
                days = data.customer->paymentTerms;
            // The days are counted after the move to the store's zone, so they follow the store's
            // calendar even when the PC's date differs.
            values.append({p, localIsoText(now.toTimeZone(localTimeZone()).addDays(days))});
        } else if (p.keyType == TenantPaymentMethodParameterTypeENUM::mobile) {
            // The refunded payment's number goes before the customer's, since the money should
            // return to where it came from.
            const QString refunded = refundedPaymentMobile(method, p, data);
            values.append({p,
                           !refunded.isEmpty() ? refunded
                               : data.order    ? data.order->customerAddress.mobile
                                               : QString()});
        } else {
            values.append({p, QString()});
        }
    }
    return values;
}

// ---- Controller

std::shared_ptr<PaymentInputCubit> PaymentInputCubit::create(std::shared_ptr<PaymentSessionRepository> session,
                                                             PaymentInputBackend backend, OrderPaymentMethod method,
                                                             std::optional<qint64> presetAmount)
{
    // The tasks call shared_from_this(), which works only once a shared_ptr owns the cubit. They
    // are therefore started here and not in the constructor.
    std::shared_ptr<PaymentInputCubit> cubit(
        new PaymentInputCubit(std::move(session), std::move(backend), std::move(method), presetAmount));
    // Not waited for: the input can be shown while the currencies are still loading.
    if (cubit->state().paymentMethod.isForeignCash())
        spawn(cubit->onGetCurrencies(), QStringLiteral("payment input: currencies"));
    spawn(cubit->onFillRefundMobileFromCreditedOrder(), QStringLiteral("payment input: refunded mobile"));
    // The session's subscription holds the cubit weakly, so it does not keep a closed input alive.
    std::weak_ptr<PaymentInputCubit> weak = cubit;
    cubit->subscribeToPaymentSession([weak](const PaymentData& data) {
        if (auto c = weak.lock())
            c->onSessionData(data);
    });
    return cubit;
}

namespace {
PaymentInputState firstInputState(const PaymentData& data, OrderPaymentMethod method, std::optional<qint64> preset)
{
    PaymentInputState s;
    s.paymentData = data;
    s.paymentMethod = std::move(method);
    s.presetAmountToSettle = preset;
    s.customerInternalNote = data.customer ? data.customer->internalNote : QString();
    s.paramKeyInputs = initialPaymentParameterValues(s.paymentMethod, data, appClock().now());
    // Comes after the payment data, the method and the preset amount, because the calculation
    // reads these from the state.
    s.amountToSettle = s.initialAmountToSettleValue();
    return s;
}
} // namespace

// The session is copied to the base and not moved: the other argument reads it too, and the order
// in which arguments are evaluated is not fixed.
PaymentInputCubit::PaymentInputCubit(std::shared_ptr<PaymentSessionRepository> session, PaymentInputBackend backend,
                                     OrderPaymentMethod method, std::optional<qint64> presetAmount)
    : PaymentSessionCubit<PaymentInputState>(session,
                                             firstInputState(session->paymentData(), std::move(method), presetAmount)),
      m_backend(std::move(backend))
{}

// Takes over new payment data without touching the amount or the parameters already entered, apart
// from one blank mobile number.
void PaymentInputCubit::onSessionData(const PaymentData& data)
{
    PaymentInputState s = state();
    int mobiles = 0;
    for (const auto& [p, value] : s.paramKeyInputs)
        mobiles += p.keyType == TenantPaymentMethodParameterTypeENUM::mobile ? 1 : 0;
    // With two mobile fields it would be unclear which one the customer's number belongs to, so it
    // is filled in only if there is exactly one. A number already entered stays.
    if (mobiles == 1) {
        for (auto& [p, value] : s.paramKeyInputs)
            if (p.keyType == TenantPaymentMethodParameterTypeENUM::mobile && value.trimmed().isEmpty() && data.order)
                value = data.order->customerAddress.mobile;
    }
    s.paymentData = data;
    s.customerInternalNote = data.customer ? data.customer->internalNote : QString();
    emit(std::move(s));
}

// Second source for a refund's mobile number, used when the order at hand gave none. It reads the
// orders that the returned lines credit and takes the number of the latest finished payment by the
// same method.
QCoro::Task<void> PaymentInputCubit::onFillRefundMobileFromCreditedOrder()
{
    // The reads may outlast the dialog that made the cubit.
    auto self = shared_from_this();
    // A copy that lives in the coroutine's frame. The order below refers into it and so stays
    // valid over the waits, even when the state is replaced.
    const PaymentInputState first = state();
    const std::optional<Order>& order = first.paymentData.order;
    // A remainder of 0 or more is no refund, and without an order reader there is nothing to ask.
    if (!m_backend.getOrder || !order || first.paymentData.getTotalRemainingAmount(first.paymentMethod) >= 0)
        co_return;
    // Asked twice, before the reads to save them and after them because a number may have been
    // typed in the meantime.
    const auto blankMobile = [](const PaymentInputState& now) {
        for (const auto& [p, value] : now.paramKeyInputs)
            if (p.keyType == TenantPaymentMethodParameterTypeENUM::mobile && value.trimmed().isEmpty())
                return std::optional<PaymentMethodParameter>(p);
        return std::optional<PaymentMethodParameter>();
    };
    if (!blankMobile(first))
        co_return;
    // The orders the returned lines credit, each read once.
    QList<std::pair<QString, QString>> credited;
    for (const OrderItem& item : order->items)
        for (const OrderLinkType& link : item.creditLinks()) {
            // A link without a store means the order's own store. Two lines that credit the same
            // order in the same store give one pair and so one read; links to this order itself
            // are left out.
            const std::pair<QString, QString> key(link.orderUid,
                                                  link.storeUid.isEmpty() ? order->storeUid : link.storeUid);
            if (!link.orderUid.isEmpty() && link.orderUid != order->orderUid && !credited.contains(key))
                credited.append(key);
        }
    // The settlements of the credited orders are pooled first, so the latest payment is found
    // across them and does not depend on the reading order.
    QList<Settlement> paid;
    for (const auto& [uid, store] : credited) {
        // The try lies inside the loop: an order that cannot be read is logged and the others
        // still count.
        try {
            auto read = m_backend.getOrder(uid, store);
            const Order original = co_await std::move(read);
            paid.append(original.settlements);
        } catch (...) {
            qCWarning(lcPaymentInput) << "the credited order could not be read for its mobile number";
        }
    }
    // The input may have been closed during the reads, and then nothing is emitted.
    if (isClosed())
        co_return;
    // Read afresh, so changes made during the reads are kept and just the one field is replaced.
    PaymentInputState next = state();
    const std::optional<PaymentMethodParameter> blank = blankMobile(next);
    if (!blank)
        co_return;
    const QString mobile = latestPaymentMobile(paid, next.paymentMethod, *blank);
    if (mobile.isEmpty())
        co_return;
    for (auto& [p, value] : next.paramKeyInputs)
        if (p == *blank)
            value = mobile;
    emit(std::move(next));
}

void PaymentInputCubit::onAmountInputChanged(const QString& text)
{
    const std::optional<qint64> amount = api::parseStringToApiDecimalValueOrNull(text);
    // Text that gives no amount, as can happen halfway through typing, leaves the last amount in
    // place.
    if (!amount)
        return;
    PaymentInputState s = state();
    s.amountToSettle = *amount;
    emit(std::move(s));
}

void PaymentInputCubit::onAgreementSelected(std::optional<OrderPaymentMethodAgreement> agreement)
{
    // An empty choice is ignored, so an agreement once selected can be exchanged but not taken
    // back here.
    if (!agreement)
        return;
    PaymentInputState s = state();
    s.selectedAgreement = std::move(agreement);
    emit(std::move(s));
}

// Stores and shows the new value first, then decides for card methods whether it completes a
// number worth looking up. Other methods end after the emit.
QCoro::Task<void> PaymentInputCubit::onPaymentParameterChanged(PaymentMethodParameter parameter, QString value)
{
    auto self = shared_from_this();
    PaymentInputState s = state();
    // Dates are kept in one form, the store's time with its offset; text that cannot be read as a
    // date becomes blank.
    if (parameter.keyType == TenantPaymentMethodParameterTypeENUM::date) {
        const std::optional<QDateTime> when = readParameterDate(value);
        value = when ? localIsoText(*when) : QString();
    }
    for (auto& [p, v] : s.paramKeyInputs)
        if (p.key == parameter.key)
            v = value;
    // Emits a copy and does not move the state away, because the checks below still read from it.
    emit(s);
    const OrderPaymentMethod& method = s.paymentMethod;
    if (!method.isGiftcardOrStoreCredit())
        co_return;
    if (method.isTallyraGiftcardOrStoreCredit()) {
        // The request waits for 16 characters with a right check digit, so typing does not send
        // one per key. Other input drops the card found before, and its balance no longer counts.
        if (value.size() == 16 && isLuhnValid(value)) {
            auto lookup = lookUpCard(parameter.key, value);
            co_await std::move(lookup);
        } else {
            clearCard();
        }
        co_return;
    }
    if (method.isPayexGiftcard()) {
        // This card needs its number and a CVC of 3 characters, which may be entered in either
        // order. Whichever comes last starts the look-up: here the number has changed and the CVC
        // is read from the state, below it is the other way round.
        if (parameter.keyType == TenantPaymentMethodParameterTypeENUM::modulus10) {
            if (isLuhnValid(value) && s.giftcardCvcInputValue().value_or(QString()).size() == 3) {
                auto lookup = lookUpCard(parameter.key, value);
                co_await std::move(lookup);
            } else {
                clearCard();
            }
        } else if (parameter.isCvcParameter()) {
            const QString number = s.giftcardNumberInputValue().value_or(QString());
            if (value.size() == 3 && !number.isEmpty() && isLuhnValid(number)) {
                // Passes the number's key and not that of the changed CVC, since the look-up later
                // compares the card number with the field under this key.
                auto lookup = lookUpCard(QStringLiteral("REFERENCE"), number);
                co_await std::move(lookup);
            } else {
                clearCard();
            }
        }
    }
}

QCoro::Task<void> PaymentInputCubit::onCheckGiftcardBalance()
{
    auto self = shared_from_this();
    const std::optional<QString> number = state().giftcardNumberInputValue();
    // Empty when the method takes no card or has no number parameter; there is nothing to look up
    // then.
    if (!number)
        co_return;
    auto lookup = lookUpCard(QStringLiteral("REFERENCE"), *number);
    co_await std::move(lookup);
}

// Marks the look-up as in progress, asks the backend, and then stores the card or an error. The
// amount changes just on success.
QCoro::Task<void> PaymentInputCubit::lookUpCard(QString parameterKey, QString cardNumber)
{
    auto self = shared_from_this();
    {
        PaymentInputState s = state();
        s.giftcardDetails = AsyncData<GiftcardDetails>::inProgress();
        emit(std::move(s));
    }
    // Remembered from before the request, so that the answer can be checked against the fields as
    // they are when it comes.
    const std::optional<QString> cvc = state().giftcardCvcInputValue();
    const PaymentMethodCodeENUM code = state().paymentMethod.paymentMethodCode;
    // Stays empty on failure. The error is dealt with after the check for changed fields, so a
    // failed look-up of an old number does not mark the new one as wrong.
    std::optional<GiftcardDetails> card;
    try {
        auto task = m_backend.getGiftcardDetails(cvc, extensionCodeFor(code), cardNumber,
                                                 m_backend.storeUid ? m_backend.storeUid() : QString(),
                                                 m_backend.tenantUid ? m_backend.tenantUid() : QString());
        GiftcardDetails answer = co_await std::move(task);
        card = std::move(answer);
    } catch (...) {
        // The card number and CVC stay out of the log.
        qCInfo(lcPaymentInput) << "gift card look-up failed";
    }
    PaymentInputState s = state();
    // An answer for a number or CVC no longer in the fields is dropped.
    if (s.valueOf(parameterKey) != cardNumber || s.giftcardCvcInputValue() != cvc)
        co_return;
    if (!card) {
        const AppLocalizations& l = AppLocalizations::current();
        s.giftcardDetails = AsyncData<GiftcardDetails>::failed(
            code == PaymentMethodCodeENUM::storeCredit ? l.paymentParamInputStoreCreditNotFoundValidationErrorText()
                                                       : l.noGiftcardFoundErrorText());
        emit(std::move(s));
        co_return;
    }
    // The card itself says whether its CVC is needed. The parameter is exchanged and the value
    // typed for it stays. This match goes by name in capitals, while values are found by key.
    for (auto& [p, v] : s.paramKeyInputs)
        if (p.name.toUpper() == QLatin1String("CVC"))
            p = p.copyWithRequired(card->cvcRequired);
    // Starts from what remains and not from the amount typed before: with 30000 left and 12000 on
    // the card it becomes 12000, leaving the rest for another payment.
    s.amountToSettle = std::min(s.remainingAmountToSettle(), card->balance);
    s.giftcardDetails = AsyncData<GiftcardDetails>::complete(*card);
    emit(std::move(s));
}

// Undoes a look-up: without a card there is no balance to cap the amount, so it goes back to the
// full remainder, replacing an amount typed by hand.
void PaymentInputCubit::clearCard()
{
    PaymentInputState s = state();
    s.giftcardDetails = AsyncData<GiftcardDetails>::idle();
    s.amountToSettle = s.remainingAmountToSettle();
    emit(std::move(s));
}

// Loads two lists one after the other and joins them by currency code. The first decides which
// currencies are offered; those found just in the configuration are ignored.
QCoro::Task<void> PaymentInputCubit::onGetCurrencies()
{
    auto self = shared_from_this();
    {
        PaymentInputState s = state();
        s.currenciesWithName = AsyncData<QList<CurrencyWithName>>::inProgress();
        emit(std::move(s));
    }
    // Keeps the failure until after the try block, so success and failure share one final emit on
    // a freshly read state.
    std::exception_ptr failure;
    QList<CurrencyWithName> out;
    try {
        const QString tenant = m_backend.tenantUid ? m_backend.tenantUid() : QString();
        auto first = m_backend.listCurrencies(tenant);
        const QList<CurrencyDetails> currencies = co_await std::move(first);
        auto second = m_backend.listConfigCurrencies(tenant);
        const QList<CurrencyDetails> named = co_await std::move(second);
        for (const CurrencyDetails& c : currencies) {
            auto match = std::find_if(named.begin(), named.end(),
                                      [&](const CurrencyDetails& n) { return n.currencyCode == c.currencyCode; });
            // One currency without a match makes the whole load fail: the exception is caught just
            // below, and no partial list is offered.
            if (match == named.end())
                throw std::runtime_error("a currency is missing from the configuration");
            out.append({c, match->currencyCode});
        }
    } catch (...) {
        failure = std::current_exception();
    }
    PaymentInputState s = state();
    s.currenciesWithName = failure ? AsyncData<QList<CurrencyWithName>>::failed(exceptionMessage(failure))
                                   : AsyncData<QList<CurrencyWithName>>::complete(std::move(out));
    emit(std::move(s));
}

qint64 foreignCashTotalToSettle(qint64 remainingMinor, qint64 exchangeRate)
{
    // Also keeps the division below from a rate of 0.
    if (exchangeRate <= 0)
        return 0;
    // Hundredths of the foreign currency, rounded away from zero: paid, it is worth at least what
    // remains at the rate (times the rate over 100), however the backend rounds that to the øre, so
    // it settles the sale, or the refund; what it gives more is less than one hundredth's worth.
    const qint64 magnitude = remainingMinor < 0 ? -remainingMinor : remainingMinor;
    // Adding the rate less 1 makes the division round up. With 10000 left at a rate of 750 it is
    // 1000749 / 750 = 1334, worth 1334 * 750 / 100 = 10005, while 1333 would be worth 9997 and
    // fall short. The sign is set aside first, since integer division cuts towards zero and would
    // round a refund wrongly; -10000 gives -1334.
    const qint64 total = (magnitude * 100 + exchangeRate - 1) / exchangeRate;
    return remainingMinor < 0 ? -total : total;
}

qint64 foreignCashMaximum(qint64 maxMinor, qint64 exchangeRate)
{
    if (exchangeRate <= 0)
        return 0;
    // Whole units, rounded up.
    const qint64 magnitude = maxMinor < 0 ? -maxMinor : maxMinor;
    // Has no factor of 100, because the result counts whole units and not hundredths. With 10000
    // at a rate of 750 it is 10749 / 750 = 14 units, worth 10500, while 13 would reach just 9750.
    const qint64 units = (magnitude + exchangeRate - 1) / exchangeRate;
    return maxMinor < 0 ? -units : units;
}

} // namespace tallyra
