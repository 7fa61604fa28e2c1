#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/order/order.h"
#include "data/models/payment/settlement.h"
#include "data/models/payment/settlement_payment.h"
#include "data/repository/order_repository.h"
#include "data/repository/write_ways.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

struct PaymentsListState {
    Order order;
    Settlement settlement;
    AsyncData<QList<SettlementPayment>> payments;
    bool operator==(const PaymentsListState&) const = default;
};

// The payments registered so far on one invoice settlement; read once when made.
class PaymentsListCubit : public Cubit<PaymentsListState> {
public:
    static std::shared_ptr<PaymentsListCubit> create(Order order, OrderRepository orders, Settlement settlement);
    QCoro::Task<void> onInit();

private:
    PaymentsListCubit(PaymentsListState initial, OrderRepository orders);
    OrderRepository m_orders;
};

struct RegisterPaymentState {
    Order order;
    Settlement settlement;
    // Minor units.
    qint64 amount = 0;
    // The start of the paid day (00:00 UTC of it); none when emptied.
    std::optional<api::DateTime> paidAt;
    // None until typed.
    std::optional<QString> externalReference;
    AsyncState<SettlementPayment> registerPaymentState;
    // An earlier try's answer was lost and the invoice's payments did not show it: it may still
    // be booked, so sending again needs the user's yes.
    bool earlierTryMayLand = false;
    bool operator==(const RegisterPaymentState&) const = default;
};

// A payment registered by hand on an invoice settlement.
class RegisterPaymentCubit : public Cubit<RegisterPaymentState> {
public:
    // The amount starts at what is still owed, the paid day at today.
    static std::shared_ptr<RegisterPaymentCubit> create(Order order, OrderRepository orders, Settlement settlement);

    void onAmountChanged(qint64 amount);
    void onPaidAtDateChanged(std::optional<QDate> date);
    void onExternalReferenceChanged(const QString& text);
    // A lost answer is read back from the invoice's payments: found, it is the registration;
    // else the registration fails with the text that it may still land, and the payments are
    // looked at while it may: once it shows, it is the registration.
    QCoro::Task<void> onSubmitted();
    void close() override;
    // The payment a lost answer booked, from the invoice's payments read back: one of the sent
    // amount, day and reference, the newest, when the payments now add up to the sent amount over
    // what was paid in before; none otherwise.
    static std::optional<SettlementPayment> landedPayment(const QList<SettlementPayment>& payments, qint64 paidInBefore,
                                                          qint64 amount, const std::optional<api::DateTime>& paidAt,
                                                          const QString& externalReference);

    // 00:00 UTC of the day.
    static api::DateTime startOfPaidDay(const QDate& day);
    // The typed amount in minor units through the one money reading; 0 when it is no number.
    static qint64 amountOf(const QString& text);
    // The paid day cannot lie before the day the invoice was made.
    static QDate firstPaidDay(const Settlement& settlement);

private:
    RegisterPaymentCubit(RegisterPaymentState initial, OrderRepository orders);
    RegisterPaymentState withIdleRegistration() const;
    void lookForLanding(QList<SettlementPayment> before, SettlementPaymentCreate sent, qint64 paidInBefore);
    OrderRepository m_orders;
    LandingLook m_landingLook;
};

} // namespace tallyra
