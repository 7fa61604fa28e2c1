/*
 * Checks the client's payment enums by comparing hand-written tables with what the enum helpers
 * return. Most tests build one table of rows, pass it with the enum's values() to expectMembers,
 * then pass the same table to expectWire or expectToWire with the matching api type as template
 * argument. A row holds the member, its text name, a display label or nullptr, and, where the
 * member has one, its wire text. Rules built on the enums, such as code conversion, icons and
 * status groups, are checked by direct calls. The tests share no state, so they can run in any
 * order.
 */
#include "enum_cases.h"

#include "tallyra_api/gen/ExtendedGiftcardExtensionCodeENUM.h"
#include "tallyra_api/gen/LedgerTypeENUM.h"
#include "tallyra_api/gen/PaymentMethodCodeENUM.h"
#include "tallyra_api/gen/PaymentMethodCustomerTypeENUM.h"
#include "tallyra_api/gen/PaymentMethodVisibilityENUM.h"
#include "tallyra_api/gen/SettlementIdMethodENUM.h"
#include "tallyra_api/gen/SettlementStateENUM.h"
#include "tallyra_api/gen/SettlementStatusENUM.h"
#include "tallyra_api/gen/TenantPaymentMethodAmountInputENUM.h"
#include "tallyra_api/gen/TenantPaymentMethodParameterTypeENUM.h"
#include "tallyra_api/gen/TillStatusENUM.h"
#include "tallyra_api/gen/TurnoverReportBasisENUM.h"

using namespace tallyra;
using namespace tallyra::test;

