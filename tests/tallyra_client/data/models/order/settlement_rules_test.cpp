// The rules of one settlement: its name, balances of invoices, what is left of a reservation,
// the receipt it was last on, whether it may be deleted, its parameters and QR code messages,
// and the codes read from the backend's text.

#include <gtest/gtest.h>

#include "data/models/payment/settlement.h"
#include "support/qstring_printer.h"
#include "tallyra_api/gen/SettlementResponseSchema.h"

using namespace tallyra;

namespace {

// Starts from a finished payment, complete and captured, without transactions, messages or
// parameters. Tests that are about another state or status set it afterwards.
Settlement settlementOf(SettlementCodeENUM code, qint64 amount)
{
    Settlement s;
    s.settlementUid = QStringLiteral("set-1");
    s.settlementCode = code;
    s.amount = amount;
    s.state = SettlementStateENUM::complete;
    s.status = SettlementStatusENUM::captured;
    return s;
}

// The third member is left empty, as the key and the text are what these tests look at.
PaymentMessage settlementMessage(const char* key, const char* text)
{
    return {QString::fromUtf8(key), QString::fromUtf8(text), QString()};
}

} // namespace

TEST(SettlementRules, NamesWithAndWithoutTheIssuer)
{
    struct NameCase {
        const char* name;
        const char* settlementName;
        std::optional<QString> issuer;
        const char* methodName;
        std::optional<QString> shownIssuer;
        const char* displayName;
    };
    // A blank name is replaced by the issuer, and the issuer is then hidden, so that the same word
    // is not shown twice. The comparison of the two ignores case and surrounding spaces: "VISA "
    // and "visa" are the same. The name itself is returned as it stands, with its trailing space.
    // Only an issuer that adds something ends up in parentheses.
    const NameCase cases[] = {
        {"no issuer", "Card", std::nullopt, "Card", std::nullopt, "Card"},
        {"another issuer", "Card", QStringLiteral("Visa"), "Card", QStringLiteral("Visa"), "Card (Visa)"},
        {"a blank name shows the issuer", "  ", QStringLiteral("Visa"), "Visa", std::nullopt, "Visa"},
        {"the issuer named like the method", "VISA ", QStringLiteral("visa"), "VISA ", std::nullopt, "VISA "},
        {"nothing at all", "", std::nullopt, "", std::nullopt, ""},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        Settlement s = settlementOf(SettlementCodeENUM::adyenCard, 100);
        s.settlementName = QString::fromUtf8(c.settlementName);
        s.storeSettlementIssuer = c.issuer;
        EXPECT_EQ(s.methodName(), c.methodName);
        // An optional is compared with an optional, so nullopt, meaning nothing to show, is kept
        // apart from an empty issuer.
        EXPECT_EQ(s.shownIssuerName(), c.shownIssuer);
        EXPECT_EQ(s.displayName(), c.displayName);
    }
}

TEST(SettlementRules, BalancesOfInvoicesAndOtherSettlements)
{
    using S = SettlementStatusENUM;
    using St = SettlementStateENUM;
    struct BalanceCase {
        const char* name;
        SettlementCodeENUM code;
        qint64 amount, paid, credited;
        St state;
        S status;
        qint64 balance, outstanding;
    };
    // For an invoice the balance is the amount less what was paid and credited, and never below
    // zero: 1000 - 300 - 200 = 500, while 1000 - 600 - 500 = -100 becomes 0. Other settlements
    // ignore both figures, so the cash row keeps 1000 and the negative card payment keeps -1000.
    // Outstanding is stricter: an invoice in progress, cancelled or failed still has a balance of
    // 1000 but nothing outstanding.
    const BalanceCase cases[] = {
        {"an invoice partly paid", SettlementCodeENUM::invoice, 1000, 300, 200, St::complete, S::captured, 500, 500},
        {"an invoice overpaid", SettlementCodeENUM::invoice, 1000, 600, 500, St::complete, S::captured, 0, 0},
        {"an invoice in progress", SettlementCodeENUM::invoice, 1000, 0, 0, St::inProgress, S::new_, 1000, 0},
        {"a cancelled invoice", SettlementCodeENUM::invoice, 1000, 0, 0, St::complete, S::cancelledByUser, 1000, 0},
        {"a failed invoice", SettlementCodeENUM::invoice, 1000, 0, 0, St::complete, S::failed, 1000, 0},
        {"cash", SettlementCodeENUM::cash, 1000, 300, 0, St::complete, S::captured, 1000, 0},
        {"a negative card payment", SettlementCodeENUM::adyenCard, -1000, 0, 0, St::complete, S::refunded, -1000, 0},
    };
    for (const BalanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Settlement s = settlementOf(c.code, c.amount);
        // The amount paid and the amount credited are separate members; both lower an invoice's
        // balance.
        s.paymentAmount = c.paid;
        s.creditAmount = c.credited;
        s.state = c.state;
        s.status = c.status;
        EXPECT_EQ(s.balanceAmount(), c.balance);
        EXPECT_EQ(s.outstandingInvoiceBalance(), c.outstanding);
    }
}

