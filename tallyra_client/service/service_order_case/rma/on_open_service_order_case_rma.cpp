/*
 * Opens the return order a service case is linked to, or creates one from the case's sold line and
 * then opens that. The menu option spawns the main coroutine, which registers the controller,
 * waits for a linked sale still being read, checks the case again and takes one of the two paths.
 * The case is reread once the order's dialog has closed, and also when a link was tried but no
 * order came back. While the sale is awaited or an order is being created, the controller is held
 * only weakly, so it must be locked and checked again afterwards.
 */
#include "service/service_order_case/rma/on_open_service_order_case_rma.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "features/rma_orders/rma_order_openers.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/rules/service_order_case_rma.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

namespace {

// Controllers with an opening under way, keyed by address. The pointers are only compared here,
// never followed. No lock guards the set, so it must be used from one thread.
QSet<const ServiceOrderCaseCubit*>& rmaOpenings()
{
    static QSet<const ServiceOrderCaseCubit*> openings;
    return openings;
}

// Takes the case's place in the registry for one opening.
class RmaOpeningEntry {
public:
    // Copying is deleted because a second entry's destructor would remove the key while the first
    // opening still runs.
    explicit RmaOpeningEntry(const ServiceOrderCaseCubit* cubit) : m_cubit(cubit) { rmaOpenings().insert(cubit); }
    ~RmaOpeningEntry() { rmaOpenings().remove(m_cubit); }
    RmaOpeningEntry(const RmaOpeningEntry&) = delete;
    RmaOpeningEntry& operator=(const RmaOpeningEntry&) = delete;

private:
    const ServiceOrderCaseCubit* m_cubit;
};

// Completes with the first state in which the linked sale is no longer being read, or when the
// controller or the view goes away. No time limit.
QCoro::Task<void> linkedSaleRead(QWidget* context, ServiceOrderCaseCubit* held)
{
    // Everything up to the co_await runs as soon as the task is created, so both raw pointers are
    // used only before the wait. They must not be touched after it, since either object may be
    // gone by then.
    Completer<bool> ended;
    auto* watch = new QObject;
    QPointer<QObject> guard(watch);
    // The watch object is the receiver of all three connections, so deleting it drops them
    // together. The guard covers a signal and the tail of the coroutine both asking for the
    // deletion.
    const auto end = [ended, guard] {
        ended.complete(true);
        if (guard)
            guard->deleteLater();
    };
    // Only later changes are seen here; the caller has to check that the read is in progress
    // before it starts the wait.
    QObject::connect(held, &CubitBase::changed, watch, [held, end] {
        if (held->isClosed() || !held->state().linkedSale.isInProgress())
            end();
    });
    QObject::connect(held, &QObject::destroyed, watch, end);
    if (context)
        QObject::connect(context, &QObject::destroyed, watch, end);
    co_await ended;
    if (guard)
        guard->deleteLater();
}

QString rmaFailureText(const std::optional<QString>& error)
{
    return error && !error->isEmpty() ? *error : AppLocalizations::current().somethingWentWrong();
}

// The return order in its dialog; the case is read again once it has closed.
QCoro::Task<void> openCaseRmaOrder(QPointer<QWidget> context, std::weak_ptr<ServiceOrderCaseCubit> weak,
                                   QString rmaOrderUid)
{
    // An empty uid skips the dialog, but the case is still reread below.
    if (!rmaOrderUid.isEmpty()) {
        auto opening = onOpenRMAOrderDialog(context, rmaOrderUid);
        co_await std::move(opening);
    }
    // Spawned and not awaited: the opening ends, and its registry entry is freed, without waiting
    // for the reread to finish.
    if (auto cubit = weak.lock(); cubit && !cubit->isClosed())
        spawn(cubit->onReread(), QStringLiteral("service order reread after RMA"));
}

// Writes the new return line's uid to the case; none on success, else the failure's text.
QCoro::Task<std::optional<QString>> linkCaseToRmaLine(std::weak_ptr<ServiceOrderCaseCubit> weak,
                                                      std::shared_ptr<bool> attempted, QString rmaOrderItemUid)
{
    *attempted = true;
    // The strong hold keeps the controller alive until the write has ended. A controller that is
    // gone or closed must give a text, because none would tell the dialog that the link succeeded.
    auto held = weak.lock();
    if (!held || held->isClosed())
        co_return AppLocalizations::current().somethingWentWrong();
    ServiceOrderUpdate update;
    update.rmaOrderItemUid = std::move(rmaOrderItemUid);
    auto writing = held->onFieldsUpdated(std::move(update));
    const AsyncState<> written = co_await std::move(writing);
    if (written.isError())
        co_return rmaFailureText(written.error);
    co_return std::nullopt;
}

} // namespace

bool serviceOrderCaseRmaIsOpening(const ServiceOrderCaseCubit* cubit) { return rmaOpenings().contains(cubit); }

