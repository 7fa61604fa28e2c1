/*
 * Drives the cubits behind registering and listing an invoice's payments, with no widgets and with
 * scripted answers in place of a backend. A test builds an invoice from two sums, scripts what the
 * payments path answers, runs the cubit's task to its end, then reads the cubit's state and the
 * last body sent. The script has to be in place before the task runs, because the task sends its
 * request at once.
 */
#include <gtest/gtest.h>

#include "features/orders/invoice_payments/invoice_payments_cubits.h"
#include "support/order_receipt_context.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Both sums are in minor units, so (50000, 20000) is an invoice of 500,00 with 200,00 paid and
// 300,00 left to pay.
Settlement invoicePaymentsSettlement(qint64 amount, qint64 paid)
{
    return Settlement::fromTallyraCore(api::SettlementResponseSchema::fromJson(receiptContextInvoice(amount, paid)));
}

class InvoicePaymentsCubitTest : public ::testing::Test {
protected:
    OrderReceiptContext ctx;
    const QString paymentsPath =
        OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1/settlements/settlement-inv/payments");
};

TEST_F(InvoicePaymentsCubitTest, TypedAmountsThroughTheOneMoneyReading)
{
    // Comma and dot both start the decimals, a space only groups digits, and a single decimal
    // counts as tenths: "12,5" gives 1250, not 125. Text that is no number, and no text at all,
    // read as 0 instead of failing.
    struct AmountCase {
        const char* typed;
        qint64 minor;
    };
    const AmountCase cases[] = {
        {"1 250,50", 125050}, {"12.50", 1250}, {"12,5", 1250}, {"1250", 125000}, {"abc", 0}, {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegisterPaymentCubit::amountOf(QString::fromUtf8(c.typed)), c.minor) << c.typed;
    EXPECT_EQ(RegisterPaymentCubit::firstPaidDay(invoicePaymentsSettlement(100, 0)), QDate(2026, 1, 2));
}

TEST_F(InvoicePaymentsCubitTest, RegistrationStartsAtTheBalanceAndSendsOnlyWhatWasSet)
{
    auto paidInFull = RegisterPaymentCubit::create(receiptContextOrder(), OrderRepository(ctx.api()),
                                                   invoicePaymentsSettlement(50000, 50000));
    EXPECT_EQ(paidInFull->state().amount, 0);

    // The starting amount is what is left: 50000 - 20000 = 30000. The invoice paid in full above
    // starts at 0 by the same sum.
    auto cubit = RegisterPaymentCubit::create(receiptContextOrder(), OrderRepository(ctx.api()),
                                              invoicePaymentsSettlement(50000, 20000));
    EXPECT_EQ(cubit->state().amount, 30000);
    EXPECT_EQ(cubit->state().paidAt, api::DateTime::utc(2026, 1, 5)) << "today of the virtual clock";
    EXPECT_FALSE(cubit->state().externalReference.has_value());

    ctx.client->script("POST", paymentsPath, 200, R"({"paymentUid":"pay-1","amount":12550,
        "paidAt":"2026-01-05T00:00:00.000Z","externalReference":"","paymentSettlementUid":"settlement-inv",
        "orderReceiptUid":"","createdAt":"2026-01-05T10:00:00.000Z","createdBy":"Kari"})");
    cubit->onAmountChanged(12550);
    // Clearing the day takes paidAt out of the body. The whole object is compared below, so one
    // extra key would fail the test.
    cubit->onPaidAtDateChanged(std::nullopt);
    runTask(cubit->onSubmitted());
    EXPECT_EQ(ctx.lastBody(), QJsonObject({{"amount", 12550}})) << "no paid day, no reference";
    ASSERT_TRUE(cubit->state().registerPaymentState.isComplete());
    EXPECT_EQ(cubit->state().registerPaymentState.result->paymentUid, "pay-1");

    cubit->onPaidAtDateChanged(QDate(2026, 1, 3));
    cubit->onExternalReferenceChanged(QStringLiteral("KID"));
    // Once touched, the reference stays set even when it is empty, unlike the first submit, where
    // it was never touched and is left out.
    cubit->onExternalReferenceChanged(QString());
    EXPECT_TRUE(cubit->state().registerPaymentState.isIdle()) << "an edit idles the finished registration";
    ctx.client->script("POST", paymentsPath, 422, R"({"code":"ErrAmount","message":"Too much"})");
    runTask(cubit->onSubmitted());
    EXPECT_EQ(ctx.lastBody(),
              QJsonObject({{"amount", 12550}, {"paidAt", "2026-01-03T00:00:00.000Z"}, {"externalReference", ""}}))
        << "a reference typed and erased goes as an empty text";
    EXPECT_EQ(cubit->state().registerPaymentState.error, QStringLiteral("Too much"));
    EXPECT_EQ(cubit->state().amount, 12550) << "the values stay for another try";
}

TEST_F(InvoicePaymentsCubitTest, TheListInTheOrderReturned)
{
    auto cubit = PaymentsListCubit::create(receiptContextOrder(), OrderRepository(ctx.api()),
                                           invoicePaymentsSettlement(50000, 0));
    // The later payment comes first here, so sorting by day or by uid in ascending order would put
    // pay-1 on top and fail the check.
    ctx.client->script("GET", paymentsPath, 200, R"({"items":[
        {"paymentUid":"pay-2","amount":100,"paidAt":"2026-01-04T00:00:00.000Z","externalReference":"B",
         "paymentSettlementUid":"settlement-inv","orderReceiptUid":"r-2","createdAt":"2026-01-04T09:00:00.000Z","createdBy":"Ola"},
        {"paymentUid":"pay-1","amount":200,"paidAt":"2026-01-03T00:00:00.000Z","externalReference":"A",
         "paymentSettlementUid":"settlement-inv","orderReceiptUid":"","createdAt":"2026-01-03T09:00:00.000Z","createdBy":"Kari"}]})");
    runTask(cubit->onInit());
    ASSERT_TRUE(cubit->state().payments.isComplete());
    ASSERT_EQ(cubit->state().payments.data->size(), 2);
    EXPECT_EQ(cubit->state().payments.data->at(0).paymentUid, "pay-2");
    // Running onInit again on the same cubit loads anew, and the backend's own message becomes the
    // error.
    ctx.client->script("GET", paymentsPath, 404, R"({"code":"ErrNotFound","message":"No settlement"})");
    runTask(cubit->onInit());
    EXPECT_EQ(cubit->state().payments.error, QStringLiteral("No settlement"));
}

} // namespace
