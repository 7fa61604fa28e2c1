#pragma once

// The rules of a case's details: amount texts, the form made from a case and rebased onto a newer
// one, the refused fields, the update a form makes (only what differs from the case), the choices
// offered, the insurer's name, and facts about the case that the case dialog reads.

#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "core/enums/service_enums.h"
#include "core/state/async_data.h"
#include "data/models/service/service_form.h"
#include "data/models/service/service_order_requests.h"
#include "data/models/service/service_settings.h"
#include "service/service_order_case/rules/service_order_case_details_form.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

struct ServiceOrder;
struct ServiceOrderCaseReach;

// The shelf (storage place) answer of a case: which field, its label, the stored value and
// whether it may be set.
struct ServiceOrderCaseShelfFact {
    QString serviceFormFieldUid;
    QString label;
    QString value;
    bool settable = false;

    bool operator==(const ServiceOrderCaseShelfFact&) const = default;
};

// "" for 0, else the amount as the case's details show it.
QString serviceOrderCaseAmountText(qint64 hundredths);
// A blank text clears the amount (0); an unreadable or negative one is refused (none). A lone "."
// is the decimal mark, so "12.50" is twelve and a half.
std::optional<qint64> serviceOrderCaseClearableAmount(const QString& text);

QList<QString> serviceOrderCaseCarriedJobTypeUids(const ServiceOrder& serviceOrder);
// The estimate the form asks for; an untouched day and time give the case's own estimate exactly.
std::optional<api::DateTime> serviceOrderCaseDetailsReadyAtEstimate(const ServiceOrder& serviceOrder,
                                                                    const ServiceOrderCaseDetailsForm& form,
                                                                    const QTimeZone& zone);
// After a save during which the user went on editing: the latest case's values, but the user's
// newer edits kept.
ServiceOrderCaseDetailsForm serviceOrderCaseDetailsRebasedForm(const ServiceOrder& latest,
                                                               const ServiceOrderCaseDetailsForm& current,
                                                               const ServiceOrderCaseDetailsForm& sent,
                                                               const QTimeZone& zone);

QList<ServiceOrderCaseDetailsFieldENUM> serviceOrderCaseDetailsRefusedFields(const ServiceOrderCaseDetailsForm& form,
                                                                             bool dateFieldValidates);
// None when nothing differs from the case.
std::optional<ServiceOrderUpdate> serviceOrderCaseDetailsUpdate(const ServiceOrder& serviceOrder,
                                                                const ServiceOrderCaseDetailsForm& form,
                                                                const QTimeZone& zone);
// The case's uids still chosen in the case's order, then the new ones in the order chosen.
QList<QString> serviceOrderCaseJobTypeUidsInOrder(const QList<QString>& caseUids, const QList<QString>& chosen);

QList<PriorityENUM> serviceOrderCasePriorityChoices(const ServiceOrder& serviceOrder);
QList<ServiceOrderCoverageENUM>
serviceOrderCaseCoverageChoices(ServiceOrderCoverageENUM current,
                                const std::optional<QList<ServiceOrderCoverageENUM>>& disabledCoverages);
QList<InsuranceCompany> serviceOrderCaseInsurerChoices(const QString& insurerCustomerUid,
                                                       const QList<InsuranceCompany>& companies,
                                                       const QString& insurerCustomerName);
QString serviceOrderCaseInsurerName(const QString& insurerCustomerUid, const QList<InsuranceCompany>& companies,
                                    const QString& insurerCustomerName);

bool serviceOrderCaseShowsPriority(const ServiceOrder& serviceOrder, const AsyncData<QList<ServiceForm>>& formsInUse);
bool serviceOrderCaseShowsInsurance(const ServiceOrder& serviceOrder);
bool serviceOrderCaseReadsSuggestedProducts(const ServiceOrder& serviceOrder, const ServiceOrderCaseReach& reach);
std::optional<ServiceOrderFormValue> serviceOrderCaseShelfFormValue(const ServiceOrder& serviceOrder);
// The case's answers without the shelf's, in their order.
QList<ServiceOrderFormValue> serviceOrderCaseIntakeAnswers(const ServiceOrder& serviceOrder);
std::optional<ServiceOrderCaseShelfFact> serviceOrderCaseShelfFact(const ServiceOrder& serviceOrder,
                                                                   const std::optional<ServiceForm>& intakeForm);

} // namespace tallyra
