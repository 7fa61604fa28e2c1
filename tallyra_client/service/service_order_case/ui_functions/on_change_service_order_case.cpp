/*
 * Takes a status change from the user's choice to the reread that follows the write. Both entry
 * points test the same condition first; the menu falls back to the dialog when no statuses are
 * read, and otherwise hands the picked status to the bracketed write. Facts are copied out of the
 * case state before any wait, so a change works on one snapshot. Wherever a write was attempted
 * and the case is still open, the case is read again, whatever the result.
 */
#include "service/service_order_case/ui_functions/on_change_service_order_case.h"

#include <QWidget>

#include "core/state/spawn.h"
#include "service/service_order_case/rules/service_order_case_reach.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_dialog.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
#include "service/service_order_case/ui_functions/on_change_service_order_status.h"
#include "widgets/popover.h"

namespace tallyra {

namespace {

// Passes on only the data, so a fact not yet read arrives as an empty optional and the status
// change can tell it from an empty list.
template <class T>
std::optional<T> caseStatusFact(const AsyncData<T>& fact)
{
    return fact.data;
}

// A read case the user's store takes part in, with no status write or reread running.
bool caseStatusMayChange(const ServiceOrderCaseState& s)
{
    // An unknown reach refuses the change just as another store's case does; it is tested before
    // being dereferenced.
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    return s.serviceOrder.data && reach && reach->caseStore != ServiceOrderCaseStoreENUM::other && !s.isStatusWriting
        && !s.isStatusRereading;
}

// Ends the case's busy bracket and closes the status change, whichever way the write ends.
class CaseStatusWriteBracket {
public:
    CaseStatusWriteBracket(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                           std::shared_ptr<ServiceOrderStatusChangeCubit> change)
        : m_case(std::move(caseCubit)), m_change(std::move(change))
    {}
    ~CaseStatusWriteBracket()
    {
        m_change->close();
        // Skipped after a refused start, since the busy state then belongs to another write and
        // ending it here would free the control too early.
        if (m_started)
            m_case->onStatusWriteEnded();
    }
    CaseStatusWriteBracket(const CaseStatusWriteBracket&) = delete;
    CaseStatusWriteBracket& operator=(const CaseStatusWriteBracket&) = delete;
    // Stores the answer as well as returning it; the destructor depends on the stored value.
    bool start() { return m_started = m_case->onStatusWriteStarted(); }

private:
    std::shared_ptr<ServiceOrderCaseCubit> m_case;
    std::shared_ptr<ServiceOrderStatusChangeCubit> m_change;
    bool m_started = false;
};

} // namespace

ServiceOrderStatusChangeFacts serviceOrderCaseStatusChangeFacts(const ServiceOrderCaseState& s)
{
    ServiceOrderStatusChangeFacts facts;
    facts.serviceOrder = caseStatusFact(s.serviceOrder);
    facts.serviceStatuses = caseStatusFact(s.serviceStatuses);
    facts.events = caseStatusFact(s.events);
    facts.salesOrders = caseStatusFact(s.salesOrders);
    facts.storeSettings = caseStatusFact(s.storeSettings);
    facts.serviceSettings = caseStatusFact(s.serviceSettings);
    facts.stores = caseStatusFact(s.stores);
    return facts;
}

QCoro::Task<void> onChangeServiceOrderCaseStatus(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit)
{
    const ServiceOrderCaseState& s = caseCubit->state();
    if (!caseStatusMayChange(s))
        co_return;
    QPointer<QWidget> view(context);
    auto opening =
        onChangeServiceOrderStatus(context, serviceOrderCaseStatusChangeFacts(s), caseCubit->statusChangeKeys(),
                                   caseCubit->serviceOrderUid(), caseCubit->serviceRepository(), caseCubit->user());
    const ServiceOrderStatusChangeOutcome outcome = co_await std::move(opening);
    // The case can be closed while the dialog is open, hence the test. The reread is spawned, so
    // this task ends without waiting for it.
    if (outcome.hasAttemptedWrite && !caseCubit->isClosed())
        spawn(caseCubit->onStatusWritten(), QStringLiteral("service order status reread"));
}

QCoro::Task<void> onPickServiceOrderCaseStatus(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit)
{
    const ServiceOrderCaseState& s = caseCubit->state();
    if (!caseStatusMayChange(s))
        co_return;
    if (!s.serviceStatuses.data) {
        auto changing = onChangeServiceOrderCaseStatus(context, caseCubit);
        co_await std::move(changing);
        co_return;
    }
    QPointer<QWidget> view(context);
    // Kept as a local list because it serves twice: the menu shows a copy of it, and the picked
    // uid is looked up in it after the wait.
    const QList<ServiceStatus> choices =
        serviceOrderStatusChoices(*s.serviceStatuses.data, s.serviceOrder.data->serviceStatusUid);
    auto showing = GlobalPopover::show(context, [choices](GlobalPopover* popover) -> QWidget* {
        // The menu's callback holds a guarded pointer, so a choice arriving after the popover is
        // destroyed does nothing.
        QPointer<GlobalPopover> guard(popover);
        return new ServiceOrderCaseStatusMenuWidget(choices, [guard](ServiceStatus status) {
            if (guard)
                guard->close(QVariant::fromValue(status.serviceStatusUid));
        });
    });
    const std::optional<QVariant> picked = co_await std::move(showing);
    // Dismissing the menu gives no value and writes nothing.
    if (!picked || !view)
        co_return;
    // The popover returns only a uid, so the full status is found again here. With choices A, B
    // and C and a result of B, the loop passes A, starts one write for B and stops.
    for (const ServiceStatus& status : choices)
        if (status.serviceStatusUid == picked->toString()) {
            spawn(writeServiceOrderCaseStatus(view, caseCubit, status), QStringLiteral("service order status write"));
            break;
        }
}

QCoro::Task<void> writeServiceOrderCaseStatus(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                              ServiceStatus status, ServiceOrderCaseStatusCheck check,
                                              std::optional<ServiceOrderPaymentNeeded> agreedSale,
                                              ServiceOrderStatusWrite write)
{
    const ServiceOrderCaseState& s = caseCubit->state();
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    // Tested again because the state may have moved on while a menu was open. Whether another
    // write is running is left to the bracket's start below.
    if (!s.serviceOrder.data || !reach || reach->caseStore == ServiceOrderCaseStoreENUM::other)
        co_return;
    auto change = std::make_shared<ServiceOrderStatusChangeCubit>(
        caseCubit->statusChangeKeys(), caseCubit->serviceOrderUid(), caseCubit->serviceRepository(), caseCubit->user(),
        serviceOrderCaseStatusChangeFacts(s));
    // Lives to the end of the coroutine, so every return from here on, the check's refusal
    // included, closes the change and frees the control.
    CaseStatusWriteBracket bracket(caseCubit, change);
    if (!bracket.start())
        co_return;
    QPointer<QWidget> view(context);
    if (check) {
        auto checking = check(change);
        // The check may suspend, so the widget is tested after it; without a check nothing has
        // been awaited yet and the context is still the caller's.
        if (!co_await std::move(checking) || !view)
            co_return;
    }
    if (!write)
        write = onWriteServiceOrderStatus;
    auto writing = write(context, change, std::move(status), agreedSale);
    const ServiceOrderStatusChangeOutcome outcome = co_await std::move(writing);
    if (outcome.hasAttemptedWrite && !caseCubit->isClosed()) {
        // Awaited rather than spawned, which keeps the bracket open until the reread is done. It
        // depends on the case being open, not on the widget, so it still runs when the view is
        // gone.
        auto reread = caseCubit->onStatusWritten();
        co_await std::move(reread);
    }
}

} // namespace tallyra
