/*
 * Fills the shared repository slots for the shipment actions with getters that ask the root for
 * its repositories at each call, so nothing is fetched at registration.
 */
#include "app/main/area_setup.h"

#include <QPointer>

#include "app/root/tallyra_sales_app.h"
#include "data/repository/repository_holder.h"
#include "data/repository/service_repository.h"
#include "data/repository/template_repository.h"
#include "service/shipments/dialogs/service_shipment_act_openers.h"

namespace tallyra {

void registerShipmentActOpeners(TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    ServiceShipmentActRepositories& repositories = openerSet<ServiceShipmentActRepositories>();
    repositories.service = [guard] {
        // With the root gone, the getter still returns a ServiceRepository, one built on nullptr.
        return guard ? guard->repositories().serviceRepository() : ServiceRepository(nullptr);
    };
    repositories.templates = [guard] {
        return guard ? guard->repositories().templateRepository() : TemplateRepository(nullptr);
    };
}

} // namespace tallyra