// Settlement codes are read from text by settlementCodeToEnum and have no wire column here, so
// this test covers the member table and that one lookup.
TEST(PaymentEnums, SettlementCodes)
{
    using E = SettlementCodeENUM;
    const std::vector<Row<E>> rows = {
        {E::cash, "cash", nullptr},
        {E::invoice, "invoice", nullptr},
        {E::twoInvoice, "twoInvoice", nullptr},
        {E::vipps, "vipps", nullptr},
        {E::adyenCard, "adyenCard", nullptr},
        {E::payexCard, "payexCard", nullptr},
        {E::netsCard, "netsCard", nullptr},
        {E::stripeCard, "stripeCard", nullptr},
        {E::santander, "santander", nullptr},
        {E::external_, "$external", nullptr},
        {E::cashback, "cashback", nullptr},
        {E::rounding, "rounding", nullptr},
        {E::foreignCash, "foreignCash", nullptr},
        {E::transferMoney, "transferMoney", nullptr},
        {E::tallyragiftcard, "tallyragiftcard", nullptr},
        {E::payexGiftcard, "payexGiftcard", nullptr},
        {E::storecredit, "storecredit", nullptr},
        {E::dintero, "dintero", nullptr},
        {E::dinteroCheckout, "dinteroCheckout", nullptr},
        {E::prePayment, "prePayment", nullptr},
        {E::britannia, "britannia", nullptr},
        {E::loyaltyPoints, "loyaltyPoints", nullptr},
        {E::paymentGateway, "paymentGateway", nullptr},
        {E::unknown, "unknown", nullptr},
    };
    expectMembers(SettlementCodeENUMX::values(), "SettlementCodeENUM", rows);

    // The lookup texts are upper case with underscores and can't be derived from the member names:
    // STORE_CREDIT gives storecredit. The lookup is not one-to-one either, since EXTERNAL and
    // EXTERNAL_KLARNA both give external_, so the member alone can't restore the text it came
    // from. Empty text and a text with no match, such as SWISH, give unknown.
    const std::pair<const char*, E> codes[] = {
        {"CASH", E::cash},
        {"TWO_INVOICE", E::twoInvoice},
        {"STORE_CREDIT", E::storecredit},
        {"EXTERNAL", E::external_},
        {"EXTERNAL_KLARNA", E::external_}, // an external method of its own
        {"CASHBACK", E::cashback},
        {"cash", E::unknown}, // codes compare exactly
        {"", E::unknown},
        {"SWISH", E::unknown},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each wrong code, with the
    // code itself in the message.
    for (const auto& [code, member] : codes)
        EXPECT_EQ(settlementCodeToEnum(text(code)), member) << code;
}

TEST(PaymentEnums, PaymentMethodCodes)
{
    using E = PaymentMethodCodeENUM;
    // The wire text usually equals the text name, but two rows differ: external_ is named
    // $external and sent as external, and prePayment is sent as prepayment with a small second p.
    // Sending the text name would break both. The unknown row has no wire text.
    const std::vector<Row<E>> rows = {
        {E::cash, "cash", nullptr, "cash"},
        {E::invoice, "invoice", nullptr, "invoice"},
        {E::vipps, "vipps", nullptr, "vipps"},
        {E::adyenCard, "adyenCard", nullptr, "adyenCard"},
        {E::payexCard, "payexCard", nullptr, "payexCard"},
        {E::netsCard, "netsCard", nullptr, "netsCard"},
        {E::stripeCard, "stripeCard", nullptr, "stripeCard"},
        {E::verifoneCard, "verifoneCard", nullptr, "verifoneCard"},
        {E::santander, "santander", nullptr, "santander"},
        {E::tallyragiftcard, "tallyragiftcard", nullptr, "tallyragiftcard"},
        {E::payexGiftcard, "payexGiftcard", nullptr, "payexGiftcard"},
        {E::storeCredit, "storeCredit", nullptr, "storeCredit"},
        {E::foreignCash, "foreignCash", nullptr, "foreignCash"},
        {E::transferMoney, "transferMoney", nullptr, "transferMoney"},
        {E::external_, "$external", nullptr, "external"},
        {E::twoInvoice, "twoInvoice", nullptr, "twoInvoice"},
        {E::dinteroPaymentLink, "dinteroPaymentLink", nullptr, "dinteroPaymentLink"},
        {E::dinteroCheckout, "dinteroCheckout", nullptr, "dinteroCheckout"},
        {E::prePayment, "prePayment", nullptr, "prepayment"},
        {E::britannia, "britannia", nullptr, "britannia"},
        {E::loyaltyPoints, "loyaltyPoints", nullptr, "loyaltyPoints"},
        {E::paymentGateway, "paymentGateway", nullptr, "paymentGateway"},
        {E::unknown, "unknown", nullptr},
    };
    expectMembers(PaymentMethodCodeENUMX::values(), "PaymentMethodCodeENUM", rows);
    // The four texts in the last list belong to no row above, so no client member has them as its
    // wire text. A member added for one of them needs its own row, and the text must then leave
    // this list.
    expectWire<api::PaymentMethodCodeENUM>(rows, E::unknown, {}, {"swish", "dinteroCard", "softpayCard", "resurs"});
    // Each member's code is the wire text of the member it is sent as.
    for (E m : PaymentMethodCodeENUMX::values()) {
        // Adds the member's name to failures in this pass of the loop, since the two texts
        // compared below may not show which member was being checked.
        SCOPED_TRACE(toString(m).toStdString());
        // Ties code() to toTallyraCoreEnum(): a change to one mapping without the other fails
        // here. For prePayment both sides are prepayment. The loop covers unknown as well, so its
        // code has to match the api member that unknown converts to.
        EXPECT_EQ(code(m), api::value(toTallyraCoreEnum(m)));
    }
}

TEST(PaymentEnums, SettlementCodeToPaymentMethodCode)
{
    using S = SettlementCodeENUM;
    using P = PaymentMethodCodeENUM;
    // The two enums don't share all their names, so the conversion can't work by matching text:
    // storecredit becomes storeCredit, and dintero becomes dinteroPaymentLink. Cashback and
    // rounding are settlement codes without a payment method member, so they end as unknown.
    const std::pair<S, P> cases[] = {
        {S::cash, P::cash},
        {S::storecredit, P::storeCredit},
        {S::external_, P::external_},
        {S::prePayment, P::prePayment},
        {S::dintero, P::dinteroPaymentLink},
        {S::cashback, P::unknown},
        {S::rounding, P::unknown},
        {S::unknown, P::unknown},
    };
    for (const auto& [settlement, method] : cases)
        EXPECT_EQ(toPaymentMethodCodeENUM(settlement), method) << toString(settlement).toStdString();
}

TEST(PaymentEnums, Icons)
{
    // A colour given by the caller, so that the full comparison below shows it reaching the icon's
    // last field unchanged.
    const QColor red(Qt::red);
    EXPECT_EQ(icon(SettlementCodeENUM::cash, red, false), (EnumIcon{{ViewGlyph::payments}, false, 16.0, red}));
    // The history flag wins over every code.
    EXPECT_EQ(icon(SettlementCodeENUM::cash, red, true).symbol.codePoint, ViewGlyph::history);
    EXPECT_EQ(icon(SettlementCodeENUM::foreignCash, red, false).symbol.codePoint, char32_t(59898));
    // An unknown settlement code still yields a drawable icon, the credit card glyph, so callers
    // get a symbol even for codes the client can't name.
    EXPECT_EQ(icon(SettlementCodeENUM::unknown, red, false).symbol.codePoint, ViewGlyph::creditCard);

    // Payment methods have their own icon() overload with its own choices: cash is the money glyph
    // here but the payments glyph as a settlement code. With no size given the icon takes
    // kDefaultIconSize, and its colour stays empty.
    EXPECT_EQ(icon(PaymentMethodCodeENUM::cash), (EnumIcon{{ViewGlyph::money}, true, kDefaultIconSize, std::nullopt}));
    // The size argument replaces the default, so 32.0 ends up in the third field. The history
    // glyph belongs to prePayment itself here, as this overload is called without any history
    // flag.
    EXPECT_EQ(icon(PaymentMethodCodeENUM::prePayment, 32.0),
              (EnumIcon{{ViewGlyph::history}, false, 32.0, std::nullopt}));
    EXPECT_EQ(icon(PaymentMethodCodeENUM::dinteroCheckout).symbol.codePoint, ViewGlyph::smartphone);
}

TEST(PaymentEnums, PaymentMethodCustomerType)
{
    using E = PaymentMethodCustomerTypeENUM;
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", "Unknown"},
        {E::any, "any", "Any", "any"},
        {E::person, "person", "Person", "person"},
        {E::company, "company", "Company", "company"},
    };
    expectMembers(PaymentMethodCustomerTypeENUMX::values(), "PaymentMethodCustomerTypeENUM", rows);
    expectWire<api::PaymentMethodCustomerTypeENUM>(rows, E::unknown);

    using C = CustomerTypeENUM;
    // One row per combination of the method's customer type and the actual customer type, which
    // may be absent. With no customer type the answer is false even for a method open to any.
    // Methods marked any or unknown accept the person and company customers tried here. A person
    // method takes person but refuses company and unknown, while a company method takes both
    // company and b2b.
    struct Case {
        E method;
        std::optional<C> customer;
        bool valid;
    } cases[] = {
        {E::any, std::nullopt, false},  {E::unknown, std::nullopt, false}, {E::any, C::person, true},
        {E::unknown, C::company, true}, {E::person, C::person, true},      {E::person, C::company, false},
        {E::person, C::unknown, false}, {E::company, C::company, true},    {E::company, C::b2b, true},
        {E::company, C::person, false},
    };
    // The optional is tested before it is dereferenced for the message, as reading an empty one is
    // undefined. The parentheses are needed because << binds tighter than the conditional
    // operator.
    for (const Case& c : cases)
        EXPECT_EQ(customerTypeIsValid(c.method, c.customer), c.valid)
            << toString(c.method).toStdString() << " " << (c.customer ? toString(*c.customer).toStdString() : "none");
}

