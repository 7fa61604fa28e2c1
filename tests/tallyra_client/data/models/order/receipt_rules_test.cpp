// A receipt read from the backend and its rules: settled, payments running or none, what a
// gateway reservation counts for on this receipt, and the labels of its tasks.

#include <gtest/gtest.h>

#include "data/models/receipt/receipt_response.h"
#include "l10n/app_localizations.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/OrderReceiptTaskListResponse.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"

using namespace tallyra;

namespace {

// Read anew and returned by value, so a test can work on the receipt without touching another's.
ReceiptResponse receiptFromPaymentsFixture()
{
    return ReceiptResponse::fromTallyraCore(
        api::ReceiptResponseSchema::fromJson(tallyra::test::loadWireFixture("payments", "receipt.json")));
}

// Sets the four members the receipt rules below turn on and leaves the rest at their defaults.
// Settlements built here have no uid, so tests cannot tell two of them apart by it.
Settlement receiptSettlement(SettlementCodeENUM code, SettlementStatusENUM status, SettlementStateENUM state,
                             qint64 amount)
{
    Settlement s;
    s.settlementCode = code;
    s.status = status;
    s.state = state;
    s.amount = amount;
    return s;
}

// An authorized gateway reservation of the amount, captured as given onto receipts.
Settlement gatewayReservation(qint64 amount, QList<std::pair<QString, qint64>> captures)
{
    Settlement s = receiptSettlement(SettlementCodeENUM::paymentGateway, SettlementStatusENUM::authorized,
                                     SettlementStateENUM::inProgress, amount);
    for (const auto& [receiptUid, captured] : captures)
        s.transactions.append({QStringLiteral("CAPTURE"), captured, receiptUid});
    // The authorization names no receipt, so its amount must not count for any: a reservation of
    // 1000 without captures adds 0 to a receipt. It comes after the captures, which also shows
    // that the sum does not depend on the authorization standing first.
    s.transactions.append({QStringLiteral("AUTHORIZE"), amount, QString()});
    return s;
}

// The uid is fixed to "receipt-2". In the tests below, captures on "receipt-2" are therefore this
// receipt's own and those on "receipt-1" belong to another one.
ReceiptResponse receiptWith(ReceiptStateENUM state, QList<Settlement> settlements)
{
    ReceiptResponse r;
    r.orderReceiptUid = QStringLiteral("receipt-2");
    r.settleState = state;
    r.settlements = std::move(settlements);
    return r;
}

} // namespace

TEST(ReceiptModel, ReadsTheReceiptWithItsLinesSettlementsAndTasks)
{
    const ReceiptResponse r = receiptFromPaymentsFixture();
    EXPECT_EQ(r.orderReceiptUid, "receipt-1");
    EXPECT_EQ(r.orderNumber, "1001");
    EXPECT_EQ(r.settleState, ReceiptStateENUM::complete);
    // The receipt's own state is failed while its settle state is complete. These are separate
    // values, and isSettled() below is true in spite of the failed one and of the failed second
    // task.
    EXPECT_EQ(r.orderReceiptState, OrderReceiptStateENUM::failed);
    EXPECT_EQ(r.deliveryState, OrderDeliveryStateENUM::notStarted);
    EXPECT_EQ(r.voucherNumber, "V-5521");
    EXPECT_EQ(r.settledAt, api::DateTime::utc(2024, 3, 5, 9, 12, 30));
    EXPECT_EQ(r.grandTotal, 13500);
    // The size checks that guard an index are ASSERT, so a shorter list stops the test before it
    // is read out of range.
    ASSERT_EQ(r.externalIds.size(), 1);
    EXPECT_EQ(r.externalIds[0].value, "W-1001");
    ASSERT_EQ(r.settlements.size(), 1);
    EXPECT_EQ(r.settlements[0].settlementUid, "settlement-1");
    EXPECT_EQ(r.items.size(), 1);
    EXPECT_EQ(r.customerUid, "cust-1");
    ASSERT_EQ(r.tasks.size(), 2);
    EXPECT_EQ(r.tasks[0],
              (BasicOrderReceiptTask{OrderReceiptTaskTypeENUM::fiscalSignReceipt, QStringLiteral("FISCAL_SIGN_RECEIPT"),
                                     OrderReceiptTaskStatusENUM::complete}));
    EXPECT_EQ(r.tasks[1].status, OrderReceiptTaskStatusENUM::failed);
    EXPECT_TRUE(r.isSettled());
    EXPECT_TRUE(r.hasCompletedSettlements());
    EXPECT_FALSE(r.hasSettlementsInProgress());

    // updateTasks() gives back a changed copy; r is const and keeps its two tasks. Putting those
    // tasks into the copy yields a receipt equal to r again, so nothing else was lost on the way.
    const ReceiptResponse noTasks = r.updateTasks({});
    EXPECT_TRUE(noTasks.tasks.isEmpty());
    EXPECT_EQ(noTasks.updateTasks(r.tasks), r);
}

