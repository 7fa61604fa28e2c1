/*
 * Checks the rules that judge an intake before it is sent: answers, amounts, accounts and a batch
 * of several units. The form questions come from a shared JSON fixture, and most tests change one
 * thing from a well answered form and compare the whole result. Hidden questions, expressions that
 * give no verdict and half-filled accounts each have their own way through, and the tests pin down
 * which check reports what. The batch test is one long sequence in which each step builds on the
 * batch left by earlier ones.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "core/diagnostics/named_log.h"
#include "core/enums/service_enums.h"
#include "data/models/service/service_form.h"
#include "service/service_order_intake/rules/service_intake_batch.h"
#include "service/service_order_intake/rules/service_intake_checks.h"
#include "service/service_order_intake/rules/service_intake_coverage.h"
#include "service/service_order_intake/rules/service_intake_pattern.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/ServiceFormPlacementResponseSchema.h"

using namespace tallyra;
using Problem = ServiceIntakeProblemENUM;
using Problems = QHash<QString, ServiceIntakeProblemENUM>;

namespace {

// Parses each entry through the API schema before turning it into the client model, so the
// questions take the same form as a response read from JSON. The fixture is read again on each
// call.
QList<ServiceFormPlacement> checksTestForm()
{
    const api::Json fixture = test::loadWireFixture("service_intake", "checks_form.json");
    QList<ServiceFormPlacement> out;
    for (const auto& p : fixture.at("checksForm"))
        out.append(ServiceFormPlacement::fromTallyraCore(api::ServiceFormPlacementResponseSchema::fromJson(p)));
    return out;
}

// ADD_FAILURE records the failure and lets the function go on, since the fatal assertions of
// GoogleTest need a function returning void. An unknown uid therefore fails the test but still
// returns a default question.
ServiceFormPlacement checksTestQuestion(const char* uid)
{
    for (const ServiceFormPlacement& p : checksTestForm())
        if (p.serviceFormFieldUid == QLatin1String(uid))
            return p;
    ADD_FAILURE() << "no question " << uid;
    return {};
}

ServiceIntakeAccount checksTestAccount(const char* key, const char* label, const char* username, const char* password)
{
    return {QString::fromLatin1(key), QString::fromUtf8(label), QString::fromUtf8(username),
            QString::fromUtf8(password), std::nullopt};
}

// Every required question answered well.
ServiceIntakeAnswers checksTestGoodAnswers()
{
    // q-parts is answered through its list of values and its text stays empty. The accounts
    // question is answered separately, in checksTestGoodAccounts.
    return {{"q-serial", {"SN1", {}}}, {"q-count", {"3", {}}}, {"q-parts", {"", {"Charger"}}}};
}

// A label and a password are enough; the username may be empty.
ServiceIntakeAccounts checksTestGoodAccounts()
{
    return {{"q-accounts", {checksTestAccount("a1", "Google", "", "pw")}}};
}

} // namespace

TEST(ServiceIntakeChecks, EachAnswerGetsItsOwnProblem)
{
    const QList<ServiceFormPlacement> form = checksTestForm();
    // The slow expression here is not the one the limit test below logs.
    const QString forty = QString(60, u'a') + u'b';
    // An e-mail needs something other than white space on both sides of the @. A phone number
    // needs one digit of any script, even one stored as a surrogate pair, while q-ten accepts
    // ASCII digits only. An IMEI may hold spaces, tabs, dots and hyphens, but needs 15 digits with
    // a valid check digit: doubling every second digit of 490154203237518 and adding up gives 60,
    // a multiple of ten, and a final 9 gives 61. An empty q-count is reported as required, not as
    // a bad number.
    struct Case {
        const char* field;
        QString text;
        QList<QString> values;
        std::optional<Problem> expected;
    } cases[] = {
        {"q-email", "a@b", {}, std::nullopt},
        {"q-email", "@ab", {}, Problem::email},
        {"q-email", "ab@", {}, Problem::email},
        {"q-email", " a @ b\t", {}, std::nullopt},
        {"q-email", "\n@b", {}, Problem::email},
        {"q-phone", "no digits here", {}, Problem::phone},
        {"q-phone", QString::fromUtf8("ring \u0663"), {}, std::nullopt},
        {"q-phone", QString::fromUtf8("\U0001D7D9"), {}, std::nullopt},
        {"q-ten", "0123456789", {}, std::nullopt},
        {"q-ten", "012345678", {}, Problem::pattern},
        {"q-ten", "01234567890", {}, Problem::pattern},
        {"q-ten",
         QString::fromUtf8("\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669"),
         {},
         Problem::pattern},
        {"q-letters", QString::fromUtf8("Åsa"), {}, std::nullopt},
        {"q-letters", QString::fromUtf8("Åsa1"), {}, Problem::pattern},
        {"q-own", "AB-12", {}, std::nullopt},
        {"q-own", "ab-12", {}, Problem::pattern},
        {"q-broken", "anything at all", {}, std::nullopt},
        {"q-slow", forty, {}, std::nullopt},
        {"q-imei", "490154203237518", {}, std::nullopt},
        {"q-imei", " 49-0154.2032 3751\t8 ", {}, std::nullopt},
        {"q-imei", "490154203237519", {}, Problem::imei},
        {"q-imei", "49015420323751", {}, Problem::imei},
        {"q-count", "not-a-number", {}, Problem::notANumber},
        {"q-passcode", "not-a-number", {}, std::nullopt},
        {"q-count", "", {}, Problem::required},
        {"q-parts", "Charger", {}, Problem::required},
        {"q-serial", "", {}, Problem::required},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " '" + c.text.toStdString() + "'");
        // Each case starts from fresh good answers, so nothing carries over from the case before.
        ServiceIntakeAnswers answers = checksTestGoodAnswers();
        // Replaces the good answer if the question has one, as for q-count, and otherwise adds an
        // answer to an optional question.
        answers.insert(QString::fromLatin1(c.field), {c.text, c.values});
        Problems expected;
        if (c.expected)
            expected.insert(QString::fromLatin1(c.field), *c.expected);
        // Comparing the whole map also catches a problem raised on a question the case did not
        // touch.
        EXPECT_EQ(serviceIntakeAnswerProblems(form, answers, checksTestGoodAccounts()), expected);
    }
}

TEST(ServiceIntakeChecks, RequiredQuestionsHiddenOnesAndAccounts)
{
    const QList<ServiceFormPlacement> form = checksTestForm();
    // The accounts argument is left out here, so q-accounts counts as unanswered too. Optional
    // questions such as q-email raise nothing when empty.
    EXPECT_EQ(serviceIntakeAnswerProblems(form, {}),
              (Problems{{"q-accounts", Problem::required},
                        {"q-serial", Problem::required},
                        {"q-count", Problem::required},
                        {"q-parts", Problem::required}}))
        << "nothing answered; the hidden required question is not asked";

    // Answering White brings q-hidden into view. The other required questions are answered, so it
    // is the only one left to report.
    ServiceIntakeAnswers white = checksTestGoodAnswers();
    white.insert("q-colour", {"White", {}});
    EXPECT_EQ(serviceIntakeAnswerProblems(form, white, checksTestGoodAccounts()),
              (Problems{{"q-hidden", Problem::required}}));

    // A blank opening row counts as no answer, just like an empty list. A row that has been
    // started counts as an answer even when it is incomplete, and serviceIntakeAccountProblems is
    // the one to refuse it.
    struct Case {
        const char* name;
        QList<ServiceIntakeAccount> list;
        bool required;
    } cases[] = {
        {"no entry's opening row only", {checksTestAccount("q-accounts:opening", "", "", "")}, true},
        {"an emptied list", {}, true},
        {"only a user name: the account check's", {checksTestAccount("a1", "", "kari", "")}, false},
        {"a password of one space is complete", {checksTestAccount("a1", "Google", "", " ")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Problems problems =
            serviceIntakeAnswerProblems(form, checksTestGoodAnswers(), ServiceIntakeAccounts{{"q-accounts", c.list}});
        EXPECT_EQ(problems.contains("q-accounts"), c.required);
    }
}

// q-own has a rule but no sentence, because its expression is not one of the known kinds, so the
// user gets the general text. q-imei has no validation rule at all; its own message belongs to
// Problem::imei, not to Problem::pattern.
TEST(ServiceIntakeChecks, RulesAndTheirSentences)
{
    struct Case {
        const char* field;
        std::optional<ServiceIntakeValidationRuleENUM> rule;
        std::optional<QString> sentence;
        QString patternText;
    } cases[] = {
        {"q-email", ServiceIntakeValidationRuleENUM::email, "Must be an e-mail address.", "Must be an e-mail address."},
        {"q-phone", ServiceIntakeValidationRuleENUM::phone, "Must be a phone number.", "Must be a phone number."},
        {"q-ten", ServiceIntakeValidationRuleENUM::digitsLength, "Must be: Exactly 10 digits",
         "Must be: Exactly 10 digits"},
        {"q-letters", ServiceIntakeValidationRuleENUM::letters, "Must be: Letters only", "Must be: Letters only"},
        {"q-own", ServiceIntakeValidationRuleENUM::pattern, std::nullopt, "The answer is not in the right format."},
        {"q-imei", std::nullopt, std::nullopt, "The answer is not in the right format."},
        {"q-passcode", std::nullopt, std::nullopt, "The answer is not in the right format."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const ServiceFormPlacement p = checksTestQuestion(c.field);
        EXPECT_EQ(serviceIntakeValidationRule(p), c.rule);
        EXPECT_EQ(serviceIntakeRuleSentence(p), c.sentence);
        // The pattern problem is passed for each question, also for e-mail and phone, and the text
        // is then the sentence of the rule if there is one.
        EXPECT_EQ(serviceIntakeProblemText(Problem::pattern, p), c.patternText);
    }
    EXPECT_EQ(serviceIntakeProblemText(Problem::imei, checksTestQuestion("q-imei")),
              "This does not look like an IMEI number.");
}

TEST(ServiceIntakeChecks, ARunawayExpressionStopsAtTheLimitAndIsLoggedOnceWithoutTheAnswer)
{
    QStringList logs;
    // The sink holds a reference to logs, so it has to be removed before logs goes out of scope.
    // The checks up to the reset are all EXPECT, which do not leave the test early; the ASSERT
    // comes after it.
    setNamedLogSink([&](const QString& name, const QString& line) { logs.append(name + u'|' + line); });
    // The nested repeats can divide forty letters a in about 2^39 ways, and the final b defeats
    // each of them, so without a limit the match would run practically forever.
    const QString answer = QString(40, u'a') + u'b';
    QElapsedTimer timer;
    timer.start();
    // nullopt means that no verdict was reached, which callers must keep apart from false. The
    // second identical call gives the same result but adds no log line.
    EXPECT_EQ(serviceIntakePatternMatches("(a+)+$", answer), std::nullopt);
    EXPECT_EQ(serviceIntakePatternMatches("(a+)+$", answer), std::nullopt);
    EXPECT_LT(timer.elapsed(), 1000) << "the limit stops it well before the heat death of the universe";
    EXPECT_EQ(serviceIntakePatternMatches("(a+)+$", "aaaa"), true) << "a quick match still matches";
    EXPECT_EQ(serviceIntakePatternMatches("(a+)+$", "b"), false);
    // An expression that does not compile also gives nullopt and a line of its own, which makes
    // two lines together with the runaway one.
    EXPECT_EQ(serviceIntakePatternMatches("([a-", "x"), std::nullopt);
    setNamedLogSink({});
    ASSERT_EQ(logs.size(), 2) << logs.join('\n').toStdString();
    EXPECT_TRUE(logs[0].contains("(a+)+$")) << logs[0].toStdString();
    EXPECT_TRUE(logs[1].contains("([a-")) << logs[1].toStdString();
    for (const QString& line : logs)
        EXPECT_FALSE(line.contains(answer)) << line.toStdString();
}

TEST(ServiceIntakeChecks, AmountsReadAsTheCreateRequestReadsThem)
{
    using C = ServiceOrderCoverageENUM;
    // Amounts are in hundredths, so 7 becomes 700. With a comma as decimal sign, dots are dropped
    // without checking that they stand at thousands: 1.2.3,4 reads as 123,4 and gives 12340. Two
    // commas cannot be read. Empty text is zero, whereas a negative or unreadable amount is
    // nullopt, and the two must stay apart.
    struct Case {
        const char* text;
        std::optional<qint64> amount;
    } cases[] = {
        {"12.50", 1250},
        {"12,50", 1250},
        {"1 250,00", 125000},
        {"1.250,00", 125000},
        {" 7 ", 700},
        {"", 0},
        {"   ", 0},
        {"0", 0},
        {"-1", std::nullopt},
        {"12abc", std::nullopt},
        {"abc", std::nullopt},
        {"1.2.3,4", 123'40},
        {"1,2,3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(serviceIntakeAmountOrNull(c.text), c.amount);
        EXPECT_EQ(serviceIntakeDeductibleOrNull(C::insuranceClaim, c.text), c.amount);
        EXPECT_EQ(serviceIntakePriceOrNull(C::payable, c.text), c.amount);
        EXPECT_EQ(serviceIntakePriceOrNull(C::serviceAgreement, c.text), c.amount);
        // Where the coverage does not use the amount, the text is not judged at all: even "abc"
        // gives 0 instead of nullopt.
        EXPECT_EQ(serviceIntakeDeductibleOrNull(C::payable, c.text), 0) << "payable work takes no deductible";
        EXPECT_EQ(serviceIntakePriceOrNull(C::warrantyClaim, c.text), 0);
        EXPECT_EQ(serviceIntakePriceOrNull(std::nullopt, c.text), 0);
    }
}

TEST(ServiceIntakeChecks, AccountRefusalsAndWhatSurvivesAnEdit)
{
    const QList<ServiceFormPlacement> form = checksTestForm();
    // Four rows for the four outcomes: no label and no password, a label of spaces only, a
    // complete row whose password is one space, and a blank row.
    const QList<ServiceIntakeAccount> before{
        checksTestAccount("only-user", "", "kari", ""),
        checksTestAccount("spaces", "   ", "", "pw"),
        checksTestAccount("complete", "Google", "", " "),
        checksTestAccount("blank", " ", " ", ""),
    };
    const ServiceIntakeAccountRefusals refused =
        serviceIntakeAccountProblems(form, {}, ServiceIntakeAccounts{{"q-accounts", before}});
    // The first flag is a missing label, the second a missing password. The complete row and the
    // blank row get no entry.
    EXPECT_EQ(refused, (ServiceIntakeAccountRefusals{{"only-user", {true, true}}, {"spaces", {true, false}}}));
    // Accounts stored under a field that the form does not have are not judged.
    EXPECT_TRUE(serviceIntakeAccountProblems(form, {}, {{"not-on-form", before}}).isEmpty());

    const ServiceIntakeAccountRefusals other{{"elsewhere", {true, true}}};
    // "elsewhere" is a refusal whose account is in neither the old nor the new list, as when it
    // belongs to another accounts field.
    ServiceIntakeAccountRefusals all = refused;
    all.insert("elsewhere", {true, true});
    // Changes one account in a copy of before and compares the two lists, so the rows left alone
    // must keep their refusals.
    const auto edited = [&](const char* key, ServiceIntakeAccount::Changes changes) {
        QList<ServiceIntakeAccount> after = before;
        for (ServiceIntakeAccount& a : after)
            if (a.key == QLatin1String(key))
                a = a.copyWith(changes);
        return serviceIntakeAccountRefusalsAfterEdit(all, after, before);
    };
    EXPECT_EQ(edited("only-user", {.label = "Apple"}),
              (ServiceIntakeAccountRefusals{
                  {"only-user", {false, true}}, {"spaces", {true, false}}, {"elsewhere", {true, true}}}))
        << "a name drops the name refusal only";
    EXPECT_EQ(edited("only-user", {.username = "kari2"}), all) << "the user name keeps both";
    // The label was the only thing missing here, so the whole entry goes instead of staying with
    // two false flags.
    EXPECT_EQ(edited("spaces", {.label = "Microsoft"}),
              (ServiceIntakeAccountRefusals{{"only-user", {true, true}}, {"elsewhere", {true, true}}}));
    // only-user is in the old list but not in the new one, so its refusal goes. "elsewhere" is in
    // neither, so it stays; looking at the new list alone could not tell these two apart.
    QList<ServiceIntakeAccount> removed = before;
    removed.removeFirst();
    EXPECT_EQ(serviceIntakeAccountRefusalsAfterEdit(all, removed, before),
              (ServiceIntakeAccountRefusals{{"spaces", {true, false}}, {"elsewhere", {true, true}}}))
        << "a removed account loses its refusal";
    EXPECT_TRUE(serviceIntakeAccountRefusalsAfterEdit({}, removed, before).isEmpty());
}

TEST(ServiceIntakeBatchRules, QuantityOutcomesValuesAndRelease)
{
    int made = 0;
    // Counts the row ids handed out, so the test can see whether a unit was made anew or brought
    // back.
    const auto newRowId = [&] { return QStringLiteral("row-%1").arg(++made); };
    const ServiceIntakeBatch one = ServiceIntakeBatch::initial("row-0");
    ServiceIntakeBatch three = serviceIntakeBatchWithQuantity(one, 3, newRowId);
    ASSERT_EQ(three.units.size(), 3);
    // Units are numbered from 1, so unit 3 is units.at(2), the one with row id row-2.
    three = serviceIntakeBatchWithValue(three, "q-serial", 3, "SN3");
    // Going down to two only lowers the quantity. The third unit stays in units but is no longer
    // active, so its serial number is not lost.
    const ServiceIntakeBatch two = serviceIntakeBatchWithQuantity(three, 2, newRowId);
    EXPECT_EQ(two.quantity, 2);
    EXPECT_EQ(two.activeUnits().size(), 2);
    EXPECT_EQ(two.units.size(), 3) << "the third unit waits";
    const ServiceIntakeBatch again = serviceIntakeBatchWithQuantity(two, 3, newRowId);
    EXPECT_EQ(again.units.at(2), three.units.at(2)) << "the same unit, with its value and row id";
    // Growing from one to three took row-1 and row-2. Going back up to three asked for no new id,
    // because the waiting unit was used again.
    EXPECT_EQ(made, 2);
    // A quantity below one is raised to one.
    EXPECT_EQ(serviceIntakeBatchWithQuantity(one, 0, newRowId).quantity, 1);

    EXPECT_EQ(serviceIntakeBatchWithValue(three, "q-serial", 1, "x"), three) << "unit 1 answers in the form";
    EXPECT_EQ(serviceIntakeBatchWithValue(three, "q-serial", 4, "x"), three);
    // The empty text is stored as a value and does not remove the entry; the default "absent"
    // would show up if it did.
    EXPECT_EQ(serviceIntakeBatchWithValue(three, "q-serial", 2, "").units.at(1).values.value("q-serial", "absent"), "");

    ServiceIntakeUnitOutcome landed;
    landed.state = ServiceIntakeUnitStateENUM::landed;
    ServiceIntakeUnitOutcome unknown;
    unknown.state = ServiceIntakeUnitStateENUM::unknown;
    // An outcome is matched by row id, and row-1 is unit 2. One landed unit is enough to freeze
    // the batch, and a new quantity is then ignored.
    const ServiceIntakeBatch frozen = serviceIntakeBatchWithOutcome(three, landed, "row-1");
    EXPECT_TRUE(frozen.isFrozen());
    EXPECT_EQ(serviceIntakeBatchWithQuantity(frozen, 5, newRowId), frozen);
    EXPECT_FALSE(serviceIntakeBatchIsResendOnly(frozen)) << "units 1 and 3 are still pending";

    // Now unit 1 is unknown and units 2 and 3 have landed. With nothing pending and one unknown
    // left, resending is all that remains.
    ServiceIntakeBatch resend = serviceIntakeBatchWithOutcome(frozen, unknown, "row-0");
    resend = serviceIntakeBatchWithOutcome(resend, landed, "row-2");
    EXPECT_TRUE(serviceIntakeBatchIsResendOnly(resend));
    // Only the unknown unit goes back to pending, and it keeps its row id. The landed ones are
    // left alone, since making them pending would send them again.
    const ServiceIntakeBatch released = serviceIntakeBatchWithUnknownReleased(resend);
    EXPECT_EQ(released.units.at(0).outcome, ServiceIntakeUnitOutcome::pending());
    EXPECT_EQ(released.units.at(0).rowId, "row-0");
    EXPECT_EQ(released.units.at(1).outcome.state, ServiceIntakeUnitStateENUM::landed);
    EXPECT_EQ(serviceIntakeBatchWithUnknownReleased(three), three);
}