TEST(SettlementRules, WhatIsLeftOfAReservation)
{
    using S = SettlementStatusENUM;
    struct ReservationCase {
        const char* name;
        SettlementCodeENUM code;
        S status;
        SettlementStateENUM state;
        qint64 authorized, captured;
        bool reservation;
        qint64 left;
    };
    // Three things make a reservation: the gateway's code, the status authorized and a state that
    // is not terminated. The state may already be complete, as in the second row. What is left is
    // 100000 - 30000 = 70000, and 0 rather than -20000 once more was captured than authorized.
    // Without a reservation the answer is 0, however much was authorized.
    const ReservationCase cases[] = {
        {"authorized at the gateway", SettlementCodeENUM::paymentGateway, S::authorized,
         SettlementStateENUM::inProgress, 100000, 30000, true, 70000},
        {"captured beyond the authorization", SettlementCodeENUM::paymentGateway, S::authorized,
         SettlementStateENUM::complete, 100000, 120000, true, 0},
        {"terminated", SettlementCodeENUM::paymentGateway, S::authorized, SettlementStateENUM::terminated, 100000, 0,
         false, 0},
        {"captured", SettlementCodeENUM::paymentGateway, S::captured, SettlementStateENUM::complete, 100000, 0, false,
         0},
        {"a card terminal", SettlementCodeENUM::adyenCard, S::authorized, SettlementStateENUM::complete, 100000, 0,
         false, 0},
    };
    for (const ReservationCase& c : cases) {
        SCOPED_TRACE(c.name);
        Settlement s = settlementOf(c.code, c.authorized);
        s.status = c.status;
        s.state = c.state;
        // These two totals are what reservationLeft() works from; the settlement in this loop has
        // no transactions at all.
        s.authorizedAmount = c.authorized;
        s.capturedAmount = c.captured;
        EXPECT_EQ(s.isAuthorizedReservation(), c.reservation);
        EXPECT_EQ(s.reservationLeft(), c.left);
    }

    Settlement gateway = settlementOf(SettlementCodeENUM::paymentGateway, 100000);
    // Here it is the other way round: capturedAmountOnReceipt() adds up transactions and does not
    // look at the total. For "receipt-1" that is 30000 + 10000 = 40000. The 5000 is skipped
    // because its type is written in lower case, and the comparison is exact. A receipt without
    // captures gives 0.
    gateway.transactions = {{"AUTHORIZE", 100000, ""},
                            {"CAPTURE", 30000, "receipt-1"},
                            {"CAPTURE", 20000, "receipt-2"},
                            {"capture", 5000, "receipt-1"},
                            {"CAPTURE", 10000, "receipt-1"}};
    EXPECT_EQ(gateway.capturedAmountOnReceipt(QStringLiteral("receipt-1")), 40000);
    EXPECT_EQ(gateway.capturedAmountOnReceipt(QStringLiteral("receipt-3")), 0);
    EXPECT_TRUE(gateway.transactions[1].isCapture());
    EXPECT_FALSE(gateway.transactions[3].isCapture());
}

