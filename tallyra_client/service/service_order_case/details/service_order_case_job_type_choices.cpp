/*
 * Turns the job types a case carries into text lines and into choices with the full job type
 * attached. Both choice functions walk the case's references and look each uid up in the job types
 * handed in; a uid not found there still gives a choice, only without its job type. The editable
 * list puts the offered job types first and adds the carried ones it lacks, while the carried list
 * follows the case one for one.
 */
#include "service/service_order_case/details/service_order_case_job_type_choices.h"

#include <algorithm>

#include "core/extensions/string_extensions.h"

namespace tallyra {

namespace {

const ServiceJobType* firstJobTypeWithUid(const QList<ServiceJobType>& jobTypes, const QString& uid)
{
    for (const ServiceJobType& jobType : jobTypes)
        if (jobType.serviceJobTypeUid == uid)
            return &jobType;
    return nullptr;
}

QString jobTypeLine(const ServiceJobTypeRef& ref)
{
    const QString name = ref.name.trimmed();
    return name.isEmpty() ? ref.serviceJobTypeUid : name;
}

} // namespace

QList<QString> serviceOrderCaseJobTypeLines(const ServiceOrder& serviceOrder)
{
    QList<QString> lines;
    for (const ServiceJobTypeRef& ref : serviceOrder.serviceJobTypes)
        lines.append(jobTypeLine(ref));
    return lines;
}

QList<ServiceOrderCaseJobTypeChoice> serviceOrderCaseJobTypeChoices(const ServiceOrder& serviceOrder,
                                                                    const QList<ServiceJobType>& jobTypes)
{
    QList<ServiceJobType> offered;
    for (const ServiceJobType& jobType : jobTypes)
        if (jobType.serviceTypeUid == serviceOrder.serviceTypeUid && !jobType.deprecated)
            offered.append(jobType);
    // Names that compare equal as names fall back to plain string order, and identical names keep
    // their order from jobTypes, so rows do not change places between calls.
    std::stable_sort(offered.begin(), offered.end(), [](const ServiceJobType& a, const ServiceJobType& b) {
        const int byName = StringX::compareAsName(a.name, b.name);
        return byName != 0 ? byName < 0 : a.name < b.name;
    });
    QList<ServiceOrderCaseJobTypeChoice> choices;
    for (const ServiceJobType& jobType : offered)
        choices.append({jobType.serviceJobTypeUid, jobType.name, false, jobType});
    for (const ServiceJobTypeRef& ref : serviceOrder.serviceJobTypes) {
        // Searches choices as it grows, so a uid the case carries twice is added on the first turn
        // and skipped on the second.
        const bool listed = std::any_of(choices.begin(), choices.end(), [&](const ServiceOrderCaseJobTypeChoice& c) {
            return c.serviceJobTypeUid == ref.serviceJobTypeUid;
        });
        if (listed)
            continue;
        const ServiceJobType* known = firstJobTypeWithUid(jobTypes, ref.serviceJobTypeUid);
        ServiceOrderCaseJobTypeChoice choice;
        choice.serviceJobTypeUid = ref.serviceJobTypeUid;
        choice.name = known ? known->name : jobTypeLine(ref);
        choice.deprecated = known && known->deprecated;
        if (known)
            choice.jobType = *known;
        choices.append(std::move(choice));
    }
    return choices;
}

QList<ServiceOrderCaseJobTypeChoice> serviceOrderCaseCarriedJobTypeChoices(const ServiceOrder& serviceOrder,
                                                                           const QList<ServiceJobType>& jobTypes)
{
    QList<ServiceOrderCaseJobTypeChoice> choices;
    for (const ServiceJobTypeRef& ref : serviceOrder.serviceJobTypes) {
        const ServiceJobType* known = firstJobTypeWithUid(jobTypes, ref.serviceJobTypeUid);
        ServiceOrderCaseJobTypeChoice choice;
        choice.serviceJobTypeUid = ref.serviceJobTypeUid;
        // The name stored on the case wins here even when the job type is known: stored as
        // "Repair" and since renamed "Repair plus", it reads "Repair" here and "Repair plus" in
        // the editable list.
        choice.name = jobTypeLine(ref);
        choice.deprecated = known && known->deprecated;
        if (known)
            choice.jobType = *known;
        choices.append(std::move(choice));
    }
    return choices;
}

} // namespace tallyra
