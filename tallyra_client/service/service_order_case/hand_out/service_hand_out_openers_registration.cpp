/*
 * Supplies the service part of a finished sale's payment view and registers it with the shared
 * openers, so that callers reach it through callbacks. A settlement block combines up to three
 * ways on: handing out billed cases, registering a new case and going back to the case the sale
 * came from. Its view, button actions and shortcuts share one hand-out cubit, which is closed when
 * the view is destroyed. The caller's hooks are optional, so each is tested before it is called or
 * relied on.
 */
#include "service/service_order_case/hand_out/service_hand_out_openers_registration.h"

#include <QPointer>

#include "app/device/device_manager.h"
#include "app/user/user_manager.h"
#include "core/state/spawn.h"
#include "data/models/tenant_user.h"
#include "features/openers/service_hand_out_openers.h"
#include "service/service_order_case/hand_out/on_hand_out_service_order.h"
#include "service/service_order_case/hand_out/service_order_hand_out_views.h"
#include "service/service_order_case/rules/service_order_hand_out.h"
#include "service/service_order_case/sales/service_order_case_sales_orders.h"
#include "service/service_order_intake/rules/service_intake_start.h"
#include "service/service_order_intake/service_order_intake_dialog.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "service/service_orders/ui_functions/on_open_service_orders_page.h"

