/*
 * Builds the tiles widget over its cubit and keeps it drawn from the cubit's state. Tap handlers
 * the caller left empty are filled with ones that open the matching order list and force a refresh
 * when it closes.
 */
#include "features/sale/order_handling_tiles/order_handling_tiles_view.h"

#include <QPointer>

#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "features/orders/search/order_search_entry_points.h"
#include "features/sale/order_handling_tiles/order_handling_tiles_cubit.h"

namespace tallyra {

namespace {

const QString kTilesViewLogName = QStringLiteral("OrderHandlingTilesView");

// The arguments are taken by value because they must survive until the list closes; an empty
// handling selects the deviation list.
QCoro::Task<void> openTileList(QPointer<QWidget> at, std::weak_ptr<OrderHandlingTilesCubit> weak,
                               std::optional<Handling> handling)
{
    if (!at)
        co_return;
    if (handling) {
        auto list = onOpenOrderSearchWithHandling(at, *handling);
        co_await std::move(list);
    } else {
        auto list = onOpenOrderSearchDeviations(at);
        co_await std::move(list);
    }
    if (auto cubit = weak.lock())
        cubit->onForceRefreshData();
}

} // namespace

OrderHandlingTilesWidget* makeOrderHandlingTilesView(std::shared_ptr<OrderHandlingTilesCubit> cubit,
                                                     OrderHandlingTilesOptions options, QWidget* parent)
{
    options.hasDeviationExtension = DeviceManager::instance().deviceInfo().tenantHasOrderDeviationExtension();
    // The handlers go into the options before the view exists, so they share this slot, which is
    // filled once the view is made. Its QPointer turns null when the view is destroyed, and a
    // later tap opens nothing.
    auto anchor = std::make_shared<QPointer<QWidget>>();
    std::weak_ptr<OrderHandlingTilesCubit> weak = cubit;
    if (!options.onOpenHandling)
        options.onOpenHandling = [anchor, weak](const Handling& handling) {
            spawn(openTileList(*anchor, weak, handling), kTilesViewLogName);
        };
    if (!options.onOpenDeviations)
        options.onOpenDeviations = [anchor, weak] {
            spawn(openTileList(*anchor, weak, std::nullopt), kTilesViewLogName);
        };
    auto* view = new OrderHandlingTilesWidget(std::move(options), parent);
    view->setObjectName(QStringLiteral("orderHandlingTiles"));
    *anchor = view;
    // The signal reports later changes only, so the present state is drawn by hand.
    view->render(cubit->state());
    QObject::connect(cubit.get(), &CubitBase::changed, view, [view, weak] {
        if (auto c = weak.lock())
            view->render(c->state());
    });
    return view;
}

} // namespace tallyra