TEST(PaymentEnums, PaymentMethodRules)
{
    using V = PaymentMethodVisibilityENUM;
    const std::vector<Row<V>> visibilities = {
        {V::unknown, "unknown", nullptr},
        {V::featured, "featured", nullptr, "featured"},
        {V::listed, "listed", nullptr, "listed"},
        {V::hidden, "hidden", nullptr, "hidden"},
    };
    expectMembers(PaymentMethodVisibilityENUMX::values(), "PaymentMethodVisibilityENUM", visibilities);
    // The text hiddenWhenNotRequired has no row of its own, and it must not be confused with
    // hidden, which does.
    expectWire<api::PaymentMethodVisibilityENUM>(visibilities, V::unknown, {}, {"hiddenWhenNotRequired"});

    using A = TenantPaymentMethodAmountInputENUM;
    const std::vector<Row<A>> inputs = {
        {A::unknown, "unknown", nullptr},
        {A::none, "none", nullptr, "none"},
        {A::autofillRemaining, "autofillRemaining", nullptr, "autofillRemaining"},
        {A::forceRemaining, "forceRemaining", nullptr, "forceRemaining"},
    };
    expectMembers(TenantPaymentMethodAmountInputENUMX::values(), "TenantPaymentMethodAmountInputENUM", inputs);
    expectWire<api::TenantPaymentMethodAmountInputENUM>(inputs, A::unknown);

    using P = TenantPaymentMethodParameterTypeENUM;
    const std::vector<Row<P>> kinds = {
        {P::unknown, "unknown", nullptr},
        {P::text, "text", nullptr, "text"},
        {P::integer, "integer", nullptr, "integer"},
        {P::numeric, "numeric", nullptr, "numeric"},
        {P::date, "date", nullptr, "date"},
        {P::mobile, "mobile", nullptr, "mobile"},
        {P::modulus10, "modulus10", nullptr, "modulus10"},
        {P::modulus11, "modulus11", nullptr, "modulus11"},
    };
    expectMembers(TenantPaymentMethodParameterTypeENUMX::values(), "TenantPaymentMethodParameterTypeENUM", kinds);
    // The text email has no row among the parameter types above, unlike mobile, which is a member.
    expectWire<api::TenantPaymentMethodParameterTypeENUM>(kinds, P::unknown, {}, {"email"});
}