namespace tallyra {

namespace {

// The view is held weakly because the payment may close during the write. The status then stays
// written, but onHandedOut is not called for a view that is gone.
QCoro::Task<void> settlementHandOut(QPointer<QWidget> view, std::shared_ptr<ServiceOrderHandOutCubit> cubit,
                                    ServiceOrderHandOutOffer offer, std::function<void()> onHandedOut)
{
    auto handing = onHandOutServiceOrder(view, cubit, std::move(offer));
    const bool written = co_await std::move(handing);
    if (written && view && onHandedOut)
        onHandedOut();
}

// The intake for the paid sale; a single case made ends the payment and opens, anything
// registered takes the offer away.
QCoro::Task<void> settlementNewServiceOrder(QPointer<ServiceOrderHandOutOffersWidget> view, Order order,
                                            std::shared_ptr<bool> created, ServiceHandOutBlockHooks hooks)
{
    if (hooks.onActionStarted)
        hooks.onActionStarted();
    auto opening = onOpenServiceOrderIntakeForSale(view, std::move(order), true);
    const std::optional<ServiceOrderIntakeDialogResult> result = co_await std::move(opening);
    // Without the view the payment is gone, so neither exitThen nor onIntakeEnded is called after
    // this point.
    if (!view)
        co_return;
    // The flag is set before the refresh because the block's offersNewServiceOrder reads the same
    // shared flag; the other order could leave the offer standing.
    if (result && result->registered) {
        *created = true;
        view->refresh();
    }
    // Leaving the payment needs a single case in the result and an exitThen hook. A registered
    // result without a single case, a cancelled intake or a missing hook all end in onIntakeEnded,
    // and the payment stays open.
    if (result && result->serviceOrder && hooks.exitThen) {
        // The case opens on the window once the payment's dialog has closed.
        hooks.exitThen([uid = result->serviceOrder->serviceOrderUid](QWidget* root) {
            spawn(onOpenServiceOrder(root, uid), QStringLiteral("service case after sale intake"));
        });
    } else if (hooks.onIntakeEnded) {
        hooks.onIntakeEnded();
    }
}

// The way back to the case the sale was opened from, when the payment offers it: the back button's
// action (also set on the inputs), none when there is no such case. The sale's origin is forgotten
// with the view.
std::function<void(ServiceOrderLink)> settlementBackToCase(const Order& order,
                                                           const std::shared_ptr<ServiceOrderHandOutCubit>& cubit,
                                                           ServiceOrderHandOutOffersInputs& inputs,
                                                           const ServiceHandOutBlockHooks& hooks)
{
    // The origin is looked up only when the payment offers the way back. Without exitThen there is
    // no way to leave, so inputs stay untouched and the empty function tells the caller to set no
    // shortcut.
    const std::optional<QString> caseUid =
        hooks.offersBackToCase ? ServiceOrderSaleOrigin::serviceOrderUidFor(order.orderUid) : std::nullopt;
    if (!caseUid || !hooks.exitThen)
        return {};
    // The flag is shared by all copies of the function, so the button and the shortcut together
    // leave at most once. A press during a running hand-out is ignored without setting the flag,
    // and a later press still works.
    auto leaving = std::make_shared<bool>(false);
    std::function<void(ServiceOrderLink)> back = [cubit, leaving, exitThen = hooks.exitThen](ServiceOrderLink link) {
        if (*leaving || cubit->state().hasHandOutInProgress())
            return;
        *leaving = true;
        exitThen([uid = link.serviceOrderUid](QWidget* root) { onReturnToServiceOrder(root, uid); });
    };
    inputs.backToCaseUid = caseUid;
    inputs.onBackToCase = back;
    inputs.backToCaseShortcut = ShortcutConfig(Qt::Key_J, true);
    return back;
}

// Builds the view together with the callbacks that outlive this call. The order matters: the
// inputs need callbacks before the view exists, and the view has to exist before the boxes can
// point to it.
ServiceHandOutBlock settlementBlock(QWidget* parent, const Order& order, ServiceHandOutBlockHooks hooks,
                                    ServiceRepository repository)
{
    const TallyraUser user = UserManager::instance().user();
    const DeviceInfo& device = DeviceManager::instance().deviceInfo();
    const bool hasService = device.tenantHasServiceExtension();
    const bool offersHandOut = serviceOrderSaleOffersHandOut(order, user.storeUid, hasService);
    // The permission to register a case is tested against the device's store and organization,
    // while the hand-out test above uses the user's store.
    const DeviceStoreScope scope{device.storeUid(), device.storeInfo.organizationUid};
    const bool mayOfferServiceOrder = serviceFinishedSaleMayOfferServiceOrder(
        order, true, user.hasPermission(PermissionCode::serviceOrder, scope), hasService);
    // With nothing to offer, an empty block is returned before a cubit or view is made.
    if (!offersHandOut && !mayOfferServiceOrder)
        return {};
    auto cubit = std::make_shared<ServiceOrderHandOutCubit>(order.orderUid, std::move(repository), user);
    // An empty box that handOut captures now and that is filled once the view is constructed. As a
    // QPointer it turns null again when the view is destroyed.
    auto viewBox = std::make_shared<QPointer<QWidget>>();
    auto handOut = [cubit, viewBox, hooks](ServiceOrderHandOutOffer offer) {
        if (hooks.onActionStarted)
            hooks.onActionStarted();
        spawn(settlementHandOut(*viewBox, cubit, std::move(offer), hooks.onHandedOut),
              QStringLiteral("service hand-out after sale"));
    };
    ServiceOrderHandOutOffersInputs inputs;
    inputs.onHandOut = handOut;
    // The block may exist for the new case offer alone, in which case billed cases are not shown.
    inputs.showsBilledCases = offersHandOut;
    auto offersBox = std::make_shared<QPointer<ServiceOrderHandOutOffersWidget>>();
    if (mayOfferServiceOrder) {
        // Offered once the sale's linked cases are read and there are none, until one is made here.
        auto created = std::make_shared<bool>(false);
        inputs.onNewServiceOrder = [offersBox, order, created, hooks] {
            spawn(settlementNewServiceOrder(*offersBox, order, created, hooks),
                  QStringLiteral("service intake after sale"));
        };
        inputs.offersNewServiceOrder = [order, created](const ServiceOrderHandOutState& s) {
            // An unfinished or failed read leaves linked empty, which is different from zero: a
            // complete list of two links gives 2, a complete empty list gives 0.
            std::optional<qsizetype> linked;
            if (s.links.isComplete() && s.links.data)
                linked = s.links.data->size();
            return serviceFinishedSaleOffersServiceOrder(order, *created, true, true, linked, true);
        };
    }
    const std::function<void(ServiceOrderLink)> backToCase = settlementBackToCase(order, cubit, inputs, hooks);
    // Copied out here because inputs is moved into the view on the next line, and the uid is
    // needed again below.
    const std::optional<QString> backToCaseUid = inputs.backToCaseUid;
    auto* view = new ServiceOrderHandOutOffersWidget(cubit, std::move(inputs), parent);
    *viewBox = view;
    *offersBox = view;
    // The payment cannot be left while a hand-out runs.
    auto running = std::make_shared<bool>(false);
    // The cubit signals every state change, so only a switch is passed on: the readings false,
    // true, true, false call the hook with true and then false. With the view as context, the
    // connection ends when the view does.
    QObject::connect(cubit.get(), &CubitBase::changed, view, [cubit, running, hooks] {
        const bool now = cubit->state().hasHandOutInProgress();
        if (now == *running)
            return;
        *running = now;
        if (hooks.onRunningChanged)
            hooks.onRunningChanged(now);
    });
    QObject::connect(view, &QObject::destroyed, [cubit] { cubit->close(); });
    // Connected only when a way back was set up, so a sale whose origin was not offered here does
    // not have it forgotten by this view.
    if (backToCaseUid)
        QObject::connect(view, &QObject::destroyed,
                         [orderUid = order.orderUid] { ServiceOrderSaleOrigin::onSaleLeft(orderUid); });
    ServiceHandOutBlock block;
    block.view = view;
    // The offer is looked up when the key is pressed, not when the block is built, so the key does
    // nothing until the cubit has an offer for it.
    block.handOutShortcut = [cubit, handOut] {
        if (const std::optional<ServiceOrderHandOutOffer> offer = cubit->state().shortcutOffer())
            handOut(*offer);
    };
    // The key works only once the origin case is found among the billed cases in the current
    // state; it then runs the same guarded function as the button.
    if (backToCase)
        block.backToCaseShortcut = [cubit, backToCase, uid = *backToCaseUid] {
            if (const std::optional<ServiceOrderLink> link = cubit->state().billedCase(uid))
                backToCase(*link);
        };
    return block;
}

} // namespace

// Takes a factory rather than a repository: it is called anew for each settlement block and each
// offer, so nothing is created at registration. The openers are one shared instance, and
// registering again replaces both callbacks.
void registerServiceHandOutOpeners(std::function<ServiceRepository()> repository)
{
    ServiceHandOutOpeners& openers = ServiceHandOutOpeners::instance();
    openers.makeSettlementBlock = [repository](QWidget* parent, Order order, ServiceHandOutBlockHooks hooks) {
        return settlementBlock(parent, order, std::move(hooks), repository());
    };
    openers.offerHandOut = [repository](QWidget* context, Order order) {
        return onOfferServiceOrderHandOut(context, std::move(order), repository());
    };
}

} // namespace tallyra
