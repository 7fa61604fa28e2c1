#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/printer_repository.h"
#include "features/items_action/items_action_dialog.h"
#include "features/orders/order_handling_open/order_handling_open_cubit.h"

namespace tallyra {

class OrderHandlingOpenFocusManager : public GlobalItemsActionDialogFocusManager<OrderHandlingOpenCubit> {
    Q_OBJECT
public:
    using GlobalItemsActionDialogFocusManager::GlobalItemsActionDialogFocusManager;
};

struct OrderHandlingOpenDialogArgs {
    OrderHandlingOpenCubit::Repositories repositories;
    PrinterRepository printers{nullptr};
    Handling handling;
    Order order;
    // Opens the order's details; without it there is no "Show order".
    std::function<void(QWidget* context, const Order& order)> onOpenOrderDetails;
};

// One order in one handling step; closes with the order last read (none before it was read).
class OrderHandlingOpenDialog {
public:
    static QCoro::Task<std::optional<Order>> open(QWidget* context, OrderHandlingOpenDialogArgs args);
};

// The order's Profrakt deliveries with a print action each, on the handling dialog's controller.
class PrintProfraktShippingLabelsDialog {
public:
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<OrderHandlingOpenCubit> cubit,
                                  QList<OrderDelivery> deliveries);
};

} // namespace tallyra
