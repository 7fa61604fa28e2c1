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
    repositories.service = [] {
        RepositoryHolder* held = rootRepositories();
        return held ? held->serviceRepository() : ServiceRepository(nullptr);
    };
    repositories.templates = [] {
        RepositoryHolder* held = rootRepositories();
        return held ? held->templateRepository() : TemplateRepository(nullptr);
    };
}

} // namespace tallyra
