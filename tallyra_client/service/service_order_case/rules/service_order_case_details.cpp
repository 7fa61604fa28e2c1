/*
 * Turns a service case into the values its details form shows and turns an edited form back into
 * the smallest update. The caller can ask for the refused fields first, because the update itself
 * reports no bad input: an unreadable amount there falls back to the case's own value. After a
 * save, the rebase merges the newer case with edits made meanwhile. The remaining functions pick
 * choices and facts for display, and they keep a case's present value selectable even when it is
 * no longer offered. Nothing here holds state or changes its arguments.
 */
#include "service/service_order_case/rules/service_order_case_details.h"

#include <QSet>

#include "core/money/price.h"
#include "core/time/date_utils.h"
#include "data/models/service/service_order.h"
#include "service/service_order_case/rules/service_order_case_reach.h"
#include "service/service_order_intake/rules/service_intake_coverage.h"
#include "service/service_order_intake/rules/service_intake_form_rules.h"
#include "service/service_order_intake/rules/service_intake_ready_date.h"
#include "service/service_orders/service_order_rules.h"
#include "tallyra_api/api_helper.h"

namespace tallyra {

namespace {

// Brings both sides to UTC first, so the same moment written in two zones compares as equal.
std::int64_t detailsUtcMicros(const api::DateTime& t) { return t.isUtc() ? t.micros() : t.toUtc().micros(); }

// Two missing times are the same; one missing and one present differ.
bool detailsSameInstant(const std::optional<api::DateTime>& a, const std::optional<api::DateTime>& b)
{
    if (!a || !b)
        return !a && !b;
    return detailsUtcMicros(*a) == detailsUtcMicros(*b);
}

// As sets, lists that differ only in order or in repeated uids count as equal.
QSet<QString> detailsUidSet(const QList<QString>& uids) { return QSet<QString>(uids.begin(), uids.end()); }

ServiceIntakeAnswers detailsAnswersOf(const ServiceOrder& serviceOrder)
{
    ServiceIntakeAnswers answers;
    for (const ServiceOrderFormValue& v : serviceOrder.formValues)
        answers.insert(v.serviceFormFieldUid, ServiceIntakeAnswer{v.value, v.values});
    return answers;
}

} // namespace

QString serviceOrderCaseAmountText(qint64 hundredths)
{
    return Price::fromInt(hundredths).displayableRawNoDecicmasIfZero();
}

// Blank and unreadable must stay apart: "  " gives 0, which clears the amount, while "abc" or "-3"
// gives none. Callers that use value_or rely on this to keep the old amount only for refused
// texts.
std::optional<qint64> serviceOrderCaseClearableAmount(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    const std::optional<qint64> amount = api::parseStringToApiDecimalValueOrNull(trimmed);
    if (!amount || *amount < 0)
        return std::nullopt;
    return amount;
}

QList<QString> serviceOrderCaseCarriedJobTypeUids(const ServiceOrder& serviceOrder)
{
    QList<QString> uids;
    for (const ServiceJobTypeRef& ref : serviceOrder.serviceJobTypes)
        uids.append(ref.serviceJobTypeUid);
    return uids;
}

std::optional<api::DateTime> serviceOrderCaseDetailsReadyAtEstimate(const ServiceOrder& serviceOrder,
                                                                    const ServiceOrderCaseDetailsForm& form,
                                                                    const QTimeZone& zone)
{
    // The day decides: without it there is no estimate, whatever the time field holds.
    if (!form.readyAtEstimateDay)
        return std::nullopt;
    const std::optional<TimeOfDay> time = tryParseTimeOfDay(form.readyAtEstimateTimeText);
    std::optional<QDateTime> current;
    if (serviceOrder.readyAtEstimate) {
        // Compared on the day and the minute shown, so seconds or an end-of-day estimate survive
        // an untouched form unchanged.
        const ServiceIntakeReadyChoice choice =
            serviceIntakeReadyChoiceOf(serviceOrder.readyAtEstimate->toQDateTime(), zone);
        const std::optional<TimeOfDay> caseTime = tryParseTimeOfDay(choice.time);
        // For a case at 14:30:45 and a form still showing that day and 14:30, the stored value
        // goes back with its 45 seconds, so the update sees no change. Two times that both fail to
        // parse also compare as equal, which covers an estimate shown without a time.
        if (choice.day == *form.readyAtEstimateDay && caseTime == time)
            return serviceOrder.readyAtEstimate;
        current = serviceOrder.readyAtEstimate->toQDateTime();
    }
    const std::optional<QDateTime> instant = serviceIntakeReadyAtEstimate(form.readyAtEstimateDay, current, time, zone);
    if (!instant)
        return std::nullopt;
    // A newly built estimate is handed on in UTC, whatever zone the form was filled in.
    return api::DateTime::fromQDateTime(instant->toUTC());
}

// A three-way merge, field by field: what the user changed since sending wins, everything else
// comes from the latest case. If "100" was sent and the field now reads "120", "120" stays; if it
// still reads "100" and the latest case shows "90", it becomes "90".
ServiceOrderCaseDetailsForm serviceOrderCaseDetailsRebasedForm(const ServiceOrder& latest,
                                                               const ServiceOrderCaseDetailsForm& current,
                                                               const ServiceOrderCaseDetailsForm& sent,
                                                               const QTimeZone& zone)
{
    ServiceOrderCaseDetailsForm form = ServiceOrderCaseDetailsForm::of(latest, zone);
    auto keepEdit = [](auto& rebased, const auto& now, const auto& wasSent) {
        if (!(now == wasSent))
            rebased = now;
    };
    keepEdit(form.priority, current.priority, sent.priority);
    keepEdit(form.coverage, current.coverage, sent.coverage);
    keepEdit(form.insurerCustomerUid, current.insurerCustomerUid, sent.insurerCustomerUid);
    keepEdit(form.claimNumber, current.claimNumber, sent.claimNumber);
    keepEdit(form.deductibleText, current.deductibleText, sent.deductibleText);
    keepEdit(form.maxPriceText, current.maxPriceText, sent.maxPriceText);
    keepEdit(form.estimatedPriceText, current.estimatedPriceText, sent.estimatedPriceText);
    keepEdit(form.readyAtEstimateDay, current.readyAtEstimateDay, sent.readyAtEstimateDay);
    keepEdit(form.readyAtEstimateTimeText, current.readyAtEstimateTimeText, sent.readyAtEstimateTimeText);
    keepEdit(form.externalServiceNumber, current.externalServiceNumber, sent.externalServiceNumber);
    // Compared as sets, so a mere reordering is no edit. An edit takes the user's whole list and
    // is not merged uid by uid: sent a, b and now a, b, c gives a, b, c even if the latest case
    // also has d.
    if (detailsUidSet(current.serviceJobTypeUids) != detailsUidSet(sent.serviceJobTypeUids))
        form.serviceJobTypeUids = current.serviceJobTypeUids;
    return form;
}

QList<ServiceOrderCaseDetailsFieldENUM> serviceOrderCaseDetailsRefusedFields(const ServiceOrderCaseDetailsForm& form,
                                                                             bool dateFieldValidates)
{
    using Field = ServiceOrderCaseDetailsFieldENUM;
    QList<Field> refused;
    // The deductible counts only for an insurance claim. Under other coverages its text is not
    // used by the update, so a bad one must not block the save.
    if (form.coverage == ServiceOrderCoverageENUM::insuranceClaim
        && !serviceOrderCaseClearableAmount(form.deductibleText))
        refused.append(Field::deductible);
    // A time without a day is marked on the day field, since the day is what is missing. Both
    // conditions share one entry, so the field is listed once.
    if (!dateFieldValidates || form.isReadyAtEstimateTimeWithoutDay())
        refused.append(Field::readyAtEstimateDay);
    if (form.isReadyAtEstimateTimeUnreadable())
        refused.append(Field::readyAtEstimateTime);
    if (!serviceOrderCaseClearableAmount(form.maxPriceText))
        refused.append(Field::maxPrice);
    if (!serviceOrderCaseClearableAmount(form.estimatedPriceText))
        refused.append(Field::estimatedPrice);
    return refused;
}

// Only fields that differ are set, and an unset field means that nothing is asked for it. Texts
// are compared and sent trimmed, so added spaces alone make no update.
std::optional<ServiceOrderUpdate> serviceOrderCaseDetailsUpdate(const ServiceOrder& serviceOrder,
                                                                const ServiceOrderCaseDetailsForm& form,
                                                                const QTimeZone& zone)
{
    ServiceOrderUpdate update;
    const bool insured = form.coverage == ServiceOrderCoverageENUM::insuranceClaim;
    // True on any change to a coverage other than an insurance claim, also when the case was not
    // insured before.
    const bool leaving = form.coverage != serviceOrder.coverage && !insured;

    if (const QString number = form.externalServiceNumber.trimmed();
        number != serviceOrder.externalServiceNumber.trimmed())
        update.externalServiceNumber = number;
    if (form.priority != serviceOrder.priority)
        update.priority = form.priority;
    if (form.coverage != serviceOrder.coverage)
        update.coverage = form.coverage;

    if (leaving) {
        // Sent without comparing, so no insurer, claim number or deductible stays behind on a case
        // that is no longer an insurance claim.
        update.insuranceCompanyCustomerUid = QString();
        update.claimNumber = QString();
        update.deductible = 0;
    } else if (insured) {
        // Also reached when the coverage has just become an insurance claim. If the coverage stays
        // something else, neither branch runs and edits to these fields are ignored.
        if (form.insurerCustomerUid != serviceOrder.insuranceCompanyCustomerUid)
            update.insuranceCompanyCustomerUid = form.insurerCustomerUid;
        if (const QString claim = form.claimNumber.trimmed(); claim != serviceOrder.claimNumber.trimmed())
            update.claimNumber = claim;
        // With a stored deductible of 5000, "abc" falls back to 5000 and sends nothing, while a
        // blank text gives 0 and is sent to clear it. The two prices below work the same way.
        const qint64 deductible =
            serviceOrderCaseClearableAmount(form.deductibleText).value_or(serviceOrder.deductible);
        if (deductible != serviceOrder.deductible)
            update.deductible = deductible;
    }

    const qint64 maxPrice = serviceOrderCaseClearableAmount(form.maxPriceText).value_or(serviceOrder.maxPrice);
    if (maxPrice != serviceOrder.maxPrice)
        update.maxPrice = maxPrice;
    const qint64 estimatedPrice =
        serviceOrderCaseClearableAmount(form.estimatedPriceText).value_or(serviceOrder.estimatedPrice);
    if (estimatedPrice != serviceOrder.estimatedPrice)
        update.estimatedPrice = estimatedPrice;

    const std::optional<api::DateTime> estimate = serviceOrderCaseDetailsReadyAtEstimate(serviceOrder, form, zone);
    // The wrapper tells clearing from leaving alone: a wrapper holding none removes the estimate,
    // whereas no wrapper leaves it as it is.
    if (!detailsSameInstant(estimate, serviceOrder.readyAtEstimate))
        update.readyAtEstimate = Wrapped<api::DateTime>{estimate};

    const QList<QString> caseUids = serviceOrderCaseCarriedJobTypeUids(serviceOrder);
    // The sets decide whether anything changed; the list sent is then put in a stable order with
    // the case's own uids first.
    if (detailsUidSet(form.serviceJobTypeUids) != detailsUidSet(caseUids))
        update.serviceJobTypeUids = serviceOrderCaseJobTypeUidsInOrder(caseUids, form.serviceJobTypeUids);

    // Equal to an empty update means that no field was set, so the caller has nothing to save.
    if (update == ServiceOrderUpdate())
        return std::nullopt;
    return update;
}

// Case a, b, c with d, c, a chosen gives a, c, d: the first loop keeps a and c, the second adds d.
// Repeated uids are dropped in both loops.
QList<QString> serviceOrderCaseJobTypeUidsInOrder(const QList<QString>& caseUids, const QList<QString>& chosen)
{
    QList<QString> ordered;
    for (const QString& uid : caseUids) {
        if (chosen.contains(uid) && !ordered.contains(uid))
            ordered.append(uid);
    }
    for (const QString& uid : chosen) {
        if (!ordered.contains(uid))
            ordered.append(uid);
    }
    return ordered;
}

QList<PriorityENUM> serviceOrderCasePriorityChoices(const ServiceOrder& serviceOrder)
{
    QList<PriorityENUM> choices = PriorityENUMX::offeredValues();
    // A priority that is no longer offered is put first, so the case's present value can still be
    // shown and kept.
    if (!choices.contains(serviceOrder.priority))
        choices.prepend(serviceOrder.priority);
    return choices;
}

QList<ServiceOrderCoverageENUM>
serviceOrderCaseCoverageChoices(ServiceOrderCoverageENUM current,
                                const std::optional<QList<ServiceOrderCoverageENUM>>& disabledCoverages)
{
    QList<ServiceOrderCoverageENUM> choices = serviceOfferedCoverages(disabledCoverages);
    if (!choices.contains(current))
        choices.prepend(current);
    return choices;
}

// Deprecated companies are left out unless one is the case's present insurer, which then comes
// first. The result therefore holds an entry for any uid that is not empty.
QList<InsuranceCompany> serviceOrderCaseInsurerChoices(const QString& insurerCustomerUid,
                                                       const QList<InsuranceCompany>& companies,
                                                       const QString& insurerCustomerName)
{
    QList<InsuranceCompany> choices;
    bool listed = false;
    for (const InsuranceCompany& c : companies) {
        if (c.deprecated)
            continue;
        choices.append(c);
        listed = listed || c.customerUid == insurerCustomerUid;
    }
    if (insurerCustomerUid.isEmpty() || listed)
        return choices;
    // A match found here must be deprecated, because the loop above would have listed it
    // otherwise.
    for (const InsuranceCompany& c : companies) {
        if (c.customerUid == insurerCustomerUid) {
            choices.prepend(c);
            return choices;
        }
    }
    // The uid matches no company, so an entry is made for it. Its name is the customer's name or,
    // if that is empty, the uid itself, and it is marked deprecated like other entries not on
    // offer.
    InsuranceCompany madeUp;
    madeUp.name = serviceOrderCaseInsurerName(insurerCustomerUid, companies, insurerCustomerName);
    madeUp.customerUid = insurerCustomerUid;
    madeUp.customerName = insurerCustomerName;
    madeUp.deprecated = true;
    choices.prepend(madeUp);
    return choices;
}

// Falls back in steps: the listed company's name, deprecated or not, then the customer's name,
// then the bare uid. Only an empty uid gives an empty name at once.
QString serviceOrderCaseInsurerName(const QString& insurerCustomerUid, const QList<InsuranceCompany>& companies,
                                    const QString& insurerCustomerName)
{
    if (insurerCustomerUid.isEmpty())
        return QString();
    for (const InsuranceCompany& c : companies) {
        if (c.customerUid == insurerCustomerUid)
            return c.name;
    }
    return insurerCustomerName.isEmpty() ? insurerCustomerUid : insurerCustomerName;
}

// A priority already set on the case shows even when the forms in use do not ask for one.
bool serviceOrderCaseShowsPriority(const ServiceOrder& serviceOrder, const AsyncData<QList<ServiceForm>>& formsInUse)
{
    return serviceOrder.priority != PriorityENUM::none || serviceFormsAskSystemKind(formsInUse);
}

// The coverage alone is not enough: an insurance claim with no insurer, a blank claim number and a
// deductible of 0 shows nothing, while a deductible of 5000 by itself is enough.
bool serviceOrderCaseShowsInsurance(const ServiceOrder& serviceOrder)
{
    return serviceOrder.coverage == ServiceOrderCoverageENUM::insuranceClaim
        && (!serviceOrder.insuranceCompanyCustomerUid.isEmpty() || !serviceOrder.claimNumber.trimmed().isEmpty()
            || serviceOrder.deductible != 0);
}

// Someone who cannot edit still needs the products if the case already carries job types.
bool serviceOrderCaseReadsSuggestedProducts(const ServiceOrder& serviceOrder, const ServiceOrderCaseReach& reach)
{
    return reach.canEditOrder() || !serviceOrder.serviceJobTypes.isEmpty();
}

// The first answer of the location kind counts as the shelf; further ones are treated as ordinary
// answers.
std::optional<ServiceOrderFormValue> serviceOrderCaseShelfFormValue(const ServiceOrder& serviceOrder)
{
    for (const ServiceOrderFormValue& v : serviceOrder.formValues) {
        if (v.systemKind == ServiceFormFieldSystemKindENUM::locationLabel)
            return v;
    }
    return std::nullopt;
}

QList<ServiceOrderFormValue> serviceOrderCaseIntakeAnswers(const ServiceOrder& serviceOrder)
{
    const std::optional<ServiceOrderFormValue> shelf = serviceOrderCaseShelfFormValue(serviceOrder);
    QList<ServiceOrderFormValue> answers;
    bool shelfLeftOut = false;
    for (const ServiceOrderFormValue& v : serviceOrder.formValues) {
        // The flag leaves out just one entry. A later answer of the location kind stays in the
        // list, even if it equals the shelf's.
        if (shelf && !shelfLeftOut && v == *shelf) {
            shelfLeftOut = true;
            continue;
        }
        answers.append(v);
    }
    return answers;
}

std::optional<ServiceOrderCaseShelfFact> serviceOrderCaseShelfFact(const ServiceOrder& serviceOrder,
                                                                   const std::optional<ServiceForm>& intakeForm)
{
    // Visibility is worked out from the form's placements and the case's answers. Without an
    // intake form the set stays empty, so a stored shelf is still returned but cannot be set.
    const bool hasPlacements = !serviceOrder.intakeFormUid.isEmpty() && intakeForm;
    const QSet<QString> visible = hasPlacements
        ? serviceIntakeVisibleFieldUids(intakeForm->placements, detailsAnswersOf(serviceOrder))
        : QSet<QString>();
    // A stored answer wins over the form. It may be set only if it is not redacted and its field
    // is visible.
    if (const std::optional<ServiceOrderFormValue> shelf = serviceOrderCaseShelfFormValue(serviceOrder)) {
        return ServiceOrderCaseShelfFact{shelf->serviceFormFieldUid, shelf->label, shelf->value,
                                         !shelf->redacted && visible.contains(shelf->serviceFormFieldUid)};
    }
    if (!hasPlacements)
        return std::nullopt;
    // With no answer yet, the first visible location field of the form is offered with an empty
    // value and may be set. A hidden one is passed over, and if none is visible the case has no
    // shelf fact.
    for (const ServiceFormPlacement& p : intakeForm->placements) {
        if (p.systemKind == ServiceFormFieldSystemKindENUM::locationLabel && visible.contains(p.serviceFormFieldUid))
            return ServiceOrderCaseShelfFact{p.serviceFormFieldUid, p.label, QString(), true};
    }
    return std::nullopt;
}

} // namespace tallyra