TEST(SettlementRules, TheReceiptASettlementWasLastOn)
{
    struct ReceiptCase {
        const char* name;
        const char* own;
        QList<SettlementTransaction> transactions;
        const char* expected;
    };
    // The settlement's own receipt wins, even over a later transaction on another one. Without it
    // the transactions are searched from the end, and those that name no receipt are passed over:
    // the refund is last but has no uid, so the answer is "receipt-2". An empty string means that
    // no receipt was found.
    const ReceiptCase cases[] = {
        {"its own receipt", "receipt-0", {{"CAPTURE", 1, "receipt-1"}}, "receipt-0"},
        {"the last transaction's receipt",
         "",
         {{"CAPTURE", 1, "receipt-1"}, {"CAPTURE", 1, "receipt-2"}, {"REFUND", 1, ""}},
         "receipt-2"},
        {"none", "", {{"AUTHORIZE", 1, ""}}, ""},
        {"no transactions", "", {}, ""},
    };
    for (const ReceiptCase& c : cases) {
        SCOPED_TRACE(c.name);
        Settlement s = settlementOf(SettlementCodeENUM::paymentGateway, 100);
        s.orderReceiptUid = QString::fromUtf8(c.own);
        s.transactions = c.transactions;
        EXPECT_EQ(s.lastOrderReceiptUid(), c.expected);
        // The expected text is a C string, so its first character being the terminator means it is
        // empty. Being on a receipt is thus the same as having found a last one.
        EXPECT_EQ(s.isOnReceipt(), *c.expected != '\0');
    }
}

TEST(SettlementRules, WhichSettlementsMayBeDeleted)
{
    using C = SettlementCodeENUM;
    using S = SettlementStatusENUM;
    struct DeleteCase {
        C code;
        S status;
        bool deletable;
    };
    // Two statuses need the code as well. Authorized can be deleted for a card but not at the
    // gateway; captured can be deleted for kinds like cash, invoice or store credit, but not for
    // the card, the gateway or one of the gift cards. The remaining rows turn on the status:
    // processing and the refund statuses block even cash. Rejected may be deleted while denied,
    // failed and the cancelled ones may not, so this is not the opposite of isCancelled().
    const DeleteCase cases[] = {
        {C::paymentGateway, S::authorized, false}, // a reservation at the gateway stays
        {C::adyenCard, S::authorized, true},
        {C::cash, S::captured, true},
        {C::invoice, S::captured, true},
        {C::external_, S::captured, true},
        {C::foreignCash, S::captured, true},
        {C::tallyragiftcard, S::captured, true},
        {C::storecredit, S::captured, true},
        {C::prePayment, S::captured, true},
        {C::loyaltyPoints, S::captured, true},
        {C::adyenCard, S::captured, false},
        {C::payexGiftcard, S::captured, false},
        {C::paymentGateway, S::captured, false},
        {C::adyenCard, S::new_, true},
        {C::adyenCard, S::deleted, true},
        {C::adyenCard, S::rejected, true},
        {C::adyenCard, S::unknown, true},
        {C::cash, S::processing, false},
        {C::cash, S::refunded, false},
        {C::cash, S::partiallyRefunded, false},
        {C::cash, S::pendingRefund, false},
        {C::adyenCard, S::failed, false},
        {C::adyenCard, S::cancelledByMerchant, false},
        {C::adyenCard, S::cancelledByUser, false},
        {C::adyenCard, S::cancelledForce, false},
        {C::adyenCard, S::denied, false},
    };
    for (const DeleteCase& c : cases) {
        Settlement s = settlementOf(c.code, 100);
        s.status = c.status;
        // The rows have no name, so code and status are printed to find the one that failed.
        EXPECT_EQ(s.canDeleteSettlement(), c.deletable)
            << toString(c.code).toStdString() << " " << toString(c.status).toStdString();
    }
}

