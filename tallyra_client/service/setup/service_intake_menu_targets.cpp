/*
 * Fills the intake's opener slots with lambdas that fetch the root repositories when they run, so
 * registration itself needs none. The environment slot gathers the user, repositories, time zone,
 * printers, customer openers and currency for one intake, and yields nothing if the repositories
 * or the customer dialogs are absent. The customer cases slot forwards to a coroutine that borrows
 * the options cubit found for the context, or makes one for the length of the dialog. The
 * overview's slot reduces the intake's result to a bool, and the lookup slot builds the sale band
 * from the focus nodes it is given.
 */
#include "data/device/device_manager.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "data/user/user_manager.h"
#include "features/customers/customer_feature_context.h"
#include "features/navigation/app_menu_items.h"
#include "service/service_order_case/customer_cases/service_order_case_customer_cases_dialog.h"
#include "service/service_order_intake/rules/service_intake_print.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_band.h"
#include "service/service_order_intake/service_order_intake_dialog.h"
#include "service/service_order_intake/service_order_intake_form_view.h"
#include "service/service_order_intake/widgets/service_order_intake_print_views.h"
#include "service/service_orders/service_built_in_lists.h"
#include "service/service_orders/service_orders_options_cubit.h"
#include "service/service_overview/service_overview_page.h"
#include "service/setup/workshop_setup.h"

namespace tallyra {

namespace {

// True means that the modal returned a value, whatever is in it. The value is dropped here, so the
// caller learns only that there was one.
QCoro::Task<bool> serviceIntakeFromOverview(QWidget* context)
{
    // Held in a named local, the task stays in this coroutine's frame until the await has
    // finished.
    auto opening = onOpenServiceOrderIntake(context);
    const std::optional<ListSearchPageLayoutModalResult> result = co_await std::move(opening);
    co_return result.has_value();
}

QCoro::Task<bool> serviceIntakeCustomerCases(QWidget* context, QString customerName, QString customerUid, bool readOnly)
{
    // Options found for the context are shared with the dialog and remain their owner's to close.
    std::shared_ptr<ServiceOrdersOptionsCubit> options = serviceIntakeOptionsOf(context);
    // Outside an intake or a service page: stores and statuses of a holder of its own.
    std::shared_ptr<ServiceOrdersOptionsCubit> own;
    if (!options) {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return false;
        RepositoryHolder& r = *held;
        // The pointer also records ownership: it stays null when the options were borrowed, and
        // the close after the dialog depends on that.
        own = ServiceOrdersOptionsCubit::create(r.productRepository(), r.serviceRepository(),
                                                UserManager::instance().user());
        options = own;
    }
    auto opening = ServiceOrderCaseCustomerCasesDialog::openForCustomer(context, options, std::move(customerName),
                                                                        std::move(customerUid), readOnly);
    const bool changed = co_await std::move(opening);
    // Closing must wait for the dialog's task, because the dialog works with these options while
    // it is open. A borrowed cubit is left running.
    if (own)
        own->close();
    co_return changed;
}

} // namespace

void registerServiceIntakeOpeners(std::function<std::optional<CustomerDialogsContext>()> customerDialogs)
{
    openerSet<ServiceOrderIntakeOpeners>().environment =
        [customerDialogs](QWidget*) -> std::optional<ServiceOrderIntakeEnvironment> {
        RepositoryHolder* held = rootRepositories();
        std::optional<CustomerDialogsContext> dialogs = customerDialogs();
        // Both are tested before either is dereferenced, so a partly filled environment is never
        // returned.
        if (!held || !dialogs)
            return std::nullopt;
        RepositoryHolder& r = *held;
        const DeviceManager& device = DeviceManager::instance();
        ServiceOrderIntakeInputs inputs{UserManager::instance().user(), r.serviceRepository(), r.customerRepository(),
                                        r.productRepository(),          r.printerRepository(), r.storeRepository()};
        inputs.zone = serviceCalendarZone(device.tenantTimeZone());
        // Files each printer under every paper whose print action it supports: a printer that
        // handles two of the papers lands in two lists. A paper that no printer supports gets no
        // entry, and without device info the map is left as it was.
        if (device.hasDeviceInfo())
            for (ServiceOrderPrintTypeENUM paper : serviceIntakePrintTypes())
                for (const BasicPrinter& p : device.deviceInfo().printers)
                    if (p.supports(serviceIntakePrintAction(paper)))
                        inputs.devicePrinters[paper].append(p);
        ServiceOrderIntakeEnvironment environment{std::move(inputs)};
        environment.customers = ServiceOrderIntakeCustomerOpeners::standard(std::move(*dialogs));
        environment.currencyCode = device.hasDeviceInfo() ? device.deviceInfo().currencyCode() : QString();
        return environment;
    };
    // The overview's "New case" reads its counts again after an intake that came to something.
    openerSet<ServiceOverviewOpeners>().openIntake = [](QWidget* context) {
        return serviceIntakeFromOverview(context);
    };
    // "Check the service order list" on the intake's notice of an unknown outcome.
    ServiceOrderIntakeOpeners& intake = openerSet<ServiceOrderIntakeOpeners>();
    intake.customerCases = [](QWidget* context, QString customerName, QString customerUid,
                              bool readOnly) -> QCoro::Task<bool> {
        return serviceIntakeCustomerCases(context, std::move(customerName), std::move(customerUid), readOnly);
    };
    // The intake form's lookup area: the sale band with the scan box and the customer.
    intake.lookupBuilder = [](std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                              std::shared_ptr<ServiceOrdersOptionsCubit> options, FocusNode* scanBox,
                              FocusNode* saleChange, FocusNode* customer,
                              std::function<FocusNode*()> afterCustomer) -> QWidget* {
        // The node that follows the customer is asked for once, here, and fixed for the widget's
        // life; without the callback it is null.
        return new ServiceOrderIntakeSaleWidget(
            std::move(cubit), std::move(options),
            {scanBox, saleChange, customer, afterCustomer ? afterCustomer() : nullptr});
    };
}

} // namespace tallyra
