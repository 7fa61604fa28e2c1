/*
 * Decides whether a case can be moved to other stores and runs the move dialog from start to
 * follow-up. onMoveServiceOrderCase() checks the offer again when called, passes on what the case
 * has already read, and acts on the outcome: a completed move closes the case for reopening, a
 * failed attempt causes a reread, and a dialog left without an attempt changes nothing.
 */
#include "service/service_order_case/move/on_move_service_order_case.h"

#include <QPointer>
#include <QWidget>

#include "l10n/app_localizations.h"
#include "service/service_order_case/move/service_order_case_move_dialog.h"
#include "service/service_order_case/rules/service_order_case_move.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "widgets/banner.h"

namespace tallyra {

bool serviceOrderCaseCanMove(const ServiceOrderCaseState& state)
{
    const std::optional<ServiceOrderCaseReach> reach = state.reach();
    return reach && reach->caseStore != ServiceOrderCaseStoreENUM::other && !reach->isClosed && !state.readOnly;
}

bool serviceOrderCaseOffersMove(const ServiceOrderCaseState& state)
{
    // Without a loaded case there is nothing to judge, so no move is offered.
    if (!state.serviceOrder.data)
        return false;
    return serviceOrderMoveIsOffered(*state.serviceOrder.data, serviceOrderCaseCanMove(state), state.stores.data);
}

QCoro::Task<void> onMoveServiceOrderCase(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                         std::function<void()> closeToReopen)
{
    // A copy, so that the check, the facts and the store uid come from the same moment even if the
    // cubit emits later.
    const ServiceOrderCaseState state = cubit->state();
    if (!state.serviceOrder.data || !serviceOrderCaseOffersMove(state))
        co_return;
    QPointer<QWidget> view(context);
    ServiceOrderCaseMoveFacts facts{state.serviceOrder.data, state.stores.data};
    const ServiceRepository service = cubit->serviceRepository();
    auto opening = ServiceOrderCaseMoveDialog::open(context, service, TenantRepository(service.api()), cubit->user(),
                                                    std::move(facts), cubit->serviceOrderUid(), state.storeUid);
    const ServiceOrderCaseMoveOutcome outcome = co_await std::move(opening);
    // With the calling widget gone, neither the banner nor the reread takes place.
    if (!view)
        co_return;
    if (outcome.movedServiceOrder) {
        GlobalBanner::showSuccessBanner(AppLocalizations::current().serviceOrderMoveStoresSaved());
        if (closeToReopen)
            closeToReopen();
    } else if (outcome.hasAttemptedMove) {
        // A failed request may still have changed the case.
        auto rereading = cubit->onReread();
        co_await std::move(rereading);
    }
}

} // namespace tallyra
