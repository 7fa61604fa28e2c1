/*
 * Connects the openers for a finished sale to the intake dialog and the service order dialog. The
 * registration stores three functions in the shared openers object: one decides whether a service
 * order is offered, one runs the intake and turns its result into an outcome, and one opens an
 * existing service order. Both opening functions finish only when the opening they await has
 * finished.
 */
#include "service/service_order_intake/service_intake_for_sale_openers_registration.h"

#include "app/device/device_manager.h"
#include "app/user/user_manager.h"
#include "data/models/tenant_user.h"
#include "features/openers/service_intake_for_sale_openers.h"
#include "service/service_order_intake/rules/service_intake_start.h"
#include "service/service_order_intake/service_order_intake_dialog.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"

namespace tallyra {

namespace {

bool intakeForSaleOffered(const Order& order, std::optional<qsizetype> linkedServiceOrderCount)
{
    const DeviceManager& device = DeviceManager::instance();
    // Without device info there is no store to check the permission against, so nothing is
    // offered.
    if (!device.hasDeviceInfo())
        return false;
    const DeviceInfo& info = device.deviceInfo();
    const DeviceStoreScope scope{info.storeUid(), info.storeInfo.organizationUid};
    const bool mayRegister = UserManager::instance().user().hasPermission(PermissionCode::serviceOrder, scope);
    return serviceSaleOffersServiceOrder(order, mayRegister, linkedServiceOrderCount, info.tenantHasServiceExtension());
}

QCoro::Task<std::optional<ServiceIntakeForSaleOutcome>> intakeForSale(QWidget* context, Order order,
                                                                      bool opensServiceOrdersReadOnly)
{
    auto opening = onOpenServiceOrderIntakeForSale(context, std::move(order), opensServiceOrdersReadOnly);
    const std::optional<ServiceOrderIntakeDialogResult> result = co_await std::move(opening);
    if (!result)
        co_return std::nullopt;
    ServiceIntakeForSaleOutcome outcome;
    outcome.registered = result->registered;
    // The uid stays unset when the intake ends without handing over a single order, as when a
    // batch result is closed; registered can still be true then.
    if (result->serviceOrder)
        outcome.serviceOrderUid = result->serviceOrder->serviceOrderUid;
    co_return outcome;
}

QCoro::Task<void> caseForSale(QWidget* context, QString serviceOrderUid, bool readOnly)
{
    auto opening = onOpenServiceOrder(context, std::move(serviceOrderUid), readOnly);
    co_await std::move(opening);
}

} // namespace

void registerServiceIntakeForSaleOpeners()
{
    ServiceIntakeForSaleOpeners& openers = ServiceIntakeForSaleOpeners::instance();
    openers.offersServiceOrder = intakeForSaleOffered;
    openers.openIntake = intakeForSale;
    openers.openServiceOrder = caseForSale;
}

} // namespace tallyra
