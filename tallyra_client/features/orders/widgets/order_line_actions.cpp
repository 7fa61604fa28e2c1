#include "features/orders/widgets/order_line_actions.h"

#include <QPointer>
#include <QWidget>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/failure_text.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "features/orders/order_additional_data.h"
#include "features/orders/order_details_open/order_details_open_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/input_dialogs.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

QCoro::Task<void> onEditOrderItemNote(QWidget* context, std::shared_ptr<OrderDetailsOpenCubit> cubit,
                                      OrderItem orderItem)
{
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<QWidget> view(context);
    GlobalTextareaDialogOptions options;
    options.dialogSubtitle = orderItem.name;
    options.initialValue = orderItem.note;
    auto dialog = GlobalTextareaDialog::open(context, l.note(), options);
    const std::optional<TextareaDialogResult> result = co_await std::move(dialog);
    if (!result || !result->changed || !view || !cubit)
        co_return;
    auto update = cubit->onOrderItemNoteUpdated(result->text, orderItem);
    co_await std::move(update);
}

QCoro::Task<void> onAddAddonsAfterSale(QWidget* context, AddAddonsAfterSaleCalls calls, QList<Order> linkedOrders,
                                       Order order, OrderItem orderItem)
{
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<QWidget> view(context);
    const QString storeUid = DeviceManager::instance().deviceInfo().storeInfo.storeUid;
    auto dialog = calls.openAddonsDialog(context, orderItem, hasActiveInsurance(orderItem, linkedOrders, order),
                                         order.orderUid, storeUid);
    const std::optional<OrderItemAddonsChoice> choice = co_await std::move(dialog);
    if (!choice || choice->empty || !view)
        co_return;

    auto prepare = calls.prepareSaleForNewOrder(context, l.openOrderOnAddonsDialogText());
    const bool ready = co_await std::move(prepare);
    if (!ready || !view)
        co_return;
    if (const std::optional<Order> inSale = calls.saleOrder();
        inSale && inSale->settleState != OrderSettleStateENUM::complete) {
        GlobalBanner::showErrorBanner(l.openOrderOnAddonsDialogText());
        co_return;
    }

    std::optional<Order> created;
    std::exception_ptr failure;
    {
        LoadingOverlayHold hold = GlobalLoadingOverlayWidget::of(context)->hold();
        try {
            auto create = calls.createOrderForAddons(order);
            created = co_await std::move(create);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!view)
        co_return;
    if (!created) {
        GlobalBanner::showErrorBanner(failureText(failure ? std::optional(exceptionMessage(failure)) : std::nullopt));
        co_return;
    }

    QPointer<QWidget> root(context->window());
    // The new order goes through the password gate like any other; a seller who has just
    // confirmed is not asked again.
    auto open = calls.openOrder(context, *created, false);
    co_await std::move(open);
    if (!root || !calls.isOrderOpenInSale(created->orderUid))
        co_return;
    const qint64 quantity = (orderItem.quantityOrdered - orderItem.quantityCredited) / 100;
    auto add = calls.addSelectedAddons(root, *choice, orderItem, quantity);
    co_await std::move(add);
}

} // namespace tallyra
