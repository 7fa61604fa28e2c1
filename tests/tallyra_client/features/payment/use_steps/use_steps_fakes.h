#pragma once

// The session fakes with a backend that books pre-payments and captures the way the backend
// does: a booking lowers what is left, a capture raises the reservation's captured amount and
// pays the receipt; a repeated uid books nothing more.

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "core/state/completer.h"
#include "features/payment/use_steps/payment_use_steps_backend.h"
#include "tallyra_client/features/payment/payment_test_models.h"

namespace tallyra::usetest {

using namespace paytest;

inline api::DateTime useAt(const char* iso) { return *api::DateTime::parse(iso); }

// A reserved web payment of the order: state complete, status authorized.
inline Settlement useReservation(const QString& uid, qint64 authorized, const char* createdAt)
{
    Settlement s = paySettlement(uid, SettlementCodeENUM::paymentGateway, 0);
    s.status = SettlementStatusENUM::authorized;
    s.authorizedAmount = authorized;
    s.createdAt = useAt(createdAt);
    return s;
}

// A pre-payment booked into the order (negative, as the backend keeps it).
inline Settlement usePrePaid(const QString& uid, qint64 amount, const char* createdAt)
{
    Settlement s = paySettlement(uid, SettlementCodeENUM::prePayment, -amount);
    s.createdAt = useAt(createdAt);
    return s;
}

inline OrderPaymentMethod usePrePaymentMethod()
{
    OrderPaymentMethod m = payMethod(PaymentMethodCodeENUM::prePayment);
    m.name = QStringLiteral("Forskudd");
    m.storePaymentMethodUid = QStringLiteral("spm-prepayment");
    m.settlementCode = QStringLiteral("PREPAYMENT");
    return m;
}

struct UseStepsFakes {
    PaySessionFakes session;
    // What the step's own method list answers.
    OrderPaymentMethodListResponse stepMethods;
    QList<OrderSettlementCreate> orderCreates;
    QList<SettlementCreate> receiptCreates;
    QSet<QString> bookedUids;
    // The next create is booked and its answer lost.
    bool loseNextAnswer = false;
    // The next create's answer is lost before it is booked; landLost() books it later.
    bool loseNextAnswerUnbooked = false;
    std::optional<OrderSettlementCreate> lostUnbooked;
    // When set, the method list waits for it.
    std::optional<Completer<bool>> holdMethods;
    // Capture outcomes one after another: "ok", "lost", "refuse", "unconfirmed", "duplicate"; then "ok".
    QStringList captureScript;
    QSet<QString> capturedUids;
    std::optional<Completer<bool>> holdCapture;
    int uids = 0;

    void bookOnOrder(const QString& uid, qint64 amount)
    {
        Settlement s = paySettlement(uid, SettlementCodeENUM::prePayment, amount);
        session.order.settlements.append(s);
        session.order.settlementTotals.remaining -= amount;
        session.order.settlementTotals.remainingRounded -= amount;
        session.order.settlementTotals.remainingPrePayment -= amount;
        session.order.settleState = session.order.settlementTotals.remaining <= 0 ? OrderSettleStateENUM::complete
                                                                                  : OrderSettleStateENUM::inProgress;
    }

