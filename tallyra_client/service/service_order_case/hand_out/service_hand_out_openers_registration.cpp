#include "service/service_order_case/hand_out/service_hand_out_openers_registration.h"

#include <QPointer>

#include "app/device/device_manager.h"
#include "app/user/user_manager.h"
#include "core/state/spawn.h"
#include "features/openers/service_hand_out_openers.h"
#include "service/service_order_case/hand_out/on_hand_out_service_order.h"
#include "service/service_order_case/hand_out/service_order_hand_out_views.h"
#include "service/service_order_case/rules/service_order_hand_out.h"

namespace tallyra {

namespace {

QCoro::Task<void> settlementHandOut(QPointer<QWidget> view, std::shared_ptr<ServiceOrderHandOutCubit> cubit,
                                    ServiceOrderHandOutOffer offer, std::function<void()> onHandedOut)
{
    auto handing = onHandOutServiceOrder(view, cubit, std::move(offer));
    const bool written = co_await std::move(handing);
    if (written && view && onHandedOut)
        onHandedOut();
}

ServiceHandOutBlock settlementBlock(QWidget* parent, const Order& order, ServiceHandOutBlockHooks hooks,
                                    ServiceRepository repository)
{
    const TallyraUser user = UserManager::instance().user();
    if (!serviceOrderSaleOffersHandOut(order, user.storeUid,
                                       DeviceManager::instance().deviceInfo().tenantHasServiceExtension()))
        return {};
    auto cubit = std::make_shared<ServiceOrderHandOutCubit>(order.orderUid, std::move(repository), user);
    auto viewBox = std::make_shared<QPointer<QWidget>>();
    auto handOut = [cubit, viewBox, hooks](ServiceOrderHandOutOffer offer) {
        if (hooks.onActionStarted)
            hooks.onActionStarted();
        spawn(settlementHandOut(*viewBox, cubit, std::move(offer), hooks.onHandedOut),
              QStringLiteral("service hand-out after sale"));
    };
    ServiceOrderHandOutOffersInputs inputs;
    inputs.onHandOut = handOut;
    inputs.showsBilledCases = true;
    auto* view = new ServiceOrderHandOutOffersWidget(cubit, std::move(inputs), parent);
    *viewBox = view;
    // The payment cannot be left while a hand-out runs.
    auto running = std::make_shared<bool>(false);
    QObject::connect(cubit.get(), &CubitBase::changed, view, [cubit, running, hooks] {
        const bool now = cubit->state().hasHandOutInProgress();
        if (now == *running)
            return;
        *running = now;
        if (hooks.onRunningChanged)
            hooks.onRunningChanged(now);
    });
    QObject::connect(view, &QObject::destroyed, [cubit] { cubit->close(); });
    ServiceHandOutBlock block;
    block.view = view;
    block.handOutShortcut = [cubit, handOut] {
        if (const std::optional<ServiceOrderHandOutOffer> offer = cubit->state().shortcutOffer())
            handOut(*offer);
    };
    return block;
}

} // namespace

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