QCoro::Task<void> onOpenServiceOrderCaseRma(QWidget* contextWidget, std::shared_ptr<ServiceOrderCaseCubit> cubit)
{
    // A second press while the first opening still waits or shows a dialog ends here without a
    // message.
    if (!cubit || rmaOpenings().contains(cubit.get()))
        co_return;
    // Lives in the coroutine's frame, so the place in the registry is given back on every return
    // below and also when an exception leaves the coroutine.
    RmaOpeningEntry entry(cubit.get());
    QPointer<QWidget> context(contextWidget);
    std::weak_ptr<ServiceOrderCaseCubit> weak = cubit;

    if (cubit->state().linkedSale.isInProgress()) {
        // The task is created before the strong hold is dropped, so its connections already exist
        // if the reset destroys the controller. That destruction then ends the wait, and the lock
        // below yields null.
        LoadingOverlayHold overlay = GlobalLoadingOverlayWidget::of(context)->hold();
        // Only a weak hold while waiting, so that a closing case can go.
        auto waiting = linkedSaleRead(context, cubit.get());
        cubit.reset();
        co_await std::move(waiting);
        overlay.release();
        cubit = weak.lock();
    }
    if (!context || !cubit || cubit->isClosed())
        co_return;

    // A reference into the controller's state, usable only while cubit is held. It is taken after
    // the wait so that the checks see the sale as read and the case as it is now.
    const ServiceOrderCaseState& s = cubit->state();
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    if (!s.serviceOrder.data || !reach || !serviceOrderCaseOffersRma(*s.serviceOrder.data, *reach))
        co_return;
    // Copied, so the order used below does not depend on the controller's state.
    const ServiceOrder serviceOrder = *s.serviceOrder.data;
    const AppLocalizations& l = AppLocalizations::current();

    if (serviceOrderCaseIsRmaLinked(serviceOrder)) {
        auto opening = openCaseRmaOrder(context, weak, serviceOrder.rmaOrderUid);
        co_await std::move(opening);
        co_return;
    }
    // Without a sale line there is nothing to build the return from, so this is a warning to the
    // user and no failure of the read.
    if (serviceOrder.orderProductLineUid.isEmpty()) {
        GlobalBanner::showWarningBanner(l.serviceOrderCaseRmaNeedsSaleLine());
        co_return;
    }
    const std::optional<ServiceIntakeSaleLine> line = s.linkedLine();
    // The sale's own error text is shown if it has one, else the general text. This also covers a
    // sale that was read but has no matching line.
    if (!line || !s.linkedSale.data) {
        GlobalBanner::showErrorBanner(s.linkedSale.error && !s.linkedSale.error->isEmpty()
                                          ? *s.linkedSale.error
                                          : l.serviceOrderCaseSaleUnreadable());
        co_return;
    }

    // Shared with the link callback, which sets it before it does anything else. It records that a
    // link was tried, whatever came of it.
    auto attempted = std::make_shared<bool>(false);
    CreateRMAOrderArgs args;
    args.serviceCase = serviceOrderCaseRmaServiceCase(serviceOrder, *line, *s.linkedSale.data);
    args.linkToServiceOrder = [weak, attempted](QString rmaOrderItemUid) {
        return linkCaseToRmaLine(weak, attempted, std::move(rmaOrderItemUid));
    };
    // Ends the strong hold for as long as the dialog is open; s must not be used from here on.
    cubit.reset();
    auto creating = openCreateRMAOrderDialog(context, std::move(args));
    const std::optional<RMAOrder> created = co_await std::move(creating);
    if (created) {
        if (!context)
            co_return;
        auto opening = openCaseRmaOrder(context, weak, created->rmaOrderUid);
        co_await std::move(opening);
    } else if (*attempted) {
        if (auto held = weak.lock(); held && !held->isClosed())
            spawn(held->onReread(), QStringLiteral("service order reread after RMA"));
    }
}

// The cubit must not be null. The label is fixed when the options are built, while the press runs
// all checks again and picks its path from the state at that time.
void placeServiceOrderCaseRmaOption(QWidget* dialog, const std::shared_ptr<ServiceOrderCaseCubit>& cubit,
                                    QList<GlobalButtonOptionsItem>& options)
{
    const ServiceOrderCaseState& s = cubit->state();
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    if (!s.serviceOrder.data || !reach || !serviceOrderCaseOffersRma(*s.serviceOrder.data, *reach))
        return;
    const AppLocalizations& l = AppLocalizations::current();
    const bool linked = serviceOrderCaseIsRmaLinked(*s.serviceOrder.data);
    QPointer<QWidget> context(dialog);
    std::weak_ptr<ServiceOrderCaseCubit> weak = cubit;
    // The option holds the dialog and the controller weakly, so a stored option keeps neither
    // alive and a late press does nothing.
    options.append(GlobalButtonOptionsItem{
        linked ? l.openRMAOrderButtonLabel() : l.createRmaButtonLabel(), [context, weak] {
            auto held = weak.lock();
            if (context && held)
                spawn(onOpenServiceOrderCaseRma(context, held), QStringLiteral("service order RMA"));
        }});
}

} // namespace tallyra
