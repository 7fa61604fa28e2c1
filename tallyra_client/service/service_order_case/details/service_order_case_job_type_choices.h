#pragma once

// The job types a case's details offer: those of the case's service type, then those the case
// carries that are no longer offered, so they stay visible and removable.

#include <QList>
#include <QString>
#include <optional>

#include "data/models/service/service_configuration.h"
#include "data/models/service/service_order.h"

namespace tallyra {

struct ServiceOrderCaseJobTypeChoice {
    QString serviceJobTypeUid;
    QString name;
    bool deprecated = false;
    // None when the tenant's job types do not know the uid.
    std::optional<ServiceJobType> jobType;

    bool operator==(const ServiceOrderCaseJobTypeChoice&) const = default;
};

// Each job type of the case, in its order: its stored name trimmed, or its uid when blank.
QList<QString> serviceOrderCaseJobTypeLines(const ServiceOrder& serviceOrder);
// The offered job types sorted by name, then the carried ones not offered, each uid once.
QList<ServiceOrderCaseJobTypeChoice> serviceOrderCaseJobTypeChoices(const ServiceOrder& serviceOrder,
                                                                    const QList<ServiceJobType>& jobTypes);
// One choice per job type the case carries, repeats kept, for the read-only view.
QList<ServiceOrderCaseJobTypeChoice> serviceOrderCaseCarriedJobTypeChoices(const ServiceOrder& serviceOrder,
                                                                           const QList<ServiceJobType>& jobTypes);

} // namespace tallyra
