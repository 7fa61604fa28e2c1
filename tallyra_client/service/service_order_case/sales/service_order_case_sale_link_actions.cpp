/*
 * Connects a case to a sale line picked in the lookup, or removes that connection, as coroutines
 * that pause for dialogs and writes. Both actions check that the case may change, ask through the
 * shared confirmation when a return holds the sale, clear the matched external customer and then
 * write the new fields under the loading overlay. The view can be destroyed and the cubit's state
 * can change during any pause, so a QPointer guards the view and the state is read again
 * afterwards.
 */
#include "service/service_order_case/sales/service_order_case_sale_link_actions.h"

#include <QPointer>
#include <QWidget>

#include "core/diagnostics/failure_text.h"
#include "data/device/device_manager.h"
#include "data/repository/order_repository.h"
#include "data/repository/receipt_repository.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/rules/service_order_case_sale_link.h"
#include "service/service_order_case/sales/service_order_case_sale_hooks.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_orders/service_built_in_lists.h"
#include "widgets/banner.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

namespace {

constexpr int kSaleLinkConfirmWidth = 480;

// The case is read, the user's store owns or works it, and it is not closed.
bool caseSaleLinkMayChange(const ServiceOrderCaseState& state)
{
    const std::optional<ServiceOrderCaseReach> reach = state.reach();
    return state.serviceOrder.data && reach && reach->canEditOrder();
}

// Only a failure is announced; a successful write passes without a banner.
void caseSaleLinkReport(const AsyncState<>& written)
{
    if (written.isError())
        GlobalBanner::showErrorBanner(failureText(written.error));
}

// The write under the view's loading overlay, which goes on every path, a throw included.
QCoro::Task<AsyncState<>> onSaleFieldsUpdated(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                              ServiceOrderUpdate update)
{
    // Lives in the coroutine frame, so the overlay stays up until the awaited write has ended.
    // Without an overlay around the context the hold stays empty and the write runs all the same.
    LoadingOverlayHold hold;
    if (GlobalLoadingOverlayWidget* overlay = GlobalLoadingOverlayWidget::of(context))
        hold = overlay->hold();
    auto writing = cubit->onFieldsUpdated(std::move(update));
    co_return co_await std::move(writing);
}

} // namespace

QCoro::Task<bool> onConfirmServiceOrderCaseReturnHoldsSale(QWidget* context,
                                                           std::shared_ptr<ServiceOrderCaseCubit> cubit, QString title)
{
    // A reference into the cubit's state, so it is read only before the pause below. The cubit
    // itself must not be null; both callers here check that first.
    const std::optional<ServiceOrder>& c = cubit->state().serviceOrder.data;
    // A missing case also answers true, which is why the callers test serviceOrder.data again
    // after this returns.
    if (!c || !serviceOrderCaseReturnHoldsSale(*c))
        co_return true;
    QPointer<QWidget> view(context);
    GlobalConfirmDialogOptions options;
    options.title = std::move(title);
    options.bodyText = AppLocalizations::current().serviceOrderCaseReturnFirst();
    options.width = kSaleLinkConfirmWidth;
    auto asking =
        openerSet<ServiceOrderCaseSaleHooks>().confirm(context, GlobalConfirmDialogType::continueWarning, options);
    const std::optional<bool> answer = co_await std::move(asking);
    // A dialog closed without an answer gives nullopt and counts as no, as does a view that went
    // away while it was open.
    co_return view&& answer == true;
}

QCoro::Task<void> onFindServiceOrderCaseSale(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (!cubit || !caseSaleLinkMayChange(cubit->state()))
        co_return;
    QPointer<QWidget> view(context);
    // Decides only the title of the question: finding another sale when one is connected, finding
    // a sale when none is.
    const bool connected = serviceOrderCaseIsSaleConnected(*cubit->state().serviceOrder.data);
    auto confirming = onConfirmServiceOrderCaseReturnHoldsSale(
        context, cubit, connected ? l.serviceOrderCaseFindAnotherSale() : l.serviceOrderCaseFindSale());
    if (!co_await std::move(confirming) || !view || !cubit->state().serviceOrder.data)
        co_return;

    // A copy, not a reference: c points into it and must stay valid whatever the cubit emits
    // meanwhile.
    const ServiceOrderCaseState state = cubit->state();
    const ServiceOrder& c = *state.serviceOrder.data;
    ServiceOrderIntakeSaleLookupDialogArgs args;
    args.customer = state.caseCustomer();
    const std::optional<StoreProduct> product = state.caseProduct();
    // Without a known product the name passed is empty, and the model is worked out from the case
    // with that.
    args.model = serviceOrderCaseLookupModel(c, product ? product->name : QString());
    if (state.stores.data)
        args.stores = *state.stores.data;
    const DeviceManager& device = DeviceManager::instance();
    args.location = serviceCalendarZone(device.hasDeviceInfo() ? device.tenantTimeZone() : std::nullopt);
    args.user = cubit->user();
    args.orders = OrderRepository(cubit->serviceRepository().api());
    args.receipts = ReceiptRepository(cubit->serviceRepository().api());
    auto looking = openerSet<ServiceOrderCaseSaleHooks>().saleLookup(context, std::move(args));
    const std::optional<QList<ServiceIntakeSaleLine>> picked = co_await std::move(looking);
    // Closing the lookup and picking nothing both leave the case as it was.
    if (!view || !picked || picked->isEmpty())
        co_return;
    // A case is connected to one line, so of several picked lines only the first counts.
    const ServiceIntakeSaleLine line = picked->first();
    // Read afresh because the lookup may have been open for long; the update must be built on the
    // case as it is now, not on the copy above.
    const ServiceOrderCaseState now = cubit->state();
    // Picking the line already connected ends here, before the matched customer is cleared or
    // anything is written.
    if (!now.serviceOrder.data || serviceOrderCaseLineIsCurrent(*now.serviceOrder.data, line))
        co_return;
    cubit->onExternalSaleCustomerCleared();
    auto writing = onSaleFieldsUpdated(
        context, cubit, serviceOrderCaseSaleConnectUpdate(*now.serviceOrder.data, line, now.intakeForm.data));
    const AsyncState<> written = co_await std::move(writing);
    if (!view)
        co_return;
    if (written.isError()) {
        caseSaleLinkReport(written);
        co_return;
    }
    // Only a line from an external sale has its customer matched, and only once the connection has
    // been written.
    if (line.source == ServiceIntakeSaleSourceENUM::external) {
        auto matching = cubit->onExternalSaleCustomerMatched(line);
        co_await std::move(matching);
    }
}

QCoro::Task<void> onRemoveServiceOrderCaseSale(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit)
{
    if (!cubit || !caseSaleLinkMayChange(cubit->state())
        || !serviceOrderCaseIsSaleConnected(*cubit->state().serviceOrder.data))
        co_return;
    QPointer<QWidget> view(context);
    auto confirming = onConfirmServiceOrderCaseReturnHoldsSale(
        context, cubit, AppLocalizations::current().serviceOrderCaseRemoveSale());
    if (!co_await std::move(confirming) || !view || !cubit->state().serviceOrder.data)
        co_return;
    cubit->onExternalSaleCustomerCleared();
    // Built from the state after the question, so it removes the sale from the case as it now
    // stands.
    auto writing =
        onSaleFieldsUpdated(context, cubit, serviceOrderCaseSaleRemoveUpdate(*cubit->state().serviceOrder.data));
    const AsyncState<> written = co_await std::move(writing);
    if (view)
        caseSaleLinkReport(written);
}

} // namespace tallyra
