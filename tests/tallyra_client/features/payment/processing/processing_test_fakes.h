/*
 * Builds backends whose answers come from fields of one shared fixture, so a test scripts replies,
 * failures and delays and then reads back what was asked. A payment call first stores its
 * arguments, where there is a list for them, then passes through failIfAsked, which logs a name
 * and may throw, and finally answers from the scripted data. The lambdas capture the fixture's
 * address, so it must stay in place and outlive the backends it hands out. Reads and creates share
 * one settlement as the default answer, and two one-shot gates let a test suspend a call halfway.
 */
#pragma once

// A processing backend of fakes over the session fakes: settlements answer as the test scripts
// them, and every call is recorded.

#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

#include "core/state/completer.h"
#include "features/payment/processing/payment_processing_cubit.h"
#include "tallyra_client/features/payment/payment_test_models.h"

namespace tallyra::proctest {

using namespace paytest;

struct ProcessingFakes {
    PaySessionFakes session;
    // What a create answers.
    Settlement created;
    // What the reads answer one after another; the last one repeats.
    QList<Settlement> reads;
    // The check flag of each settlement read as passed; nullopt is kept apart from false.
    QList<std::optional<bool>> readChecks;
    QList<bool> deletes;
    // Filled by createOrderSettlement and createPaymentForSettlement alike; the names in calls
    // tell them apart.
    QList<OrderSettlementCreate> orderCreates;
    QList<SettlementCreate> otherCreates;
    QList<SettlementRefundCreate> refunds;
    QStringList calls;
    // Failures to throw, by call name (used once each).
    QMap<QString, std::exception_ptr> failNext;
    // When set, the next read waits for it.
    std::optional<Completer<bool>> holdNextRead;
    // When set, the next order settlement's answer waits for it.
    std::optional<Completer<bool>> holdCreate;
    // Empty both before the first task listing and after one made without a wait.
    std::optional<qint64> tasksWait;
    // The store's orders the search for a landed payment order looks through, and its start times.
    QList<Order> storeOrders;
    QList<QDateTime> searchedFrom;
    int uids = 0;
    // Run when an order settlement is created, before its answer (or its failure) leaves.
    std::function<void()> onOrderCreate;

    // The name is logged before the throw, so failed calls count too. Keys must match the string
    // passed here, not the backend member: both deletes use "deleteSettlement", both reads
    // "getSettlement", and getOrder "getPaymentOrder".
    void failIfAsked(const QString& name)
    {
        calls << name;
        // take removes the entry and gives a null pointer when there is none, so a repeat of the
        // call succeeds.
        if (auto f = failNext.take(name))
            std::rethrow_exception(f);
    }

    Settlement nextRead()
    {
        if (reads.isEmpty())
            return created;
        // With reads A and B, successive calls give A, B, B, because the last entry is never
        // removed.
        return reads.size() > 1 ? reads.takeFirst() : reads.first();
    }

    PaymentSessionBackend sessionBackend()
    {
        PaymentSessionBackend b = session.backend();
        // The original function is copied out first; calling through the member after it is
        // replaced would recurse without end.
        auto list = b.listReceiptTasks;
        b.listReceiptTasks = [this, list](QString uid, QString store, QString tenant, std::optional<qint64> wait) {
            tasksWait = wait;
            return list(uid, store, tenant, wait);
        };
        return b;
    }

