/*
 * Registers the shipments page and the ways into it. The page's services are built by a slot that
 * joins the service repository, the user and the tick counts, and the menu entry calls that slot
 * each time the page is made. Sending and receiving get their repositories through two further
 * slots, filled only if they are still empty. The inbox and a case's trip reach the page through
 * openers that choose its view.
 */
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "data/repository/template_repository.h"
#include "data/user/user_manager.h"
#include "features/navigation/app_menu_items.h"
#include "service/service_inbox/service_inbox_dialog.h"
#include "service/service_order_case/stores/service_order_case_trips_dialog.h"
#include "service/setup/workshop_setup.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"
#include "service/shipments/dialogs/service_shipment_act_openers.h"
#include "service/shipments/service_shipment_box_view.h"
#include "service/shipments/service_shipment_external_cases_view.h"
#include "service/shipments/service_shipments_page.h"
#include "widgets/text_field.h"

namespace tallyra {

void registerServiceShipmentsMenuTargets(AppMenuTargets& targets,
                                         std::function<std::shared_ptr<ServiceShipmentTicksCubit>()> ticksOf)
{
    openerSet<ServiceShipmentsPageRegistration>().services =
        [ticksOf]() -> std::optional<ServiceShipmentsPageServices> {
        RepositoryHolder* held = rootRepositories();
        // The tick counts are asked for only when the repositories exist, so the single test of
        // ticks below covers both cases and held can be dereferenced after it.
        std::shared_ptr<ServiceShipmentTicksCubit> ticks = held ? ticksOf() : nullptr;
        if (!ticks)
            return std::nullopt;
        return ServiceShipmentsPageServices{held->serviceRepository(), UserManager::instance().user(),
                                            std::move(ticks)};
    };
    targets.pages.insert(AppPageENUM::serviceShipments, [](QWidget*) -> QWidget* {
        // The slot is read at each build and not captured, so a slot replaced after registration
        // takes effect. An unset slot and an empty answer both lead to a null page.
        const auto& services = openerSet<ServiceShipmentsPageRegistration>().services;
        std::optional<ServiceShipmentsPageServices> now = services ? services() : std::nullopt;
        return now ? new ServiceShipmentsPage(std::move(*now)) : nullptr;
    });
    // The act of sending and receiving reads and writes through the run's repositories.
    ServiceShipmentActRepositories& acts = openerSet<ServiceShipmentActRepositories>();
    // A source that is already set is kept. registerShipmentActOpeners assigns the same two slots
    // unconditionally, so both end up filled whichever function runs first.
    if (!acts.service)
        acts.service = []() -> std::optional<ServiceRepository> {
            RepositoryHolder* held = rootRepositories();
            return held ? std::optional(held->serviceRepository()) : std::nullopt;
        };
    if (!acts.templates)
        acts.templates = []() -> std::optional<TemplateRepository> {
            RepositoryHolder* held = rootRepositories();
            return held ? std::optional(held->templateRepository()) : std::nullopt;
        };
    // The inbox's incoming shipments, and the box of a case's trip.
    openerSet<ServiceInboxOpeners>().onOpenServiceShipments = [](QWidget* context) -> QCoro::Task<void> {
        // Nothing is awaited, so the task finishes as soon as this call returns and does not tell
        // when the user leaves the page.
        onOpenServiceShipmentsPage(context, ServiceShipmentsViewENUM::incoming);
        co_return;
    };
    openerSet<ServiceShipmentsPageOpeners>().openShipment = [](QWidget* context, ServiceShipmentsViewENUM view,
                                                               QString serviceShipmentUid) {
        onOpenServiceShipmentsPage(context, view, std::move(serviceShipmentUid));
    };
}

} // namespace tallyra