    PaymentUseStepsBackend backend()
    {
        PaymentUseStepsBackend b;
        b.tenantUid = [] { return QStringLiteral("tenant-1"); };
        b.deviceStoreUid = [] { return QStringLiteral("device-store"); };
        b.newSettlementUid = [this] { return QStringLiteral("uid-%1").arg(++uids); };
        b.listPaymentMethods = [this](QString, QString, QString,
                                      std::optional<QList<QString>>) -> QCoro::Task<OrderPaymentMethodListResponse> {
            if (holdMethods) {
                Completer<bool> gate = *holdMethods;
                [[maybe_unused]] const bool opened = co_await gate;
            }
            OrderPaymentMethodListResponse copy = stepMethods;
            co_return copy;
        };
        b.createOrderSettlement = [this](OrderSettlementCreate c, QString, QString,
                                         QString) -> QCoro::Task<Settlement> {
            orderCreates << c;
            const QString uid = c.settlementUid.value_or(QString());
            if (bookedUids.contains(uid))
                std::rethrow_exception(payCoreFailureCode(409, QStringLiteral("ErrDuplicatePrimaryKey")));
            if (loseNextAnswerUnbooked) {
                loseNextAnswerUnbooked = false;
                lostUnbooked = c;
                throw std::runtime_error("connection reset");
            }
            bookedUids.insert(uid);
            bookOnOrder(uid, c.amount);
            if (loseNextAnswer) {
                loseNextAnswer = false;
                throw std::runtime_error("connection reset");
            }
            Settlement made = session.order.settlements.last();
            co_return made;
        };
        b.createSettlementOnReceipt = [this](SettlementCreate c, QString receiptUid, QString,
                                             QString) -> QCoro::Task<Settlement> {
            receiptCreates << c;
            Settlement s = paySettlement(c.settlementUid.value_or(QString()), SettlementCodeENUM::prePayment, c.amount);
            s.orderReceiptUid = receiptUid;
            ReceiptResponse& r = session.receipts[receiptUid];
            r.settlements.append(s);
            r.settlementTotals.remaining -= c.amount;
            co_return s;
        };
        return b;
    }

    // The create whose answer was lost before it was booked lands now.
    void landLost()
    {
        if (!lostUnbooked)
            return;
        const QString uid = lostUnbooked->settlementUid.value_or(QString());
        bookedUids.insert(uid);
        bookOnOrder(uid, lostUnbooked->amount);
        lostUnbooked.reset();
    }

    // Captures pay the receipt they name and raise the reservation's captured amount.
    PaymentSessionBackend sessionBackend()
    {
        PaymentSessionBackend b = session.backend();
        b.createCapture = [this](ReceiptCaptureCreateRequest capture, QString receiptUid, QString,
                                 QString) -> QCoro::Task<ReceiptResponse> {
            session.calls << QStringLiteral("createCapture");
            session.captures.append(capture);
            if (holdCapture) {
                Completer<bool> gate = *holdCapture;
                [[maybe_unused]] const bool opened = co_await gate;
            }
            const QString outcome = captureScript.isEmpty() ? QStringLiteral("ok") : captureScript.takeFirst();
            if (outcome == u"refuse")
                std::rethrow_exception(
                    payCoreFailureCode(422, QStringLiteral("ErrOrderReceiptPaymentGatewayCaptureFailed")));
            if (outcome == u"unconfirmed")
                std::rethrow_exception(
                    payCoreFailureCode(502, QStringLiteral("ErrOrderReceiptPaymentGatewayCaptureUnconfirmed")));
            // A backend that refuses a captureUid it has taken already.
            if (outcome == u"duplicate" && capturedUids.contains(capture.captureUid))
                std::rethrow_exception(payCoreFailureCode(409, QStringLiteral("ErrDuplicatePrimaryKey")));
            if (!capturedUids.contains(capture.captureUid)) {
                capturedUids.insert(capture.captureUid);
                ReceiptResponse& r = session.receipts[receiptUid];
                Settlement paid = paySettlement(QStringLiteral("captured-%1").arg(capturedUids.size()),
                                                SettlementCodeENUM::paymentGateway, capture.amount);
                paid.orderReceiptUid = receiptUid;
                r.settlements.append(paid);
                r.settlementTotals.remaining -= capture.amount;
                r.settleState =
                    r.settlementTotals.remaining <= 0 ? ReceiptStateENUM::complete : ReceiptStateENUM::inProgress;
                for (Settlement& s : session.order.settlements)
                    if (s.settlementUid == capture.settlementUid)
                        s.capturedAmount += capture.amount;
            }
            if (outcome == u"lost")
                throw std::runtime_error("connection reset");
            ReceiptResponse copy = session.receipts.value(receiptUid);
            co_return copy;
        };
        return b;
    }

    qint64 capturedInAll() const
    {
        qint64 sum = 0;
        for (const Settlement& s : session.order.settlements)
            sum += s.capturedAmount;
        return sum;
    }
};

} // namespace tallyra::usetest