TEST(PaymentEnums, TillStatus)
{
    using E = TillStatusENUM;
    // The labels are display text and not just capitalised names: closedNotCounted reads "Closed,
    // not counted". The unknown row has a label but no wire text.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", "Unknown"},
        {E::open, "open", "Open", "open"},
        {E::closed, "closed", "Closed", "closed"},
        {E::closedNotCounted, "closedNotCounted", "Closed, not counted", "closedNotCounted"},
    };
    expectMembers(TillStatusENUMX::values(), "TillStatusENUM", rows);
    expectWire<api::TillStatusENUM>(rows, E::unknown);
    // isNotOpen() is not the plain negation of being open. An unknown status also gives false, so
    // code that gets false can't conclude that the till is open.
    EXPECT_FALSE(isNotOpen(E::unknown));
    EXPECT_FALSE(isNotOpen(E::open));
    EXPECT_TRUE(isNotOpen(E::closed));
    EXPECT_TRUE(isNotOpen(E::closedNotCounted));
}

TEST(PaymentEnums, ReportBases)
{
    using E = TurnoverReportBasisENUM;
    const std::vector<Row<E>> rows = {
        {E::settled, "settled", nullptr, "settled"},
        {E::ordered, "ordered", nullptr, "ordered"},
    };
    expectMembers(TurnoverReportBasisENUMX::values(), "TurnoverReportBasisENUM", rows);
    // This enum has no unknown member to fall back on, so its rows go to expectToWire, which is
    // given no fallback, instead of expectWire.
    expectToWire<api::TurnoverReportBasisENUM>(rows);
    EXPECT_EQ(dateLabel(E::settled), QStringLiteral("Settled"));
    // The shown texts don't follow the member name: ordered is labelled "Created" as a date and
    // "Order intake" in the quick totals title.
    EXPECT_EQ(dateLabel(E::ordered), QStringLiteral("Created"));
    EXPECT_EQ(quickTotalsTitle(E::settled), QStringLiteral("Quick totals - Sales"));
    EXPECT_EQ(quickTotalsTitle(E::ordered), QStringLiteral("Quick totals - Order intake"));

    using B = MyPageBasisENUM;
    // These rows carry labels but no wire text, and no wire check follows them.
    expectMembers(MyPageBasisENUMX::values(), "MyPageBasisENUM",
                  {{B::turnover, "turnover", "Turnover"}, {B::profit, "profit", "Profit"}});
}

TEST(PaymentEnums, SettlementStatus)
{
    using E = SettlementStatusENUM;
    // The word new is reserved in C++, so this member has three spellings: new_ in code, $new as
    // text name and new on the wire.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", nullptr},
        {E::new_, "$new", nullptr, "new"},
        {E::processing, "processing", nullptr, "processing"},
        {E::authorized, "authorized", nullptr, "authorized"},
        {E::captured, "captured", nullptr, "captured"},
        {E::partiallyRefunded, "partiallyRefunded", nullptr, "partiallyRefunded"},
        {E::pendingRefund, "pendingRefund", nullptr, "pendingRefund"},
        {E::refunded, "refunded", nullptr, "refunded"},
        {E::cancelledByMerchant, "cancelledByMerchant", nullptr, "cancelledByMerchant"},
        {E::cancelledByUser, "cancelledByUser", nullptr, "cancelledByUser"},
        {E::cancelledForce, "cancelledForce", nullptr, "cancelledForce"},
        {E::deleted, "deleted", nullptr, "deleted"},
        {E::denied, "denied", nullptr, "denied"},
        {E::failed, "failed", nullptr, "failed"},
        {E::rejected, "rejected", nullptr, "rejected"},
    };
    expectMembers(SettlementStatusENUMX::values(), "SettlementStatusENUM", rows);
    expectWire<api::SettlementStatusENUM>(rows, E::unknown);
    // Seven of the fifteen statuses count as cancelled. Besides the three cancelled members the
    // group takes in deleted, denied, failed and rejected. The refund statuses stay outside it.
    const QList<E> cancelled{
        E::cancelledByMerchant, E::cancelledByUser, E::cancelledForce, E::deleted, E::denied, E::failed, E::rejected};
    // Walking values() rather than the list also checks that the other statuses give false, for
    // example refunded. A new status is expected to be false until it is added to the list above.
    for (E m : SettlementStatusENUMX::values())
        EXPECT_EQ(isAnyCancelledStatus(m), cancelled.contains(m)) << toString(m).toStdString();
}