TEST(ReceiptModel, ReadsTheTasksWithTheirAttempts)
{
    const auto wire =
        api::OrderReceiptTaskListResponse::fromJson(tallyra::test::loadWireFixture("payments", "receipt_tasks.json"));
    ASSERT_EQ(wire.items.size(), 2);
    // The second task is the interesting one, since it failed and was tried twice.
    const OrderReceiptTask printing = OrderReceiptTask::fromTallyraCore(wire.items[1]);
    EXPECT_EQ(printing.orderReceiptTaskUid, "task-2");
    EXPECT_EQ(printing.taskType, OrderReceiptTaskTypeENUM::printReceipt);
    EXPECT_EQ(printing.status, OrderReceiptTaskStatusENUM::failed);
    // An absent time is nullopt, while the attempt's missing name two checks below is an empty
    // string; the two need different tests in calling code.
    EXPECT_EQ(printing.createdAt, std::nullopt);
    ASSERT_EQ(printing.attempts.size(), 2);
    EXPECT_EQ(printing.attempts[0].error, "Printer offline");
    EXPECT_EQ(printing.attempts[0].triggeredBy, "");
    // The attempt carries its own number, which counts from one: list index 1 holds attempt 2.
    EXPECT_EQ(printing.attempts[1].attempt, 2);
    EXPECT_EQ(printing.attempts[1].trigger, "MANUAL_RETRY");
    EXPECT_EQ(printing.attempts[1].requestId, "req-7");
    // The short form keeps the type, the backend's text for it and the status. The text has to
    // come along, as the label of an unknown type is made from it.
    EXPECT_EQ(BasicOrderReceiptTask::fromOrderReceiptTask(printing),
              (BasicOrderReceiptTask{OrderReceiptTaskTypeENUM::printReceipt, QStringLiteral("PRINT_RECEIPT"),
                                     OrderReceiptTaskStatusENUM::failed}));
}

TEST(ReceiptRules, NoPaymentsOnlyWhileNothingIsLeftOfAnyPayment)
{
    // The settlement's state is complete although the user cancelled it. It is the status that
    // says no money is left, so the state alone must not be read as a payment.
    const Settlement cancelled = receiptSettlement(SettlementCodeENUM::adyenCard, SettlementStatusENUM::cancelledByUser,
                                                   SettlementStateENUM::complete, 500);
    const Settlement authorized = gatewayReservation(1000, {});
    EXPECT_TRUE(receiptWith(ReceiptStateENUM::notStarted, {}).hasNoPayments());
    EXPECT_TRUE(receiptWith(ReceiptStateENUM::notStarted, {cancelled}).hasNoPayments());
    EXPECT_FALSE(receiptWith(ReceiptStateENUM::notStarted, {cancelled, authorized}).hasNoPayments());
    // Both conditions have to hold: the receipt is not started and its settlements are all
    // cancelled. Here the settlement is cancelled, but the receipt is in progress, and that is
    // enough to say there may be payments.
    EXPECT_FALSE(receiptWith(ReceiptStateENUM::inProgress, {cancelled}).hasNoPayments());
    EXPECT_TRUE(receiptWith(ReceiptStateENUM::notStarted, {authorized}).hasSettlementsInProgress());
}

