/*
 * Keeps the retry uids of one case's writes and decides when those of the intake checklist are
 * forgotten. While a hold is open, a request to retire is only noted, as a pending flag or in a
 * set of keys, and the end of the last hold carries it out.
 */
#include "service/service_order_case/status_change/service_order_status_change_keys.h"

#include "data/models/service/service_event.h"
#include "data/models/service/service_order.h"
#include "service/service_order_case/rules/service_order_status_change.h"

namespace tallyra {

ServiceOrderStatusChangeKeys::ChecklistHold::ChecklistHold(std::shared_ptr<ServiceOrderStatusChangeKeys> keys)
    : m_keys(std::move(keys))
{
    // Holds are counted, so two overlapping ones postpone retiring until both are destroyed.
    ++m_keys->holdDepth;
}

ServiceOrderStatusChangeKeys::ChecklistHold::~ChecklistHold() { m_keys->endHold(); }

std::shared_ptr<ServiceOrderStatusChangeKeys> ServiceOrderStatusChangeKeys::create()
{
    // The constructor is private, which std::make_shared cannot reach; hold() needs the shared
    // ownership for shared_from_this().
    return std::shared_ptr<ServiceOrderStatusChangeKeys>(new ServiceOrderStatusChangeKeys());
}

ServiceIntakeIdempotencyKeys& ServiceOrderStatusChangeKeys::checklist(const QString& checklistUid)
{
    // An existing entry is left as it is, and std::map keeps the returned reference valid when
    // other checklists are added.
    return checklistKeys.try_emplace(checklistUid).first->second;
}

void ServiceOrderStatusChangeKeys::retireIntakeChecklist()
{
    if (holdDepth > 0) {
        intakeRetirePending = true;
        return;
    }
    checklist(QString()).retire();
}

void ServiceOrderStatusChangeKeys::retireIntakeChecklistUnlessOwed(const QList<ServiceEvent>& events,
                                                                   const ServiceOrder& serviceOrder)
{
    if (!serviceOrderOwesIntakeChecklist(serviceOrder, events))
        retireIntakeChecklist();
}

void ServiceOrderStatusChangeKeys::retireIntakeChecklistKeysInEvents(const QList<ServiceEvent>& events)
{
    ServiceIntakeIdempotencyKeys& intake = checklist(QString());
    const QList<QString> minted = intake.mintedKeys();
    for (const ServiceEvent& event : events) {
        if (!minted.contains(event.serviceEventUid))
            continue;
        if (holdDepth > 0)
            heldIntakeKeys.insert(event.serviceEventUid);
        else
            intake.retireKey(event.serviceEventUid);
    }
}

bool ServiceOrderStatusChangeKeys::forgetIntakeChecklistLanding(int count)
{
    // With a count taken at 2 and now at 3, a newer submission has landed, so its outcome stays.
    if (count != intakeWriteCount)
        return false;
    landedOutcomes.remove(QString());
    return true;
}

std::unique_ptr<ServiceOrderStatusChangeKeys::ChecklistHold> ServiceOrderStatusChangeKeys::hold()
{
    return std::make_unique<ChecklistHold>(shared_from_this());
}

void ServiceOrderStatusChangeKeys::endHold()
{
    const int before = holdDepth;
    holdDepth = std::max(0, holdDepth - 1);
    // The postponed retire runs once, on the step from one hold to none.
    if (before == 1 && holdDepth == 0 && intakeRetirePending) {
        intakeRetirePending = false;
        checklist(QString()).retire();
    }
    if (holdDepth == 0) {
        ServiceIntakeIdempotencyKeys& intake = checklist(QString());
        for (const QString& key : std::as_const(heldIntakeKeys))
            intake.retireKey(key);
        heldIntakeKeys.clear();
    }
}

} // namespace tallyra
