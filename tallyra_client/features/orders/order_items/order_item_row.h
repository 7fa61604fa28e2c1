#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/money/price.h"
#include "core/state/async_data.h"
#include "data/models/order/order.h"
#include "features/orders/order_additional_data.h"
#include "features/orders/order_items/order_items_view_mode.h"
#include "features/orders/utils/order_item_grouping.h"
#include "widgets/list/list_item.h"
#include "widgets/list/list_painted_cell.h"

class QPainter;

namespace tallyra {

// The delivered column of the compact layout: 60 wide, or as wide as its title needs in the
// header's text when the language's word is longer.
ListColumnConfig compactDeliveredColumn();

struct GlobalOrderItemRowArgs {
    // The order of the line: its settlements, discounts and uid are read.
    Order order;
    OrderItemLine line;
    GlobalOrderItemsViewMode viewMode = GlobalOrderItemsViewMode::normal;
    bool showGrossProfit = false;
    bool showSellerName = false;
    AsyncData<QList<ItemStockInfo>> stockInfo;
    QList<Order> linkedOrders;
    // None: the links to other orders have no open button.
    std::function<void(const Order&)> onOpenOrder;
    // None: the row cannot be activated and has no actions column.
    std::function<void(QWidget* context, const OrderItem&)> onItemActions;
};

// One line of the read-only order view with its child lines inset below it: image, the product's
// facts and links, quantity, where it comes from, how much is delivered, and price or gross profit.
class GlobalOrderItemRowWidget : public GlobalListItem {
    Q_OBJECT
public:
    explicit GlobalOrderItemRowWidget(GlobalOrderItemRowArgs args, QWidget* parent = nullptr);
    ~GlobalOrderItemRowWidget() override;

    // The row is the list row itself.
    GlobalListItem* listItem() { return this; }
    // The inset rows of the children, in order.
    QList<QWidget*> childRows() const;
    // A cell a line's widgets draw themselves instead of a widget of its own: its lines, drawn in the
    // room their layout gives it.
    class DrawnCell {
    public:
        // atTop: drawn at the top of its room, as high as its lines (else in the whole room).
        DrawnCell(QString name, ListCellBlock block, bool struck = false, bool atTop = false);
        DrawnCell(const DrawnCell&) = delete;
        DrawnCell& operator=(const DrawnCell&) = delete;

        QString objectName() const { return m_name; }
        const ListCellBlock& block() const { return m_block; }
        const ListCellPart* part(const QString& name) const { return m_block.part(name); }
        // Where the cell is drawn, in the widget of its columns.
        QRect geometry() const;
        QSize size() const { return geometry().size(); }
        // Its place for the layout, which owns it; made once. natural: as wide as the lines when
        // the column has no width.
        ListCellRoom* room(bool natural = false);
        // A place of that size, aligned in what the layout gives it as a widget of that size would be.
        QLayoutItem* fixedRoom(QSize size, Qt::Alignment alignment);
        // The layout that held its place is gone: it is placed again by the next one.
        void forgetRoom() { m_room = nullptr; }
        bool isPlaced() const { return m_room != nullptr; }
        void paint(QPainter& p, const QRect& exposed, const QColor& rowText) const;

    private:
        QString m_name;
        ListCellBlock m_block;
        bool m_struck;
        bool m_atTop;
        QLayoutItem* m_room = nullptr;
    };
    // The cells the row draws (a line's image placeholder, the product's name, codes and seller, the
    // quantity, delivered, price and actions cells) with the widget that draws each; a cell's
    // geometry is in that widget.
    struct PaintedCell {
        QWidget* host = nullptr;
        const DrawnCell* cell = nullptr;
    };
    QList<PaintedCell> paintedCells() const;

    // The same views laid out in the other layout (the product above the other columns when
    // compact): nothing is made again but the delivered and price cells, once per layout.
    void setViewMode(GlobalOrderItemsViewMode mode);
    GlobalOrderItemsViewMode viewMode() const;

    // The warehouse cells follow a new stock read; the rest of the row stays as it is.
    void setStockInfo(const AsyncData<QList<ItemStockInfo>>& stockInfo);

    // The warehouse cell of a line or child: what it shows of a stock read. None: the working
    // indicator; else the stock quantity the text shows, none when it shows none.
    using StockShown = std::optional<std::optional<qint64>>;
    static StockShown stockShown(const OrderItem& item, const AsyncData<QList<ItemStockInfo>>& stockInfo);

    // The warehouse cell of the line or a child and what it shows.
    struct StockCell {
        OrderItem item;
        QWidget* view = nullptr;
        StockShown shown;
    };

private:
    // What the body is made of, made before the list row that makes the body.
    struct Parts;
    GlobalOrderItemRowWidget(std::unique_ptr<Parts> parts, const GlobalOrderItemRowArgs& args, QWidget* parent);
    static GlobalListItemOptions rowOptions(GlobalOrderItemRowWidget* row, Parts* parts,
                                            const GlobalOrderItemRowArgs& args);
    static QWidget* makeBody(const GlobalOrderItemRowArgs& args, QWidget* parent, Parts& parts);

    std::unique_ptr<Parts> m_parts;
};

// The price cell of a line: "quantity × unit price" when not one piece, the amount before
// discount (struck through when discounted), the discount and the line total, drawn right-aligned
// in the column; texts cut to a column of fixed width.
class GlobalOrderItemPriceWidget : public ListPaintedCell {
    Q_OBJECT
public:
    explicit GlobalOrderItemPriceWidget(const OrderItem& item, ListColumnConfig column = {}, QWidget* parent = nullptr);

    // Quantity times unit price in minor units, truncated toward zero.
    static Price amountBeforeDiscount(const OrderItem& item);
    // The cell's lines in the column, and the column as the cell aligns it.
    static ListCellBlock cellBlock(const OrderItem& item, const ListColumnConfig& column);
    // The amount before discount struck through, over a block of the cell drawn in box.
    static void paintStruck(QPainter& p, const ListCellBlock& block, const QRect& box);

    void paintCell(QPainter& p, const QRect& exposed, const QColor& rowText) const override;

private:
    bool m_struck;
};

} // namespace tallyra
