#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/lists/sort_direction.h"
#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "data/models/handling/handling.h"
#include "data/models/order/order.h"
#include "features/orders/search/order_search_filter.h"
#include "widgets/list/list_item.h"

namespace tallyra {

class RepositoryHolder;

// What the order lists reach of the sale. Set once by the app. The lists read the run's
// repositories from the root (RootRepositories); one opened without them shows nothing and logs it.
struct OrderSearchEnvironment {
    // True for the order open in the sale now, which the confirmed and parked lists do not offer to
    // open again.
    OpenerSlot<bool(const QString& orderUid)> isOpenInSale;
};

struct OrderSearchDialogOptions {
    int actionsBodySpacing = 20;
    int actionsHeaderSpacing = 20;
    QString initialSearchText;
    std::function<QWidget*(QWidget* context, const Order& order)> itemBodyBuilder;
    std::function<QWidget*()> listHeaderColumns;
    std::function<void(QWidget* context, const Order& order)> onItemPressed;
    bool showReservationInfo = false;
    std::optional<SortDirectionENUM> sortDirection;
    bool withProductStockInfo = false;
};

using OrderSearchActionsBuilder = std::function<QList<GlobalListItemAction>(QWidget* context, const Order& order)>;

// An order list in a full-window dialog, its search field focused. Completes when it closes;
// none of the lists below closes it with an order, so they complete with none.
QCoro::Task<std::optional<Order>> openOrderSearchDialog(QWidget* context, QString title, OrderSearchFilter filter,
                                                        std::function<void(QWidget* context)> onFilterPressed,
                                                        OrderSearchActionsBuilder itemActionsBuilder, QString sortBy,
                                                        OrderSearchDialogOptions options = {});

// The own store's orders waiting in the handling, oldest first; a row opens the handling dialog.
QCoro::Task<std::optional<Order>> onOpenOrderSearchWithHandling(QWidget* context, Handling handling);
// The own store's confirmed and parked orders, with "Open" and "View" per row.
QCoro::Task<std::optional<Order>> onOpenOrderSearchConfirmed(QWidget* context);
QCoro::Task<std::optional<Order>> onOpenOrderSearchParked(QWidget* context);
// The own store's settled orders, searching for the text at once; a row opens the details.
QCoro::Task<std::optional<Order>> onOpenOrderSearchSettled(QWidget* context, QString initialSearchText = {});
// The orders with deviations, and those sold but not delivered, with reservations and stock.
QCoro::Task<std::optional<Order>> onOpenOrderSearchDeviations(QWidget* context);
QCoro::Task<std::optional<Order>> onOpenOrderSearchSoldNotDelivered(QWidget* context);

// The rows' actions of the confirmed and parked lists; openInSale when the order is open in the sale now.
QList<GlobalListItemAction> orderSearchOpenAndShowActions(QWidget* context, const Order& order, bool openInSale);
// The filter button of a list: the filter dialog over the controller of the list around it.
std::function<void(QWidget* context)> orderSearchFilterDialogOf();

// A chosen order of a list that opens the details: the list around context is searched again
// when they report a change.
QCoro::Task<void> onOrderSearchDetailsChosen(QWidget* context, Order order);

} // namespace tallyra
