#pragma once

// What a case shows of its service type and intake form: its text sections, whether a title is
// offered, the placements its answers make visible, and its accounts fields.

#include <QList>
#include <QString>
#include <optional>

#include "core/state/async_data.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_event.h"
#include "data/models/service/service_form.h"

namespace tallyra {

struct ServiceOrder;

// Whether the description, the diagnosis and the resolution sections show.
struct ServiceOrderCaseTextSections {
    bool description = false;
    bool diagnosis = false;
    bool resolution = false;

    bool operator==(const ServiceOrderCaseTextSections&) const = default;
};

// A placed intake field of type accounts.
struct ServiceOrderCaseAccountsField {
    QString serviceFormFieldUid;
    QString label;

    bool operator==(const ServiceOrderCaseAccountsField&) const = default;
};

ServiceOrderCaseTextSections serviceOrderCaseTextSections(const ServiceOrder& serviceOrder,
                                                          const AsyncData<QList<ServiceEvent>>& events,
                                                          const AsyncData<ServiceForm>& intakeForm,
                                                          const AsyncData<ServiceType>& serviceType);
bool serviceOrderCaseOffersTitle(const ServiceOrder& serviceOrder, const AsyncData<ServiceForm>& intakeForm);
// None when the form is not the case's or places nothing.
std::optional<QList<ServiceFormPlacement>> serviceOrderCaseShownPlacements(const ServiceOrder& serviceOrder,
                                                                           const std::optional<ServiceForm>& form);
QList<ServiceOrderCaseAccountsField> serviceOrderCaseAccountsFields(const ServiceOrder& serviceOrder,
                                                                    const std::optional<ServiceForm>& form);

} // namespace tallyra