TEST(SettlementRules, CancelledAndTerminated)
{
    using S = SettlementStatusENUM;
    // Goes through the whole enum, so a status added later is tested at once and expected not to
    // be cancelled until it is listed below.
    for (S status : SettlementStatusENUMX::values()) {
        Settlement s = settlementOf(SettlementCodeENUM::cash, 100);
        s.status = status;
        // Written out by hand instead of calling the model, as the rule would otherwise be
        // compared with itself. Deleted, denied, failed and rejected count as cancelled, next to
        // the three that say so.
        const bool cancelled = status == S::cancelledByMerchant || status == S::cancelledByUser
            || status == S::cancelledForce || status == S::deleted || status == S::denied || status == S::failed
            || status == S::rejected;
        EXPECT_EQ(s.isCancelled(), cancelled) << toString(status).toStdString();
        // The state is still complete here, so the answer can come from the status alone.
        EXPECT_EQ(s.isCancelledOrTerminated(), cancelled);
        // Termination comes from the state and holds for any status. It is set last, because the
        // checks above need the settlement not to be terminated.
        s.state = SettlementStateENUM::terminated;
        EXPECT_TRUE(s.isTerminated());
        EXPECT_TRUE(s.isCancelledOrTerminated());
    }
}

TEST(SettlementRules, QrCodeMessagesAndTextMessages)
{
    struct QrCase {
        const char* name;
        QList<PaymentMessage> messages;
        std::optional<QString> data;
        std::optional<QString> description;
        QList<QString> texts;
    };
    // The last QR_CODE_DATA message gives the code, and a description belongs to it only when it
    // is the very next message. In the second row "old" follows "first", so it must not be shown
    // with "second"; a description that comes earlier, or after another message, is not used
    // either. Messages with one of the two QR keys never appear among the texts, even when their
    // content goes unused.
    const QrCase cases[] = {
        {"data and its description",
         {settlementMessage("TERMINAL", "Scan the code"), settlementMessage("QR_CODE_DATA", "vipps://pay/1"),
          settlementMessage("QR_CODE_DESCRIPTION", "Open Vipps")},
         QStringLiteral("vipps://pay/1"),
         QStringLiteral("Open Vipps"),
         {"Scan the code"}},
        {"the last of two codes",
         {settlementMessage("QR_CODE_DATA", "first"), settlementMessage("QR_CODE_DESCRIPTION", "old"),
          settlementMessage("QR_CODE_DATA", "second")},
         QStringLiteral("second"),
         std::nullopt,
         {}},
        {"a description before its data",
         {settlementMessage("QR_CODE_DESCRIPTION", "Open Vipps"), settlementMessage("QR_CODE_DATA", "vipps://pay/1")},
         QStringLiteral("vipps://pay/1"),
         std::nullopt,
         {}},
        {"a message between them",
         {settlementMessage("QR_CODE_DATA", "vipps://pay/1"), settlementMessage("TERMINAL", "Waiting"),
          settlementMessage("QR_CODE_DESCRIPTION", "Open Vipps")},
         QStringLiteral("vipps://pay/1"),
         std::nullopt,
         {"Waiting"}},
        {"no code", {settlementMessage("PAYEX", "Approved")}, std::nullopt, std::nullopt, {"Approved"}},
    };
    for (const QrCase& c : cases) {
        SCOPED_TRACE(c.name);
        Settlement s = settlementOf(SettlementCodeENUM::vipps, 100);
        // The order of the messages matters, since the description is tied to its code by
        // position.
        s.displayMessages = c.messages;
        EXPECT_EQ(s.qrCodeData(), c.data);
        EXPECT_EQ(s.qrCodeDescription(), c.description);
        // Only the texts are gathered for the comparison; keys are left aside.
        QList<QString> texts;
        for (const PaymentMessage& m : s.textDisplayMessages())
            texts.append(m.message);
        EXPECT_EQ(texts, c.texts);
    }
    // The key alone makes a QR code message, so an empty text changes nothing. Keys are compared
    // with their case, like the CAPTURE type of a transaction.
    EXPECT_TRUE(settlementMessage("QR_CODE_DATA", "").isQrCode());
    EXPECT_TRUE(settlementMessage("QR_CODE_DESCRIPTION", "").isQrCode());
    EXPECT_FALSE(settlementMessage("qr_code_data", "").isQrCode());
}

