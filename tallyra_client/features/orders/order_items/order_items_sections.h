#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/state/async_data.h"
#include "data/models/order/order.h"
#include "data/models/order_delivery/order_delivery_with_details.h"
#include "features/orders/order_additional_data.h"
#include "features/orders/order_items/order_items_view_mode.h"
#include "features/orders/utils/order_item_grouping.h"

class QVBoxLayout;

namespace tallyra {

class GlobalOrderItemRowWidget;

struct GlobalOrderItemsSectionsArgs {
    Order order;
    // The order's lines, or those of one receipt.
    QList<OrderItem> items{};
    OrderItemGroupingMode groupingMode = OrderItemGroupingMode::open;
    AsyncData<QList<OrderDeliveryWithDetails>> deliveries{};
    AsyncData<QList<ItemStockInfo>> stockInfo{};
    // The other orders the lines link to.
    QList<Order> linkedOrders{};
    bool showGrossProfit = false;
    bool showSellerName = false;
    // The width the sections will have, when known: the rows are made once, in its view mode.
    std::optional<int> width{};
    // Absent callbacks leave their buttons out.
    std::function<void(const OrderDeliveryWithDetails&)> onOpenDelivery{};
    std::function<void(const OrderDeliveryWithDetails&)> onChangeDeliveryDate{};
    std::function<void(const Order&)> onOpenOrder{};
    // None: the rows cannot be activated and there is no actions column.
    std::function<void(QWidget* context, const OrderItem&)> onItemActions{};
};

// The title of a group's section; delivery is the group's delivery, when known.
QString orderItemGroupTitle(const OrderItemGroup& group, const std::optional<OrderDelivery>& delivery);
// "OrderItemGroupKind." and the member's name.
QString toString(OrderItemGroupKind kind);

// The lines of an order as titled sections, one per way the lines reach the customer, with the
// column titles above the first. The lines are grouped once; a change of width only lays the rows
// out again, compact below 920 pixels.
class GlobalOrderItemsSectionsWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalOrderItemsSectionsWidget(GlobalOrderItemsSectionsArgs args, QWidget* parent = nullptr);
    ~GlobalOrderItemsSectionsWidget() override;

    // Shows new inputs in place: the lines are grouped again only when the lines, the grouping mode
    // or the loaded deliveries changed, and with the same groups every section and row whose inputs
    // are unchanged is kept; a new stock read alone changes only the rows' warehouse cells.
    void setArgs(GlobalOrderItemsSectionsArgs args);

    const QList<OrderItemGroup>& groups() const { return m_groups; }
    GlobalOrderItemsViewMode viewMode() const { return m_mode; }
    // How often the rows were laid out (once per view mode taken).
    int layoutCount() const { return m_layouts; }
    // How often the lines were grouped (the first time counts).
    int groupingCount() const { return m_groupings; }
    // The rows made so far, in order: a line's row is made when it comes near the view of the
    // scrolling area around, or at once outside one.
    QList<GlobalOrderItemRowWidget*> rows() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Calls;
    struct Section;
    void group();
    void build(GlobalOrderItemsViewMode mode);
    // The same sections and rows laid out in another view mode: only the column titles are made again.
    void relayRows(GlobalOrderItemsViewMode mode);
    GlobalOrderItemRowWidget* makeRow(const OrderItemLine& line, QWidget* parent) const;
    // The row of the line at index of the group's section, made as it comes near the view.
    QWidget* makeSectionRow(Section& section, qsizetype group, int index);
    QWidget* makeSection(Section& section, qsizetype index, QWidget* lines, QWidget* parent) const;

    GlobalOrderItemsSectionsArgs m_args;
    std::shared_ptr<Calls> m_calls;
    QList<OrderItemGroup> m_groups;
    QList<std::optional<OrderDeliveryWithDetails>> m_groupDeliveries;
    GlobalOrderItemsViewMode m_mode = GlobalOrderItemsViewMode::normal;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_sectionsColumn = nullptr;
    std::vector<std::unique_ptr<Section>> m_sections;
    int m_layouts = 0;
    int m_groupings = 0;
};

} // namespace tallyra
