#pragma once

// The checks Register runs over the form's questions: each answer's own problem, in form order.

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "service/service_order_intake/rules/service_intake_accounts.h"
#include "service/service_order_intake/rules/service_intake_answers.h"
#include "service/service_order_intake/rules/service_intake_problems.h"

namespace tallyra {

struct ServiceFormPlacement;

// The rule a question's validation text names.
enum class ServiceIntakeValidationRuleENUM {
    phone,
    email,
    digits,
    letters,
    lettersDigits,
    length,
    digitsLength,
    pattern,
};

// The expression of a preset rule; empty for phone, email and a form's own pattern.
QString serviceIntakeValidationExpression(ServiceIntakeValidationRuleENUM rule);

// None when validation does not apply to the question.
std::optional<ServiceIntakeValidationRuleENUM> serviceIntakeValidationRule(const ServiceFormPlacement& placement);
// A digit of any script, once spaces, tabs and line breaks are gone.
bool serviceIntakeLooksLikePhone(const QString& text);
// The problem of a filled answer; an empty one has none.
std::optional<ServiceIntakeProblemENUM> serviceIntakeValidationProblem(const ServiceFormPlacement& placement,
                                                                       const ServiceIntakeAnswer& answer);
// The problems of the questions shown for these answers. An accounts question is refused as
// required only when none of its accounts is started; started ones are the account check's.
QHash<QString, ServiceIntakeProblemENUM> serviceIntakeAnswerProblems(const QList<ServiceFormPlacement>& placements,
                                                                     const ServiceIntakeAnswers& answers,
                                                                     const ServiceIntakeAccounts& accounts = {});
// The sentence that states the question's rule; none for a form's own pattern or no rule.
std::optional<QString> serviceIntakeRuleSentence(const ServiceFormPlacement& placement);
// The text under a refused question.
QString serviceIntakeProblemText(ServiceIntakeProblemENUM problem, const ServiceFormPlacement& placement);

} // namespace tallyra
