/*
 * Points both repository slots of the shipment acts at the root repositories, replacing what was
 * set before; each call looks the holder up again and gives an empty optional when there is none.
 */
#include "service/setup/workshop_setup.h"

#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "data/repository/service_repository.h"
#include "data/repository/template_repository.h"
#include "service/shipments/dialogs/service_shipment_act_openers.h"

namespace tallyra {

void registerShipmentActOpeners()
{
    ServiceShipmentActRepositories& repositories = openerSet<ServiceShipmentActRepositories>();
    repositories.service = []() -> std::optional<ServiceRepository> {
        RepositoryHolder* held = rootRepositories();
        // The explicit optional gives both branches of the conditional a common type.
        return held ? std::optional(held->serviceRepository()) : std::nullopt;
    };
    repositories.templates = []() -> std::optional<TemplateRepository> {
        RepositoryHolder* held = rootRepositories();
        return held ? std::optional(held->templateRepository()) : std::nullopt;
    };
}

} // namespace tallyra
