#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/order/order.h"
#include "data/models/order/order_item.h"
#include "data/repository/order_repository.h"
#include "features/items_action/items_action_state.h"

namespace tallyra {

// A line's input: marked or not, nothing else.
struct OrderPickupLabelActionInputDetails : GlobalItemsActionInputDetails {
    bool selected = false;
    bool operator==(const OrderPickupLabelActionInputDetails&) const = default;
};

struct OrderPickupLabelActionItem
    : GlobalItemsActionItem<OrderPickupLabelActionItem, OrderItem, OrderPickupLabelActionInputDetails> {
    QString itemUid() const { return item.orderItemUid; }
    bool isAllowed() const { return true; }
    bool isFinished() const { return false; }
    bool isSelected() const { return input.selected; }
    bool isFullySelected() const { return input.selected; }
    bool requiresAdditionalInformation() const { return false; }
    bool operator==(const OrderPickupLabelActionItem&) const = default;
};

struct OrderPickupLabelUpdate {
    bool selected = false;
};

struct OrderPickupLabelState
    : GlobalItemsActionDialogState<OrderItem, OrderPickupLabelActionInputDetails, OrderPickupLabelActionItem> {
    Order order;
    // The last print; kept until the next one.
    AsyncState<> printState;
    // An earlier print's answer was lost: it may have printed, so the next print asks first.
    bool earlierPrintMayHaveGone = false;
    bool operator==(const OrderPickupLabelState&) const = default;
};

// The pickup labels of one order: of the marked lines or of the whole order.
class OrderPickupLabelCubit
    : public GlobalItemsActionDialogCubit<OrderItem, OrderPickupLabelActionInputDetails, OrderPickupLabelActionItem,
                                          OrderPickupLabelUpdate, OrderPickupLabelState> {
public:
    // Starts loading at once.
    static std::shared_ptr<OrderPickupLabelCubit> create(Order order, OrderRepository orders,
                                                         std::optional<QString> printerUid = std::nullopt);

    QCoro::Task<void> onInit() override;
    // Prints the marked lines on the dialog's printer (the automatic pick only without one).
    QCoro::Task<void> onSubmitted() override;
    OrderPickupLabelUpdate getToggleOnUpdate(const OrderPickupLabelActionItem&) const override { return {true}; }
    OrderPickupLabelUpdate toggleOffUpdate() const override { return {false}; }
    QCoro::Task<std::optional<OrderPickupLabelActionItem>> updateItem(OrderPickupLabelActionItem line,
                                                                      OrderPickupLabelUpdate update) override;

    QCoro::Task<void> onPrintPickupLabelsForOrderItems(std::optional<QString> printerUid = std::nullopt);
    QCoro::Task<void> onPrintPickupLabelForOrder(std::optional<QString> printerUid);
    const std::optional<QString>& printerUid() const { return m_printerUid; }

private:
    OrderPickupLabelCubit(Order order, OrderRepository orders, std::optional<QString> printerUid);
    QCoro::Task<void> print(std::optional<QString> printerUid, QList<QString> orderItemUids);

    OrderRepository m_orders;
    std::optional<QString> m_printerUid;
};

} // namespace tallyra
