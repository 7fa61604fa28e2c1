#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include "service/service_order_intake/rules/service_intake_answers.h"

namespace tallyra {

struct ServiceFormPlacement;

// The field uids shown for these answers: a placement with a condition shows only when the
// condition's field shows and is answered as the condition says; a cycle of conditions, or a
// condition on a field the form does not have, hides it.
QSet<QString> serviceIntakeVisibleFieldUids(const QList<ServiceFormPlacement>& placements,
                                            const ServiceIntakeAnswers& answers);
// The visible placements in their order.
QList<ServiceFormPlacement> serviceIntakeVisiblePlacements(const QList<ServiceFormPlacement>& placements,
                                                           const ServiceIntakeAnswers& answers);
// What a fresh form starts with: every default of a multiple-choice field, the first default of a
// yes/no or choice field; the defaults of other fields are not used.
ServiceIntakeAnswers serviceIntakePreselectedAnswers(const QList<ServiceFormPlacement>& placements);
// A named rule of a custom text, long text or number field.
bool serviceIntakeValidationApplies(const ServiceFormPlacement& placement);
// A custom text field checked as an e-mail address: the form offers the customer's address there.
bool serviceIntakeWantsCustomerEmail(const ServiceFormPlacement& placement);

// 15 digits with a Luhn check digit, grouped by spaces, tabs, full stops or hyphens as typed; the
// empty text passes.
bool serviceIntakePassesImeiCheck(const QString& text);
// Something before and after the first at sign, once spaces, tabs and line breaks are gone.
bool serviceIntakeLooksLikeEmail(const QString& text);
// Trims the white space the backend trims (not the byte order mark).
QString serviceIntakeTrimBackendSpace(const QString& text);

} // namespace tallyra
