#pragma once

// What the filter dialog offers: the states, the stores in their order, the answers of a form
// field and the fields a search text leaves, and the case-store summary.

#include <QList>
#include <QString>

#include "core/enums/service_enums.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_form.h"
#include "data/models/service/service_settings.h"

namespace tallyra {

struct ServiceOrdersFilter;

// The states in the workshop's order; at an external workshop only while chosen or used by a status.
QList<ServiceStateENUM> serviceOrdersStateFilterChoices(const QList<ServiceStateENUM>& chosen,
                                                        const QList<ServiceStatus>& statuses);

// The own store first when it is among them, then the others by their shown names.
QList<ServiceStore> serviceOrdersStoreChoices(const QList<ServiceStore>& stores, const QString& ownStoreUid);

// "All stores", the one chosen store's name, or the count of stores chosen.
QString serviceOrdersCaseStoresSummary(const ServiceOrdersFilter& filter, const QList<ServiceStore>& stores);

struct ServiceOrdersAnswerChoice {
    // Compared with and stored in the answer criterion.
    QString value;
    QString label;

    bool operator==(const ServiceOrdersAnswerChoice&) const = default;
};

// Yes and No of a boolean field, else its select options.
QList<ServiceOrdersAnswerChoice> serviceOrdersAnswerChoicesFor(const ServiceFormField& field);

// The fields whose label or one of whose choices holds the search text (trimmed, any case).
QList<ServiceFormField> serviceOrdersMatchingAnswerFields(const QList<ServiceFormField>& fields,
                                                          const QString& searchText);

} // namespace tallyra
