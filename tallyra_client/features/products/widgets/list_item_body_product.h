#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "widgets/copy_views.h"
#include "widgets/rich_text.h"

class QScrollArea;

namespace tallyra {

struct TextSelectionActions;

struct ProductProperty;
struct StoreProduct;
struct StoreProductWarehouseStockDetailsSchema;

// Lets a mouse or a finger drag the scroll area's content sideways and up and down; trackpads,
// styluses and wheels keep their usual behaviour.
class MouseDraggableScrollBehavior : public QObject {
    Q_OBJECT
public:
    // Installs itself on the area's viewport; the area owns it.
    static MouseDraggableScrollBehavior* install(QScrollArea* area);
    // Installs itself on a view that scrolls itself, read and moved through its offsets; the
    // view owns it.
    static MouseDraggableScrollBehavior* install(QWidget* surface, std::function<QPoint()> offsets,
                                                 std::function<void(QPoint)> scrollTo);
    // Moves the pointer must make before a press becomes a drag.
    static constexpr int kDragThreshold = 4;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MouseDraggableScrollBehavior(QWidget* surface, std::function<QPoint()> offsets,
                                 std::function<void(QPoint)> scrollTo);
    void dragTo(const QPointF& position);
    std::function<QPoint()> m_offsets;
    std::function<void(QPoint)> m_scrollTo;
    std::optional<QPointF> m_pressAt;
    QPoint m_startValues;
    bool m_dragging = false;
};

// The stock per warehouse: a row of chips drawn by one view, each with the warehouse's figures and
// its location line, and the hint that explains the figures. Narrower than its chips, it scrolls
// sideways by itself (wheel, or a mouse or finger drag) and shades the edge that hides chips.
class ProductStockStrip : public GlobalTooltip {
    Q_OBJECT
public:
    // The entries in the order shown.
    explicit ProductStockStrip(const QList<StoreProductWarehouseStockDetailsSchema>& stock, QWidget* parent = nullptr);
    ~ProductStockStrip() override;

    int chipCount() const;
    // A chip's first line as text ("Main: 5 / 2 / 7"), its parts with their styles, its location
    // label (empty for none) and its place in the unscrolled row.
    QString chipText(int index) const;
    QList<RichTextPiece> chipFigures(int index) const;
    QString chipLocation(int index) const;
    QRect chipRect(int index) const;
    // The chip under a point of the view, -1 for none.
    int chipAt(const QPoint& point) const;

    int scrollOffset() const { return m_offset; }
    int maximumScrollOffset() const;
    void setScrollOffset(int offset);
    // Whether chips hide behind the left or the right edge.
    bool hidesChipsAtStart() const { return m_offset > 0; }
    bool hidesChipsAtEnd() const { return m_offset < maximumScrollOffset(); }

    // Wrapped, the chips that do not fit go on to the next line instead of scrolling, and the
    // strip is as high as its lines at its width: every chip shows whole where the widest fits.
    void setWrapped(bool wrapped);
    bool isWrapped() const { return m_wrapped; }
    int lineCount() const;

    bool hasHeightForWidth() const override { return m_wrapped; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Chip;
    // The chips' places at a width: one line, or wrapped onto as many as it needs; the height of
    // all lines.
    int placeChips(int width);
    std::vector<std::unique_ptr<Chip>> m_chips;
    QSize m_content;
    int m_chipHeight = 0;
    bool m_wrapped = false;
    int m_figuresHeight = 0;
    int m_locationLineHeight = 0;
    int m_offset = 0;
};

// Name and SKU of a product row, each on one line cut with an ellipsis, with the configurable or
// package chip: drawn by one view.
class ProductRowHeading : public QWidget {
    Q_OBJECT
public:
    explicit ProductRowHeading(const StoreProduct& product, QWidget* parent = nullptr);
    ~ProductRowHeading() override;

    QString name() const;
    QString sku() const;
    // The type chip's text, empty for none.
    QString typeChip() const;

    // As high at every width; asked per width, so the rows' height follows their content (a row
    // button's own minimum would win over a plain minimum of its content).
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return m_size.height(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Line;
    std::vector<std::unique_ptr<Line>> m_lines;
    QSize m_size;
};

// The chosen property values as small chips, wrapped onto as many lines as the width needs.
class ProductRowPropertyChips : public QWidget {
    Q_OBJECT
public:
    explicit ProductRowPropertyChips(const QList<ProductProperty>& properties, QWidget* parent = nullptr);
    ~ProductRowPropertyChips() override;