    PaymentProcessingBackend backend()
    {
        PaymentProcessingBackend b;
        b.tenantUid = [] { return QStringLiteral("tenant-1"); };
        // The first uid is "uid-1", the same one procSettlement uses.
        b.newSettlementUid = [this] { return QStringLiteral("uid-%1").arg(++uids); };
        b.createOrderSettlement = [this](OrderSettlementCreate c, QString, QString,
                                         QString) -> QCoro::Task<Settlement> {
            orderCreates << c;
            if (holdCreate) {
                // The gate is taken out of the member before waiting, so a second create made
                // meanwhile runs straight through.
                Completer<bool> gate = *holdCreate;
                holdCreate.reset();
                [[maybe_unused]] const bool answered = co_await gate;
            }
            // Running ahead of the failure check lets a test add the order to storeOrders and
            // still have the create fail, as when a payment lands but its answer is lost. The hook
            // may also change the answer, which is copied afterwards.
            if (onOrderCreate)
                onOrderCreate();
            failIfAsked(QStringLiteral("createOrderSettlement"));
            Settlement s = created;
            co_return s;
        };
        b.createSettlementOnReceipt = [this](SettlementCreate c, QString, QString, QString) -> QCoro::Task<Settlement> {
            otherCreates << c;
            failIfAsked(QStringLiteral("createSettlementOnReceipt"));
            Settlement s = created;
            co_return s;
        };
        b.createOrderPrePaymentSettlement = [this](SettlementCreate c, QString, QString,
                                                   QString) -> QCoro::Task<Settlement> {
            otherCreates << c;
            failIfAsked(QStringLiteral("createOrderPrePaymentSettlement"));
            Settlement s = created;
            co_return s;
        };
        b.createOrderPrePaymentRefundSettlement = [this](SettlementRefundCreate c, QString, QString,
                                                         QString) -> QCoro::Task<Settlement> {
            refunds << c;
            failIfAsked(QStringLiteral("createOrderPrePaymentRefundSettlement"));
            Settlement s = created;
            co_return s;
        };
        b.createPaymentForSettlement = [this](OrderSettlementCreate c, QString, QString, QString,
                                              QString) -> QCoro::Task<Order> {
            orderCreates << c;
            failIfAsked(QStringLiteral("createPaymentForSettlement"));
            // Works on a copy, so session.order keeps its own uid and settlements.
            Order o = session.order;
            o.orderUid = QStringLiteral("payment-order");
            o.settlements = {created};
            co_return o;
        };
        auto read = [this](std::optional<bool> check, QString uid) -> QCoro::Task<Settlement> {
            readChecks << check;
            if (holdNextRead) {
                Completer<bool> gate = *holdNextRead;
                holdNextRead.reset();
                // The answer is drawn before the wait, so reads match calls in the order they were
                // made: with A and B scripted, the held read keeps A while a later one gets B and
                // may finish first. Logging and failure come only once the gate opens.
                Settlement answer = nextRead();
                answer.settlementUid = uid;
                [[maybe_unused]] const bool opened = co_await gate;
                failIfAsked(QStringLiteral("getSettlement"));
                co_return answer;
            }
            failIfAsked(QStringLiteral("getSettlement"));
            Settlement answer = nextRead();
            // The requested uid replaces the scripted one, so one scripted settlement can answer
            // for any uid.
            answer.settlementUid = uid;
            co_return answer;
        };
        b.getOrderSettlement = [read](std::optional<bool> check, QString, QString uid, QString, QString) {
            return read(check, uid);
        };
        b.getSettlementOnReceipt = [read](std::optional<bool> check, QString, QString uid, QString, QString) {
            return read(check, uid);
        };
        b.deleteOrderSettlement = [this](QString, QString, QString, QString, bool force) -> QCoro::Task<void> {
            deletes << force;
            failIfAsked(QStringLiteral("deleteSettlement"));
            co_return;
        };
        b.deleteSettlementOnReceipt = [this](QString, QString, QString, QString, bool force) -> QCoro::Task<void> {
            deletes << force;
            failIfAsked(QStringLiteral("deleteSettlement"));
            co_return;
        };
        b.findOrderWithSettlement = [this](QString uid, QString, QDateTime from,
                                           QString) -> QCoro::Task<std::optional<Order>> {
            searchedFrom << from;
            failIfAsked(QStringLiteral("findOrderWithSettlement"));
            // Only the settlement uid decides the match; the start time is recorded but filters
            // nothing out.
            for (const Order& o : storeOrders)
                for (const Settlement& s : o.settlements)
                    if (s.settlementUid == uid)
                        co_return std::optional<Order>(o);
            co_return std::nullopt;
        };
        b.getOrder = [this](QString, QString, QString) -> QCoro::Task<Order> {
            failIfAsked(QStringLiteral("getPaymentOrder"));
            Order o = session.order;
            co_return o;
        };
        return b;
    }
};

inline Settlement procSettlement(SettlementCodeENUM code, qint64 amount, SettlementStateENUM state,
                                 SettlementStatusENUM status = SettlementStatusENUM::processing)
{
    // The uid is fixed, so settlements built here differ only in code, amount, state and status.
    Settlement s = paySettlement(QStringLiteral("uid-1"), code, amount, state);
    s.status = status;
    return s;
}

inline PaymentMessage procMessage(const QString& key, const QString& text)
{
    PaymentMessage m;
    m.key = key;
    m.message = text;
    return m;
}

} // namespace tallyra::proctest
