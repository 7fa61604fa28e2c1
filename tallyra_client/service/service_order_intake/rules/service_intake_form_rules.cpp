/*
 * Decides which questions of a form show, what they start with, and whether typed text passes its
 * checks. Visibility is worked out for the whole form from the placements and the current answers,
 * and the list of visible placements is filtered from that result. The text checks stand apart
 * from this and look only at the text given. Nothing is kept between calls, so visibility has to
 * be asked again after an answer changes.
 */
#include "service/service_order_intake/rules/service_intake_form_rules.h"

#include <QHash>
#include <QRegularExpression>

#include "data/models/service/service_form.h"

namespace tallyra {

namespace {

using Type = ServiceFormFieldTypeENUM;

// Resolves conditions recursively with a memo, so a field that many others depend on is decided
// once. It keeps a reference to the answers and pointers into the placement list; both must
// outlive it and stay unchanged, or the memo and the pointers go stale.
class Visibility {
public:
    Visibility(const QList<ServiceFormPlacement>& placements, const ServiceIntakeAnswers& answers) : m_answers(answers)
    {
        m_byUid.reserve(placements.size());
        for (const ServiceFormPlacement& p : placements)
            m_byUid.insert(p.serviceFormFieldUid, &p);
    }

    bool decide(const QString& uid)
    {
        if (const auto known = m_memo.constFind(uid); known != m_memo.constEnd())
            return *known;
        // A chain of conditions that leads back here: hidden, and nothing is kept of this visit.
        if (m_deciding.contains(uid))
            return false;
        const auto found = m_byUid.constFind(uid);
        if (found == m_byUid.constEnd())
            return false;
        const ServiceFormPlacement& placement = **found;
        // Marks the field as being decided before following its condition. For A on B and B on A,
        // the second visit to A finds the mark and returns false, which hides both.
        m_deciding.insert(uid);
        bool visible = true;
        if (placement.visibleWhen) {
            const QString& on = placement.visibleWhen->serviceFormFieldUid;
            // The condition's field must itself show. A hidden field may still hold an old answer,
            // and testing only the answer would leave its follow-ups on screen.
            visible = decide(on) && matches(on, placement.visibleWhen->equals);
        }
        m_deciding.remove(uid);
        m_memo.insert(uid, visible);
        return visible;
    }

private:
    // A multiple-choice answer matches when the wanted value is among those chosen; other types
    // compare the single value. An unanswered field or an empty value never matches, even if the
    // condition's value is empty too.
    bool matches(const QString& conditionUid, const QString& equals) const
    {
        const auto answer = m_answers.constFind(conditionUid);
        if (answer == m_answers.constEnd())
            return false;
        const ServiceFormPlacement* field = m_byUid.value(conditionUid);
        if (field && field->fieldType == Type::multiSelect)
            return answer->values.contains(equals);
        return !answer->value.isEmpty() && answer->value == equals;
    }

