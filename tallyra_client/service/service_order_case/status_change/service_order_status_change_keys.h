#pragma once

// The retry-safe uids of one case's status writes, terms acceptances and checklist submissions,
// shared by every status change of the case through std::shared_ptr, so that a retried write
// carries the uid of its first attempt.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <map>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/enums/service_enums.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"

namespace tallyra {

struct ServiceEvent;
struct ServiceOrder;

class ServiceOrderStatusChangeKeys : public std::enable_shared_from_this<ServiceOrderStatusChangeKeys> {
public:
    // Open while it lives: no intake checklist key is forgotten until the last hold ends,
    // whichever way the held action ends (returned, thrown or destroyed unfinished).
    class ChecklistHold {
    public:
        explicit ChecklistHold(std::shared_ptr<ServiceOrderStatusChangeKeys> keys);
        ~ChecklistHold();
        ChecklistHold(const ChecklistHold&) = delete;
        ChecklistHold& operator=(const ChecklistHold&) = delete;

    private:
        std::shared_ptr<ServiceOrderStatusChangeKeys> m_keys;
    };

    static std::shared_ptr<ServiceOrderStatusChangeKeys> create();

    ServiceIntakeIdempotencyKeys statusKeys;
    ServiceIntakeIdempotencyKeys termsKeys;
    // By checklist uid; the empty uid is the intake checklist.
    std::map<QString, ServiceIntakeIdempotencyKeys> checklistKeys;
    QHash<QString, ServiceChecklistOutcomeENUM> landedOutcomes;
    QSet<QString> heldIntakeKeys;
    int intakeWriteCount = 0;
    int holdDepth = 0;
    bool intakeRetirePending = false;

    // Created on first use.
    ServiceIntakeIdempotencyKeys& checklist(const QString& checklistUid);
    void retireIntakeChecklist();
    void retireIntakeChecklistUnlessOwed(const QList<ServiceEvent>& events, const ServiceOrder& serviceOrder);
    void retireIntakeChecklistKeysInEvents(const QList<ServiceEvent>& events);
    // Drops the intake landing when no intake submission landed since the count was taken.
    bool forgetIntakeChecklistLanding(int count);

    [[nodiscard]] std::unique_ptr<ChecklistHold> hold();

    // Runs the action with a hold open and hands on its result or failure.
    template <class Action>
    auto holdChecklists(Action action) -> decltype(action())
    {
        auto open = hold();
        co_return co_await action();
    }

private:
    ServiceOrderStatusChangeKeys() = default;
    void endHold();
};

} // namespace tallyra