    QStringList chipTexts() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Chip;
    QList<QRect> placed(int width) const;
    std::vector<std::unique_ptr<Chip>> m_chips;
};

// The price column of a product row: the price, and before it, when shown, the gross profit
// percentage above its amount.
class ProductRowPrice : public QWidget {
    Q_OBJECT
public:
    ProductRowPrice(const StoreProduct& product, bool showGrossProfit, QWidget* parent = nullptr);
    ~ProductRowPrice() override;

    QString price() const;
    // Empty when the gross profit is not shown.
    QString grossProfitPercentage() const;
    QString grossProfitAmount() const;
    QColor grossProfitPercentageColor() const;
    QColor grossProfitAmountColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Part;
    std::unique_ptr<Part> m_price, m_percentage, m_amount;
    QSize m_size;
};

// The quantity on customer orders, with the reserved part, on a raised chip.
class ProductRowInOrderChip : public QWidget {
    Q_OBJECT
public:
    ProductRowInOrderChip(qint64 ordered, qint64 reserved, QWidget* parent = nullptr);
    ~ProductRowInOrderChip() override;

    QString text() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Text;
    std::unique_ptr<Text> m_text;
};

// The GTINs after their icon on one line drawn by the view, cut at its width; the codes can be
// selected with the mouse and copied with Ctrl+C or the menu.
class ProductRowGtins : public QWidget {
    Q_OBJECT
public:
    explicit ProductRowGtins(const StoreProduct& product, QWidget* parent = nullptr);
    ~ProductRowGtins() override;

    // The codes joined by ", ".
    QString text() const;
    QString selectedText() const;
    void selectAll();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Text;
    TextSelectionActions selectionActions();
    // The place between two characters nearest to a point of the view.
    int indexAt(const QPointF& point) const;
    QRect textRect() const;
    void copySelection() const;
    std::unique_ptr<Text> m_text;
    int m_anchor = -1;
    int m_cursor = -1;
};

// The body of a product row: image, name, SKU, type chips and chosen property values on the
// left with the stock per warehouse and the GTINs below them; campaign, price (optionally with the
// gross profit) and subsidies on the right.
class GlobalListItemBodyProduct : public QWidget {
    Q_OBJECT
public:
    // How the stock per warehouse takes its room: one strip that scrolls sideways beside the
    // in-order chip, or wrapped onto as many lines as it needs under it, each warehouse whole.
    enum class StockLayout { scrolling, wrapped };

    GlobalListItemBodyProduct(const StoreProduct& product, const QList<ProductProperty>& visibleProperties,
                              bool showGrossProfit, QWidget* parent = nullptr);
    GlobalListItemBodyProduct(const StoreProduct& product, const QList<ProductProperty>& visibleProperties,
                              bool showGrossProfit, StockLayout stockLayout, QWidget* parent = nullptr);
    ~GlobalListItemBodyProduct() override;

    // Shows or hides the gross profit beside the price (the price column is made again).
    void setShowGrossProfit(bool shown);
    bool showsGrossProfit() const { return m_showGrossProfit; }

    ProductRowHeading* heading() const { return m_heading; }
    ProductRowPrice* priceColumn() const { return m_price; }
    // The in-order chip; null without stock figures or nothing on order.
    ProductRowInOrderChip* inOrderChip() const { return m_inOrder; }
    // The property chips; null without properties to show.
    ProductRowPropertyChips* propertyChips() const { return m_properties; }
    // The warehouse strip; null without stock figures.
    ProductStockStrip* warehouseStrip() const { return m_strip; }
    // The texts of the stock chips, in the order shown.
    QStringList stockChipTexts() const;

    // Store's default warehouse first, then the central warehouse, then by name code unit by code
    // unit.
    static QList<StoreProductWarehouseStockDetailsSchema>
    sortedWarehouseStock(QList<StoreProductWarehouseStockDetailsSchema> stock, const QString& defaultWarehouseUid,
                         const std::optional<QString>& centralWarehouseUid);
    // A figure in hundredths as a number: whole, or with a decimal point.
    static QString quantityText(qint64 hundredths);

private:
    std::unique_ptr<StoreProduct> m_product;
    bool m_showGrossProfit = false;
    ProductRowHeading* m_heading = nullptr;
    ProductRowPrice* m_price = nullptr;
    ProductRowInOrderChip* m_inOrder = nullptr;
    ProductRowPropertyChips* m_properties = nullptr;
    ProductStockStrip* m_strip = nullptr;
};

} // namespace tallyra