    const ServiceIntakeAnswers& m_answers;
    QHash<QString, const ServiceFormPlacement*> m_byUid;
    QHash<QString, bool> m_memo;
    QSet<QString> m_deciding;
};

// Takes one UTF-16 unit, which is enough because every listed code fits in one. The list is
// spelled out so that trimming does not depend on Qt's own idea of white space.
bool isBackendSpace(char16_t c)
{
    return c == 9 || c == 10 || c == 11 || c == 12 || c == 13 || c == 32 || c == 133 || c == 160 || c == 5760
        || (c >= 8192 && c <= 8202) || c == 8232 || c == 8233 || c == 8239 || c == 8287 || c == 12288;
}

// Counts from the right, so the check digit has n = 0 and is not doubled. For "18" the 8 stays and
// the 1 becomes 2, sum 10, which passes; a doubled 7 gives 14 and counts as 5. Empty text would
// pass with sum 0, so the caller checks the length first.
bool passesLuhnFromRight(const QString& digits)
{
    int sum = 0;
    for (qsizetype i = digits.size() - 1, n = 0; i >= 0; --i, ++n) {
        const char16_t c = digits.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        int d = c - u'0';
        if (n % 2 == 1) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
    }
    return sum % 10 == 0;
}

} // namespace

QSet<QString> serviceIntakeVisibleFieldUids(const QList<ServiceFormPlacement>& placements,
                                            const ServiceIntakeAnswers& answers)
{
    Visibility visibility(placements, answers);
    QSet<QString> out;
    for (const ServiceFormPlacement& p : placements) {
        if (visibility.decide(p.serviceFormFieldUid))
            out.insert(p.serviceFormFieldUid);
    }
    return out;
}

QList<ServiceFormPlacement> serviceIntakeVisiblePlacements(const QList<ServiceFormPlacement>& placements,
                                                           const ServiceIntakeAnswers& answers)
{
    const QSet<QString> visible = serviceIntakeVisibleFieldUids(placements, answers);
    QList<ServiceFormPlacement> out;
    for (const ServiceFormPlacement& p : placements) {
        if (visible.contains(p.serviceFormFieldUid))
            out.append(p);
    }
    return out;
}

ServiceIntakeAnswers serviceIntakePreselectedAnswers(const QList<ServiceFormPlacement>& placements)
{
    ServiceIntakeAnswers out;
    for (const ServiceFormPlacement& p : placements) {
        // Leaves the field without any entry, and the first default read below needs a list that
        // is not empty.
        if (p.defaultAnswers.isEmpty())
            continue;
        // The answer has two parts: multiple choice fills the list and leaves the single value
        // empty, the other types do the reverse. The visibility check reads the part that belongs
        // to the field type.
        if (p.fieldType == Type::multiSelect)
            out.insert(p.serviceFormFieldUid, {QString(), p.defaultAnswers});
        else if (p.fieldType == Type::boolean || p.fieldType == Type::select)
            out.insert(p.serviceFormFieldUid, {p.defaultAnswers.first(), {}});
    }
    return out;
}

bool serviceIntakeValidationApplies(const ServiceFormPlacement& placement)
{
    return !placement.validation.isEmpty() && placement.systemKind == ServiceFormFieldSystemKindENUM::customField
        && (placement.fieldType == Type::text || placement.fieldType == Type::textarea
            || placement.fieldType == Type::number);
}

bool serviceIntakeWantsCustomerEmail(const ServiceFormPlacement& placement)
{
    // The type test is narrower than the general rule, which also admits number fields.
    return placement.validation == u"email"
        && (placement.fieldType == Type::text || placement.fieldType == Type::textarea)
        && serviceIntakeValidationApplies(placement);
}

QString serviceIntakeTrimBackendSpace(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    // Both loops stop when the ends meet, so text of white space only yields an empty result.
    while (from < to && isBackendSpace(text.at(from).unicode()))
        ++from;
    while (to > from && isBackendSpace(text.at(to - 1).unicode()))
        --to;
    return text.mid(from, to - from);
}

bool serviceIntakePassesImeiCheck(const QString& text)
{
    if (text.isEmpty())
        return true;
    static const QRegularExpression separators(QStringLiteral("[ \\t.\\-]"));
    const QString digits = serviceIntakeTrimBackendSpace(text).remove(separators);
    // The length is checked after the separators are gone, so 15 digits typed in groups count as
    // 15. Blanks alone leave 0 digits and fail, unlike the empty text.
    return digits.size() == 15 && passesLuhnFromRight(digits);
}

bool serviceIntakeLooksLikeEmail(const QString& text)
{
    static const QRegularExpression spaces(QStringLiteral("[ \\r\\n\\t]"));
    const QString compact = QString(text).remove(spaces);
    const qsizetype at = compact.indexOf(u'@');
    // A missing sign gives -1 and fails together with one in first place; "a@" fails because its
    // sign is the last character.
    return at > 0 && at < compact.size() - 1;
}

} // namespace tallyra
