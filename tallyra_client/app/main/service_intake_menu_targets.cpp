#include "app/main/service_intake_menu_targets.h"

#include <QPointer>

#include "app/device/device_manager.h"
#include "app/main/customer_menu_targets.h"
#include "app/main/tallyra_sales_app.h"
#include "app/user/user_manager.h"
#include "data/repository/repository_holder.h"
#include "features/customers/customer_feature_context.h"
#include "features/navigation/app_menu_items.h"
#include "service/service_order_intake/rules/service_intake_print.h"
#include "service/service_order_intake/service_intake_for_sale_openers_registration.h"
#include "service/service_order_intake/service_order_intake_dialog.h"
#include "service/service_overview/service_overview_page.h"
#include "service/service_orders/service_built_in_lists.h"

namespace tallyra {

namespace {

QCoro::Task<bool> serviceIntakeFromOverview(QWidget* context)
{
    auto opening = onOpenServiceOrderIntake(context);
    const std::optional<ListSearchPageLayoutModalResult> result = co_await std::move(opening);
    co_return result.has_value();
}

} // namespace

void registerServiceIntakeMenuTargets(AppMenuTargets&, TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    ServiceOrderIntakeOpeners::instance().environment =
        [guard](QWidget*) -> std::optional<ServiceOrderIntakeEnvironment> {
        if (!guard)
            return std::nullopt;
        RepositoryHolder& r = guard->repositories();
        const DeviceManager& device = DeviceManager::instance();
        ServiceOrderIntakeInputs inputs{UserManager::instance().user(), r.serviceRepository(),
                                        r.customerRepository(),          r.productRepository(),
                                        r.printerRepository(),           r.storeRepository()};
        inputs.zone = serviceCalendarZone(device.tenantTimeZone());
        if (device.hasDeviceInfo())
            for (ServiceOrderPrintTypeENUM paper : serviceIntakePrintTypes())
                for (const BasicPrinter& p : device.deviceInfo().printers)
                    if (p.supports(serviceIntakePrintAction(paper)))
                        inputs.devicePrinters[paper].append(p);
        ServiceOrderIntakeEnvironment environment{std::move(inputs)};
        environment.customers = ServiceOrderIntakeCustomerOpeners::standard(customerFeatureContext(*guard).dialogs);
        environment.currencyCode = device.hasDeviceInfo() ? device.deviceInfo().currencyCode() : QString();
        return environment;
    };
    // The overview's "New case" reads its counts again after an intake that came to something.
    ServiceOverviewOpeners::instance().openIntake = [](QWidget* context) { return serviceIntakeFromOverview(context); };
    // The order details' "New service order".
    registerServiceIntakeForSaleOpeners();
}

} // namespace tallyra