TEST(PaymentEnums, MyPagePeriodTextForm)
{
    // The text form includes the type name and a dot before the member name, so it can't be shown
    // to a user as it stands.
    const std::pair<MyPagePeriodENUM, const char*> cases[] = {
        {MyPagePeriodENUM::today, "MyPagePeriodENUM.today"},
        {MyPagePeriodENUM::thisWeek, "MyPagePeriodENUM.thisWeek"},
        {MyPagePeriodENUM::thisMonth, "MyPagePeriodENUM.thisMonth"},
        {MyPagePeriodENUM::thisYear, "MyPagePeriodENUM.thisYear"}};
    for (const auto& [member, t] : cases)
        EXPECT_EQ(toString(member), text(t));
}

TEST(PaymentEnums, SettlementStatesIdMethodsLedgersAndGiftcardSystems)
{
    {
        using E = SettlementStateENUM;
        // The first three tables each sit in a block of their own, which lets the names E and rows
        // be declared again for the next enum.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::notStarted, "notStarted", nullptr, "notStarted"},
            {E::inProgress, "inProgress", nullptr, "inProgress"},
            {E::complete, "complete", nullptr, "complete"},
            {E::terminated, "terminated", nullptr, "terminated"},
        };
        expectMembers(SettlementStateENUMX::values(), "SettlementStateENUM", rows);
        expectWire<api::SettlementStateENUM>(rows, E::unknown);
    }
    {
        using E = SettlementIdMethodENUM;
        // Some names are close but stand for separate members with their own wire texts, such as
        // noCvmRulePerformed and noCvm, or pinOnline and pinOnlineAndSignature, so matching by
        // prefix would mix them up.
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::noCvmRulePerformed, "noCvmRulePerformed", nullptr, "noCvmRulePerformed"},
            {E::signature, "signature", nullptr, "signature"},
            {E::pinOnline, "pinOnline", nullptr, "pinOnline"},
            {E::pinOffline, "pinOffline", nullptr, "pinOffline"},
            {E::pinOnlineAndSignature, "pinOnlineAndSignature", nullptr, "pinOnlineAndSignature"},
            {E::pinOfflineAndSignature, "pinOfflineAndSignature", nullptr, "pinOfflineAndSignature"},
            {E::noCvm, "noCvm", nullptr, "noCvm"},
            {E::failed, "failed", nullptr, "failed"},
            {E::onDevice, "onDevice", nullptr, "onDevice"},
            {E::refund, "refund", nullptr, "refund"},
        };
        expectMembers(SettlementIdMethodENUMX::values(), "SettlementIdMethodENUM", rows);
        expectWire<api::SettlementIdMethodENUM>(rows, E::unknown);
    }
    {
        using E = LedgerTypeENUM;
        const std::vector<Row<E>> rows = {
            {E::unknown, "unknown", nullptr},
            {E::ledger, "ledger", nullptr, "ledger"},
            {E::generalLedger, "generalLedger", nullptr, "generalLedger"},
        };
        expectMembers(LedgerTypeENUMX::values(), "LedgerTypeENUM", rows);
        // The text customerLedger has no row above. The ledger row is a different text and does
        // not cover it.
        expectWire<api::LedgerTypeENUM>(rows, E::unknown, {}, {"customerLedger"});
    }
    using E = ExtendedGiftcardExtensionCodeENUM;
    // Here the member is storeCredit with a capital C, as in PaymentMethodCodeENUM, whereas
    // SettlementCodeENUM spells it storecredit. Text names therefore can't be carried between
    // these enums unchanged.
    const std::vector<Row<E>> rows = {
        {E::unknown, "unknown", nullptr},
        {E::tallyragiftcard, "tallyragiftcard", nullptr, "tallyragiftcard"},
        {E::payexGiftcard, "payexGiftcard", nullptr, "payexGiftcard"},
        {E::storeCredit, "storeCredit", nullptr, "storeCredit"},
        {E::britannia, "britannia", nullptr, "britannia"},
    };
    expectMembers(ExtendedGiftcardExtensionCodeENUMX::values(), "ExtendedGiftcardExtensionCodeENUM", rows);
    expectWire<api::ExtendedGiftcardExtensionCodeENUM>(rows, E::unknown);
}
