/*
 * Decides which intake answers are refused and words the reason. A question's validation text is
 * first mapped to a rule, which then selects both the test run on the answer and the sentence
 * shown to the user. The check over the whole form takes the visible questions and notes at most
 * one problem for each, testing for a missing answer first, then for a failed number, then against
 * the rule and the IMEI check. Nothing is stored between calls.
 */
#include "service/service_order_intake/rules/service_intake_checks.h"

#include "data/models/service/service_form.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/rules/service_intake_form_rules.h"
#include "service/service_order_intake/rules/service_intake_pattern.h"

namespace tallyra {

namespace {

using Rule = ServiceIntakeValidationRuleENUM;
using FieldType = ServiceFormFieldTypeENUM;
using Kind = ServiceFormFieldSystemKindENUM;

bool intakeCheckIsLineSpace(QChar c) { return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t'; }

// The number input writes this when what was typed is not a number.
const QString kIntakeCheckNotANumber = QStringLiteral("not-a-number");

// This has to agree with serviceIntakeControlOf, where these three system kinds override the field
// type. A number field of the product kind shows the product control, so the marker text has no
// special meaning there.
bool intakeCheckShowsNumberInput(const ServiceFormPlacement& p)
{
    return p.fieldType == FieldType::number && p.systemKind != Kind::passcode && p.systemKind != Kind::product
        && p.systemKind != Kind::priority;
}

} // namespace

// These texts serve twice: they are the expressions matched against answers, and the keys by which
// a stored validation text is recognised as a preset. Changing one means forms saved with the old
// text are treated as having their own pattern.
QString serviceIntakeValidationExpression(ServiceIntakeValidationRuleENUM rule)
{
    switch (rule) {
    case Rule::digits:
        return QStringLiteral("^[0-9]+$");
    // Marks are allowed next to letters so that an accent stored as a separate combining character
    // still passes.
    case Rule::letters:
        return QStringLiteral("^[\\p{L}\\p{M}]+$");
    case Rule::lettersDigits:
        return QStringLiteral("^[\\p{L}\\p{M}0-9]+$");
    // The 10 here and in the next rule is repeated in serviceIntakeRuleSentence; the two have to
    // change together or the user is told a different length.
    case Rule::length:
        return QStringLiteral("^[\\s\\S]{10}$");
    case Rule::digitsLength:
        return QStringLiteral("^[0-9]{10}$");
    case Rule::phone:
    case Rule::email:
    case Rule::pattern:
        break;
    }
    return {};
}

std::optional<ServiceIntakeValidationRuleENUM> serviceIntakeValidationRule(const ServiceFormPlacement& placement)
{
    if (!serviceIntakeValidationApplies(placement))
        return std::nullopt;
    if (placement.validation == u"phone")
        return Rule::phone;
    if (placement.validation == u"email")
        return Rule::email;
    // The comparison is on the exact text: "^[0-9]+$" is the digits preset, while "^\d+$" is a
    // form's own pattern, which is still enforced but has no sentence. A new preset has to be
    // added to this list as well as to the expression and sentence switches.
    for (Rule rule : {Rule::digits, Rule::letters, Rule::lettersDigits, Rule::length, Rule::digitsLength})
        if (serviceIntakeValidationExpression(rule) == placement.validation)
            return rule;
    return Rule::pattern;
}

bool serviceIntakeLooksLikePhone(const QString& text)
{
    // One decimal digit is enough, wherever it stands: "+ 5" passes and "n/a" does not.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (intakeCheckIsLineSpace(c))
            continue;
        // Digits beyond the basic plane come as surrogate pairs.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            if (QChar::category(QChar::surrogateToUcs4(c, text.at(i + 1))) == QChar::Number_DecimalDigit)
                return true;
            // Steps over the low half of the pair, so that the next turn starts at a whole
            // character.
            ++i;
            continue;
        }
        if (c.category() == QChar::Number_DecimalDigit)
            return true;
    }
    return false;
}

