#include "app/main/area_setup.h"

#include <QPointer>

#include "app/life_cycle/app_cubit.h"
#include "app/root/app_routes.h"
#include "app/root/tallyra_sales_app.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "data/user/user_manager.h"
#include "features/customers/customer_feature_context.h"
#include "service/service_inbox/service_inbox_count_cubit.h"
#include "service/service_order_case/sales/service_order_case_sale_hooks.h"
#include "service/setup/workshop_setup.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"

namespace tallyra {

namespace {

// The root's part of the type while the root lives, none after.
template <class Part>
std::function<std::shared_ptr<Part>()> rootPartOf(TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    return [guard]() -> std::shared_ptr<Part> {
        if (!guard)
            return nullptr;
        return std::static_pointer_cast<Part>(guard->lookup<Part>().shared_from_this());
    };
}

} // namespace

void setupService(TallyraSalesApp& root, QList<MenuTargetsSetup>& menus)
{
    // What the counter's screens open of the workshop: the hand-out after a sale or a delivery, the
    // customer's service orders, the cases linked to an order and the intake for a finished sale.
    setupWorkshop();
    registerShipmentActOpeners();
    registerServicePhotoChoiceOpeners();
    // The customer dialogs of the intake and of its sale lookup, with the run's sale.
    QPointer<TallyraSalesApp> guard(&root);
    auto customerDialogs = [guard]() -> std::optional<CustomerDialogsContext> {
        if (!guard)
            return std::nullopt;
        return customerFeatureContext(*guard).dialogs;
    };
    registerServiceIntakeSaleLookupOpeners(customerDialogs);
    registerServiceIntakeOpeners(customerDialogs);
    // The sale page's open order, for the case's payment.
    openerSet<ServiceOrderCaseSaleHooks>().isOrderOpenInSale = isOpenInSaleOf(root);
    // The service workspace and the case dialog.
    auto ticksOf = rootPartOf<ServiceShipmentTicksCubit>(root);
    auto inboxCount = rootPartOf<ServiceInboxCountCubit>(root);
    menus << [inboxCount](AppMenuTargets& targets) { registerServiceMenuTargets(targets, inboxCount); }
          << [ticksOf](AppMenuTargets& targets) { registerServiceShipmentsMenuTargets(targets, ticksOf); };
}

void registerServiceInboxObjects(TallyraSalesApp& root)
{
    root.provide<ServiceInboxCountCubit>(
        [](TallyraSalesApp& r) {
            auto app = std::static_pointer_cast<AppCubit>(r.lookup<AppCubit>().shared_from_this());
            std::weak_ptr<AppCubit> weakApp = app;
            ServiceInboxAppVisibility visibility;
            visibility.source = app;
            visibility.isAppVisible = [weakApp] {
                auto held = weakApp.lock();
                return !held || held->state().isAppVisible;
            };
            return ServiceInboxCountCubit::create(ServiceInboxCountBackend::of(r.repositories().serviceRepository()),
                                                  std::move(visibility));
        },
        [](ServiceInboxCountCubit& cubit) { cubit.close(); });
    registerServiceInboxOpeners(rootPartOf<ServiceInboxCountCubit>(root));
    AuthStatusReactions& reactions = root.lookup<AuthStatusReactions>();
    reactions.onAuthenticated.append(
        [](TallyraSalesApp& r) { r.lookup<ServiceInboxCountCubit>().onSignedIn(UserManager::instance().user()); });
    reactions.onUnauthenticated.append([](TallyraSalesApp& r) { r.lookup<ServiceInboxCountCubit>().onSignedOut(); });
}

} // namespace tallyra