TEST(SettlementRules, PaymentParametersAndCustomerPaymentPages)
{
    Settlement s = settlementOf(SettlementCodeENUM::dinteroCheckout, 100);
    // Without parameters the getters answer nullopt, and asking is allowed at any time.
    EXPECT_FALSE(s.hasPaymentParameter());
    EXPECT_EQ(s.getMobilePaymentParameter(), std::nullopt);
    EXPECT_FALSE(s.hasMobilePaymentParameter());
    // Two mobile numbers are given to show that the first is taken. The e-mail parameter has an
    // unknown type and is found nevertheless, so its type cannot be what it is looked up by.
    s.parameters = {{"MOBILE_NUMBER", "+4791234567", "Mobile", TenantPaymentMethodParameterTypeENUM::mobile},
                    {"EMAIL_ADDRESS", "kari@example.no", "E-mail", TenantPaymentMethodParameterTypeENUM::unknown},
                    {"MOBILE_NUMBER", "+4740000000", "Mobile", TenantPaymentMethodParameterTypeENUM::mobile}};
    EXPECT_TRUE(s.hasPaymentParameter());
    EXPECT_EQ(s.getMobilePaymentParameter(), QStringLiteral("+4791234567")) << "the first";
    EXPECT_TRUE(s.hasMobilePaymentParameter());
    EXPECT_EQ(s.getEmailPaymentParameter(), QStringLiteral("kari@example.no"));

    // The code makes it a settlement on the customer's payment page, and a positive amount makes
    // it a payment. 100 passes, while -100 is a refund and 0 is no payment either.
    EXPECT_TRUE(s.isCustomerPaymentPageSettlement());
    EXPECT_TRUE(s.isCustomerPaymentPagePayment());
    s.amount = -100;
    EXPECT_FALSE(s.isCustomerPaymentPagePayment()) << "a refund through the page";
    s.amount = 0;
    EXPECT_FALSE(s.isCustomerPaymentPagePayment());
    // The similarly named code is not a payment page, so the two codes must not be treated as one.
    EXPECT_FALSE(settlementOf(SettlementCodeENUM::dintero, 100).isCustomerPaymentPageSettlement());
}

TEST(SettlementRules, CodesFromTheBackendsTextAndTheirPaymentMethods)
{
    // One wire object serves all rows; only its code changes, and the other members keep their
    // defaults, which the conversion has to accept.
    api::SettlementResponseSchema wire;
    struct CodeCase {
        const char* text;
        SettlementCodeENUM code;
        PaymentMethodCodeENUM method;
    };
    // The text must match with its case. EXTERNAL stands for itself and for texts that begin with
    // EXTERNAL_ and go on, so a new external method needs no new member; the same text in lower
    // case is unknown. Rounding is a known settlement code but has no payment method, so its
    // method is unknown even though the code is not.
    const CodeCase cases[] = {
        {"CASH", SettlementCodeENUM::cash, PaymentMethodCodeENUM::cash},
        {"EXTERNAL", SettlementCodeENUM::external_, PaymentMethodCodeENUM::external_},
        {"EXTERNAL_KLARNA", SettlementCodeENUM::external_, PaymentMethodCodeENUM::external_},
        {"STORE_CREDIT", SettlementCodeENUM::storecredit, PaymentMethodCodeENUM::storeCredit},
        {"PREPAYMENT", SettlementCodeENUM::prePayment, PaymentMethodCodeENUM::prePayment},
        {"ROUNDING", SettlementCodeENUM::rounding, PaymentMethodCodeENUM::unknown},
        {"SWISH", SettlementCodeENUM::unknown, PaymentMethodCodeENUM::unknown},
        {"external_klarna", SettlementCodeENUM::unknown, PaymentMethodCodeENUM::unknown},
    };
    for (const CodeCase& c : cases) {
        wire.settlementCode = QString::fromUtf8(c.text);
        const Settlement s = Settlement::fromTallyraCore(wire);
        // Code and method are checked apart, because a known code may still lead to an unknown
        // method.
        EXPECT_EQ(s.settlementCode, c.code) << c.text;
        EXPECT_EQ(s.paymentMethodCode(), c.method) << c.text;
    }
}