std::optional<ServiceIntakeProblemENUM> serviceIntakeValidationProblem(const ServiceFormPlacement& placement,
                                                                       const ServiceIntakeAnswer& answer)
{
    const QString& text = answer.value;
    // An empty answer is left to the caller, which knows whether the question is required.
    if (text.isEmpty())
        return std::nullopt;
    if (const std::optional<Rule> rule = serviceIntakeValidationRule(placement)) {
        switch (*rule) {
        case Rule::email:
            if (!serviceIntakeLooksLikeEmail(text))
                return ServiceIntakeProblemENUM::email;
            break;
        case Rule::phone:
            if (!serviceIntakeLooksLikePhone(text))
                return ServiceIntakeProblemENUM::phone;
            break;
        // The presets and a form's own pattern all run from the placement's text. The result is
        // compared with false, not negated, because a missing verdict must not count as a refusal.
        default:
            // An expression that does not compile, or gives up, refuses nothing.
            if (serviceIntakePatternMatches(placement.validation, text) == false)
                return ServiceIntakeProblemENUM::pattern;
            break;
        }
    }
    // Reached only once the rule has passed, so an IMEI question that breaks its own rule reports
    // that problem first.
    if (placement.systemKind == Kind::imei && !serviceIntakePassesImeiCheck(text))
        return ServiceIntakeProblemENUM::imei;
    return std::nullopt;
}

QHash<QString, ServiceIntakeProblemENUM> serviceIntakeAnswerProblems(const QList<ServiceFormPlacement>& placements,
                                                                     const ServiceIntakeAnswers& answers,
                                                                     const ServiceIntakeAccounts& accounts)
{
    QHash<QString, ServiceIntakeProblemENUM> problems;
    // Hidden questions are not looked at, so a required question that these answers hide can't
    // hold up the form.
    for (const ServiceFormPlacement& p : serviceIntakeVisiblePlacements(placements, answers)) {
        const QString& uid = p.serviceFormFieldUid;
        if (p.fieldType == FieldType::accounts) {
            // Optional accounts questions are passed over even when an account is half filled.
            if (!p.required)
                continue;
            const QList<ServiceIntakeAccount> list = accounts.value(uid);
            const bool anyComplete =
                std::any_of(list.begin(), list.end(), [](const ServiceIntakeAccount& a) { return a.isComplete(); });
            if (!anyComplete && !serviceIntakeAccountsStarted(list))
                problems.insert(uid, ServiceIntakeProblemENUM::required);
            continue;
        }
        const auto found = answers.constFind(uid);
        // A multiple-choice answer lives in the list and other answers in the text, so the field
        // type decides which one is tested for being empty.
        const bool empty = found == answers.cend()
            || (p.fieldType == FieldType::multiSelect ? found->values.isEmpty() : found->value.isEmpty());
        if (p.required && empty) {
            problems.insert(uid, ServiceIntakeProblemENUM::required);
            continue;
        }
        const ServiceIntakeAnswer answer = found == answers.cend() ? ServiceIntakeAnswer{} : *found;
        // This comes before the rule check; otherwise the marker would be tested as if the user
        // had typed it, and a digits rule would report a pattern problem.
        if (answer.value == kIntakeCheckNotANumber && intakeCheckShowsNumberInput(p)) {
            problems.insert(uid, ServiceIntakeProblemENUM::notANumber);
            continue;
        }
        if (const std::optional<ServiceIntakeProblemENUM> problem = serviceIntakeValidationProblem(p, answer))
            problems.insert(uid, *problem);
    }
    return problems;
}

std::optional<QString> serviceIntakeRuleSentence(const ServiceFormPlacement& placement)
{
    const std::optional<Rule> rule = serviceIntakeValidationRule(placement);
    if (!rule)
        return std::nullopt;
    const AppLocalizations& l = AppLocalizations::current();
    switch (*rule) {
    case Rule::phone:
        return l.serviceIntakeRulePhone();
    case Rule::email:
        return l.serviceIntakeRuleEmail();
    case Rule::digits:
        return l.serviceIntakeRuleFormat(l.serviceIntakeValidationPresetDigits());
    case Rule::letters:
        return l.serviceIntakeRuleFormat(l.serviceIntakeValidationPresetLetters());
    case Rule::lettersDigits:
        return l.serviceIntakeRuleFormat(l.serviceIntakeValidationPresetLettersDigits());
    case Rule::length:
        return l.serviceIntakeRuleFormat(l.serviceIntakeValidationPresetLength(10));
    case Rule::digitsLength:
        return l.serviceIntakeRuleFormat(l.serviceIntakeValidationPresetDigitsLength(10));
    case Rule::pattern:
        // There is no wording for an arbitrary expression, so the problem text is then built with
        // an empty sentence.
        break;
    }
    return std::nullopt;
}

QString serviceIntakeProblemText(ServiceIntakeProblemENUM problem, const ServiceFormPlacement& placement)
{
    return serviceIntakeProblemText(problem, serviceIntakeRuleSentence(placement).value_or(QString()));
}

} // namespace tallyra
