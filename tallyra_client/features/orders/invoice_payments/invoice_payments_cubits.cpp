/*
 * Loads the payments of one settlement and registers a new one, working out whether it was booked
 * when the answer is lost. Edits flow through the change handlers into the state, and onSubmitted
 * builds its request from there. After an unknown outcome it reads the payments back and
 * landedPayment searches them; if the payment is not found, lookForLanding keeps watching. A late
 * find ends in the same completed state as a direct answer.
 */
#include "features/orders/invoice_payments/invoice_payments_cubits.h"

#include "core/diagnostics/exception_message.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/payment/settlement_requests.h"
#include "data/repository/exceptions.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"

namespace tallyra {

// Only fills the state; the payments are loaded when the caller runs onInit.
std::shared_ptr<PaymentsListCubit> PaymentsListCubit::create(Order order, OrderRepository orders, Settlement settlement)
{
    PaymentsListState initial;
    initial.order = std::move(order);
    initial.settlement = std::move(settlement);
    std::shared_ptr<PaymentsListCubit> cubit(new PaymentsListCubit(std::move(initial), std::move(orders)));
    return cubit;
}

PaymentsListCubit::PaymentsListCubit(PaymentsListState initial, OrderRepository orders)
    : Cubit(std::move(initial)), m_orders(std::move(orders))
{}

QCoro::Task<void> PaymentsListCubit::onInit()
{
    auto self = selfPtr(this);
    PaymentsListState busy = state();
    busy.payments = AsyncData<QList<SettlementPayment>>::inProgress();
    emit(busy);
    const QString tenantUid = DeviceManager::instance().deviceInfo().tenantInfo.tenantUid;
    const Order order = state().order;
    const QString settlementUid = state().settlement.settlementUid;
    // The lambda captures a bare this, which self above keeps valid while the read is suspended.
    auto task = AsyncData<QList<SettlementPayment>>::guard([this, order, settlementUid, tenantUid] {
        return m_orders.listPaymentsForSettlement(order.orderUid, settlementUid, order.storeUid, tenantUid);
    });
    AsyncData<QList<SettlementPayment>> outcome = co_await std::move(task);
    // Taken afresh after the wait, so that only the payments are replaced and not the rest of the
    // state.
    PaymentsListState done = state();
    done.payments = std::move(outcome);
    emit(done);
}

std::shared_ptr<RegisterPaymentCubit> RegisterPaymentCubit::create(Order order, OrderRepository orders,
                                                                   Settlement settlement)
{
    RegisterPaymentState initial;
    initial.order = std::move(order);
    // Proposes the open balance, and zero when too much has been paid: a balance of -500 gives 0.
    // It is read before the settlement is moved away on the next line.
    initial.amount = std::max<qint64>(0, settlement.balanceAmount());
    initial.settlement = std::move(settlement);
    initial.paidAt = startOfPaidDay(appClock().now().date());
    return std::shared_ptr<RegisterPaymentCubit>(new RegisterPaymentCubit(std::move(initial), std::move(orders)));
}

RegisterPaymentCubit::RegisterPaymentCubit(RegisterPaymentState initial, OrderRepository orders)
    : Cubit(std::move(initial)), m_orders(std::move(orders))
{}

// Stores a calendar day as midnight UTC, whatever the local zone: 5 March becomes 5 March 00:00
// UTC. landedPayment compares days in UTC as well, so both must change together.
api::DateTime RegisterPaymentCubit::startOfPaidDay(const QDate& day)
{
    return api::DateTime::utc(day.year(), day.month(), day.day());
}

// Text that cannot be parsed counts as 0, so the caller cannot tell it from a typed zero.
qint64 RegisterPaymentCubit::amountOf(const QString& text)
{
    return api::parseStringToApiDecimalValueOrNull(text).value_or(0);
}

// The creation moment is turned into a local day: 4 March 23:30 UTC is 5 March in a zone one hour
// ahead.
QDate RegisterPaymentCubit::firstPaidDay(const Settlement& settlement)
{
    return settlement.createdAt.toQDateTime().toTimeZone(localTimeZone()).date();
}

// Each edit starts from here, which clears the previous result or error. earlierTryMayLand is
// kept, because editing a field does not settle an earlier payment.
RegisterPaymentState RegisterPaymentCubit::withIdleRegistration() const
{
    RegisterPaymentState next = state();
    next.registerPaymentState = {};
    return next;
}

void RegisterPaymentCubit::onAmountChanged(qint64 amount)
{
    RegisterPaymentState next = withIdleRegistration();
    next.amount = amount;
    emit(next);
}

void RegisterPaymentCubit::onPaidAtDateChanged(std::optional<QDate> date)
{
    RegisterPaymentState next = withIdleRegistration();
    // A cleared or invalid date is stored as none instead of keeping the old one, and a payment
    // submitted then carries no date.
    next.paidAt = date && date->isValid() ? std::optional(startOfPaidDay(*date)) : std::nullopt;
    emit(next);
}

void RegisterPaymentCubit::onExternalReferenceChanged(const QString& text)
{
    RegisterPaymentState next = withIdleRegistration();
    next.externalReference = text;
    emit(next);
}

// Searches a payment list for the one just sent, first by the total and then by its details. None
// means that the list does not show it, not that it was refused.
std::optional<SettlementPayment> RegisterPaymentCubit::landedPayment(const QList<SettlementPayment>& payments,
                                                                     qint64 paidInBefore, qint64 amount,
                                                                     const std::optional<api::DateTime>& paidAt,
                                                                     const QString& externalReference)
{
    qint64 paidIn = 0;
    for (const SettlementPayment& p : payments)
        paidIn += p.amount;
    // With 10000 paid in before and 2500 sent, the list must add up to at least 12500. Without
    // this test an older payment of the same amount, day and reference would pass for the new one.
    if (paidIn < paidInBefore + amount)
        return std::nullopt;
    // Without a paid date there is no day to compare, and amount and reference decide alone.
    const std::optional<QDate> day =
        paidAt ? std::optional(paidAt->toQDateTime().toUTC().date()) : std::optional<QDate>();
    std::optional<SettlementPayment> newest;
    for (const SettlementPayment& p : payments) {
        if (p.amount != amount || p.externalReference != externalReference)
            continue;
        if (day && p.paidAt.toQDateTime().toUTC().date() != *day)
            continue;
        // Among equal matches the latest created wins; on a tie the first in the list stays.
        if (!newest || newest->createdAt.toQDateTime() < p.createdAt.toQDateTime())
            newest = p;
    }
    return newest;
}

QCoro::Task<void> RegisterPaymentCubit::onSubmitted()
{
    // Tested before the first suspension and followed at once by the busy state, so a second tap
    // does not send a second payment.
    if (state().registerPaymentState.isInProgress())
        co_return;
    auto self = selfPtr(this);
    RegisterPaymentState busy = state();
    busy.registerPaymentState = AsyncState<SettlementPayment>::inProgress();
    emit(busy);
    // The request is a copy taken before the wait. The read-back has to look for what was sent,
    // even if the fields in the state change in the meantime.
    SettlementPaymentCreate payment;
    payment.amount = state().amount;
    payment.paidAt = state().paidAt;
    payment.externalReference = state().externalReference;
    const Order order = state().order;
    const QString settlementUid = state().settlement.settlementUid;
    const qint64 paidInBefore = state().settlement.paymentAmount;
    const QString tenantUid = DeviceManager::instance().deviceInfo().tenantInfo.tenantUid;
    std::optional<SettlementPayment> registered;
    // C++ does not allow co_await inside a catch handler, so the exception is kept and the
    // read-back runs after it.
    std::exception_ptr failure;
    try {
        auto call = m_orders.addPaymentForSettlement(payment, order.orderUid, settlementUid, order.storeUid, tenantUid);
        registered = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    bool mayLand = false;
    // Stays none when the reading fails too; the later look then starts from an empty list.
    std::optional<QList<SettlementPayment>> readBack;
    if (failure && isWriteOutcomeUnknown(failure)) {
        // The payment has no uid of ours: the invoice's payments tell whether it was booked.
        try {
            auto reading = m_orders.listPaymentsForSettlement(order.orderUid, settlementUid, order.storeUid, tenantUid);
            readBack = co_await std::move(reading);
            registered = landedPayment(*readBack, paidInBefore, payment.amount, payment.paidAt,
                                       payment.externalReference.value_or(QString()));
        } catch (...) {}
        // A payment found in the list turns the lost answer into a success; otherwise it counts as
        // one that may still be booked.
        if (registered)
            failure = nullptr;
        else
            mayLand = true;
    }
    // Once the cubit is closed, no result is published and no new look is started.
    if (isClosed())
        co_return;
    RegisterPaymentState done = state();
    if (failure) {
        // Stays set once raised: if the first try lost its answer and the second is plainly
        // refused, the first may still be booked.
        done.earlierTryMayLand = done.earlierTryMayLand || mayLand;
        done.registerPaymentState = AsyncState<SettlementPayment>::failed(
            mayLand ? AppLocalizations::current().registerPaymentAnswerLostMayStillLand() : exceptionMessage(failure));
        if (mayLand)
            lookForLanding(readBack.value_or(QList<SettlementPayment>{}), payment, paidInBefore);
    } else {
        // Success ends the look left over from an earlier try. Without a failure, registered is
        // filled, either by the call or by the read-back.
        m_landingLook.stop();
        done.earlierTryMayLand = false;
        done.registerPaymentState = AsyncState<SettlementPayment>::complete(*registered);
    }
    emit(done);
}

// Watches the settlement's payments after a lost answer, with the list read so far as the starting
// point. The arguments are taken by value because the look goes on after onSubmitted has returned.
void RegisterPaymentCubit::lookForLanding(QList<SettlementPayment> before, SettlementPaymentCreate sent,
                                          qint64 paidInBefore)
{
    const Order order = state().order;
    const QString settlementUid = state().settlement.settlementUid;
    const QString tenantUid = DeviceManager::instance().deviceInfo().tenantInfo.tenantUid;
    lookUntilChangedWhileOpen<QList<SettlementPayment>>(
        *this, m_landingLook, std::move(before),
        [order, settlementUid, tenantUid](RegisterPaymentCubit& c) {
            return c.m_orders.listPaymentsForSettlement(order.orderUid, settlementUid, order.storeUid, tenantUid);
        },
        [sent, paidInBefore](RegisterPaymentCubit& c, QList<SettlementPayment> now) {
            // Matched against the values sent and the total from before that try, not against the
            // current fields, which may have been edited since.
            const std::optional<SettlementPayment> landed =
                landedPayment(now, paidInBefore, sent.amount, sent.paidAt, sent.externalReference.value_or(QString()));
            // Another change than this payment: the user decides, as before.
            if (!landed || c.state().registerPaymentState.isInProgress())
                return;
            // Reached only with a match and no submission running; a running one publishes its own
            // result.
            RegisterPaymentState done = c.state();
            done.earlierTryMayLand = false;
            done.registerPaymentState = AsyncState<SettlementPayment>::complete(*landed);
            c.emit(done);
        });
}

void RegisterPaymentCubit::close()
{
    // Stopped before the base class closes, so that the look does not outlast the open cubit.
    m_landingLook.stop();
    Cubit::close();
}

} // namespace tallyra
