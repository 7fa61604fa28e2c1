/*
 * Works out what a case shows from the case itself, its event log and two asynchronous reads, the
 * intake form and the service type. What the case already holds is enough to show a part;
 * otherwise the reads decide. The helpers answer none while a read is idle or running, and the
 * public functions turn that into hidden. A read that ended without the matching record counts as
 * shown, so a failed read does not hide a section. The functions keep no state, so callers run
 * them again when an input changes.
 */
#include "service/service_order_case/rules/service_order_case_type_form.h"

#include "data/models/service/service_order.h"
#include "service/service_order_intake/rules/service_intake_form_rules.h"

namespace tallyra {

namespace {

enum class TypeFormQuestion { asksTitle, asksDescription };

// Compares uids because the form passed in may belong to another case. A case without an intake
// form matches nothing, not even a form whose own uid is empty.
std::optional<ServiceForm> _caseIntakeForm(const ServiceOrder& serviceOrder, const std::optional<ServiceForm>& form)
{
    if (!serviceOrder.intakeFormUid.isEmpty() && form && form->serviceFormUid == serviceOrder.intakeFormUid)
        return form;
    return std::nullopt;
}

// Unknown (none) while the form is still being read.
std::optional<bool> _intakeFormAsks(const ServiceOrder& serviceOrder, const AsyncData<ServiceForm>& intakeForm,
                                    TypeFormQuestion question)
{
    if (serviceOrder.intakeFormUid.isEmpty())
        return true;
    // Tested before the data, so a form held during a new read is not used until that read ends.
    if (intakeForm.isIdle() || intakeForm.isInProgress())
        return std::nullopt;
    if (const std::optional<ServiceForm> form = _caseIntakeForm(serviceOrder, intakeForm.data))
        return question == TypeFormQuestion::asksTitle ? form->asksTitle : form->asksDescription;
    // The read has ended but gave no form of this case, so the question counts as asked.
    return true;
}

std::optional<bool> _serviceTypeShowsTexts(const ServiceOrder& serviceOrder, const AsyncData<ServiceType>& serviceType)
{
    if (serviceType.isIdle() || serviceType.isInProgress())
        return std::nullopt;
    if (serviceType.data && serviceType.data->serviceTypeUid == serviceOrder.serviceTypeUid)
        return serviceType.data->showsDiagnosisAndResolution;
    // A failed read or a type with another uid ends here and shows the texts.
    return true;
}

// Tells whether the log holds an entry of the type. A failed read counts as yes, because entries
// cannot be ruled out; a log not yet loaded counts as no.
bool typeFormShowsEntriesOf(const AsyncData<QList<ServiceEvent>>& events, ServiceEventTypeENUM type)
{
    if (events.isError())
        return true;
    if (!events.data)
        return false;
    for (const ServiceEvent& e : *events.data) {
        if (e.eventType == type)
            return true;
    }
    return false;
}

} // namespace

ServiceOrderCaseTextSections serviceOrderCaseTextSections(const ServiceOrder& serviceOrder,
                                                          const AsyncData<QList<ServiceEvent>>& events,
                                                          const AsyncData<ServiceForm>& intakeForm,
                                                          const AsyncData<ServiceType>& serviceType)
{
    const bool typeShows = _serviceTypeShowsTexts(serviceOrder, serviceType).value_or(false);
    ServiceOrderCaseTextSections sections;
    sections.description = !serviceOrder.description.isEmpty()
        || _intakeFormAsks(serviceOrder, intakeForm, TypeFormQuestion::asksDescription).value_or(false);
    // An existing entry keeps its section visible even when the service type hides both. With a
    // type that hides them and a log of one diagnosis, diagnosis is true and resolution false.
    sections.diagnosis = typeShows || typeFormShowsEntriesOf(events, ServiceEventTypeENUM::diagnosis);
    sections.resolution = typeShows || typeFormShowsEntriesOf(events, ServiceEventTypeENUM::resolution);
    return sections;
}

bool serviceOrderCaseOffersTitle(const ServiceOrder& serviceOrder, const AsyncData<ServiceForm>& intakeForm)
{
    return !serviceOrder.title.isEmpty()
        || _intakeFormAsks(serviceOrder, intakeForm, TypeFormQuestion::asksTitle).value_or(false);
}

std::optional<QList<ServiceFormPlacement>> serviceOrderCaseShownPlacements(const ServiceOrder& serviceOrder,
                                                                           const std::optional<ServiceForm>& form)
{
    const std::optional<ServiceForm> own = _caseIntakeForm(serviceOrder, form);
    if (!own || own->placements.isEmpty())
        return std::nullopt;
    // Visibility depends on the answers stored in the case, so they are keyed by field uid before
    // the placements are evaluated.
    ServiceIntakeAnswers answers;
    for (const ServiceOrderFormValue& v : serviceOrder.formValues)
        answers.insert(v.serviceFormFieldUid, ServiceIntakeAnswer{v.value, v.values});
    return serviceIntakeVisiblePlacements(own->placements, answers);
}

QList<ServiceOrderCaseAccountsField> serviceOrderCaseAccountsFields(const ServiceOrder& serviceOrder,
                                                                    const std::optional<ServiceForm>& form)
{
    QList<ServiceOrderCaseAccountsField> fields;
    // value_or returns a list by value, which the loop keeps alive; a reference into the temporary
    // optional would dangle in older C++ standards.
    for (const ServiceFormPlacement& p :
         serviceOrderCaseShownPlacements(serviceOrder, form).value_or(QList<ServiceFormPlacement>())) {
        if (p.fieldType == ServiceFormFieldTypeENUM::accounts)
            fields.append({p.serviceFormFieldUid, p.label});
    }
    return fields;
}

} // namespace tallyra