TEST(ReceiptRules, AReservationCountsForWhatWasCapturedOnThisReceipt)
{
    // Of the 1000 reserved, 400 went to another receipt and 300 to this one, so the reservation
    // counts for 300 here. Neither the reserved amount nor the 700 captured in all is right. Cash
    // has no such split and counts in full.
    const Settlement reservation = gatewayReservation(1000, {{"receipt-1", 400}, {"receipt-2", 300}});
    const Settlement cash =
        receiptSettlement(SettlementCodeENUM::cash, SettlementStatusENUM::captured, SettlementStateENUM::complete, 500);
    const ReceiptResponse receipt = receiptWith(ReceiptStateENUM::complete, {reservation, cash});
    EXPECT_EQ(receipt.settlementAmountOnReceipt(reservation), 300);
    EXPECT_EQ(receipt.settlementAmountOnReceipt(cash), 500);
    EXPECT_EQ(receipt.amountPaidWith(cash), 500);

    // A captured gateway payment is no reservation: its whole amount.
    const Settlement captured = receiptSettlement(SettlementCodeENUM::paymentGateway, SettlementStatusENUM::captured,
                                                  SettlementStateENUM::complete, 800);
    EXPECT_EQ(receipt.settlementAmountOnReceipt(captured), 800);
}

TEST(ReceiptRules, AGatewayPaymentCountsWithEveryGatewayPaymentOnTheReceipt)
{
    // Captures on "receipt-2" are 200 and 100, so either gateway payment answers 300. The 400
    // captured on "receipt-1" and the 50 in cash stay out. Adding up both answers would count the
    // money twice.
    const Settlement first = gatewayReservation(1000, {{"receipt-2", 200}});
    const Settlement second = gatewayReservation(500, {{"receipt-2", 100}, {"receipt-1", 400}});
    const Settlement cash =
        receiptSettlement(SettlementCodeENUM::cash, SettlementStatusENUM::captured, SettlementStateENUM::complete, 50);
    const ReceiptResponse receipt = receiptWith(ReceiptStateENUM::complete, {first, cash, second});
    EXPECT_EQ(receipt.amountPaidWith(first), 300);
    EXPECT_EQ(receipt.amountPaidWith(second), 300);
    // One that is not on the receipt counts the receipt's gateway payments as well.
    EXPECT_EQ(receipt.amountPaidWith(gatewayReservation(900, {})), 300);
}

TEST(ReceiptRules, TaskLabelsOfKnownAndUnknownTypes)
{
    const BasicOrderReceiptTask unknownWithText{OrderReceiptTaskTypeENUM::unknown,
                                                QStringLiteral("GIFT_CARD_ACTIVATION_RETRY"),
                                                OrderReceiptTaskStatusENUM::pending};
    // The backend's text is made readable when the type is unknown: underscores become spaces and
    // only the first letter stays a capital.
    EXPECT_EQ(unknownWithText.taskTypeLabel(), "Gift card activation retry");
    const BasicOrderReceiptTask unknownBare{OrderReceiptTaskTypeENUM::unknown, QString(),
                                            OrderReceiptTaskStatusENUM::pending};
    // With neither a type nor a text, the label of the unknown type itself is the last resort.
    EXPECT_EQ(unknownBare.taskTypeLabel(), label(OrderReceiptTaskTypeENUM::unknown));

    OrderReceiptTask printing;
    printing.taskType = OrderReceiptTaskTypeENUM::printReceipt;
    printing.taskTypeText = QStringLiteral("PRINT_RECEIPT");
    // A known type takes its translated label, even with a text at hand; the text is for unknown
    // types.
    EXPECT_EQ(printing.taskTypeLabel(), label(OrderReceiptTaskTypeENUM::printReceipt));
    EXPECT_NE(printing.taskTypeLabel(), "Print receipt ");

    // An unknown receipt state shows as nothing, not as a placeholder word.
    EXPECT_EQ(label(ReceiptStateENUM::unknown), "");
    EXPECT_EQ(label(ReceiptStateENUM::notStarted), AppLocalizations::current().orderSettleStateNotStarted());
}
