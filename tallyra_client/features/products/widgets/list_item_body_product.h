#pragma once

#include <QList>
#include <QPoint>
#include <functional>
#include <memory>
#include <vector>
#include <QString>
#include <QWidget>
#include <optional>

#include "widgets/rich_text.h"

class QScrollArea;

namespace tallyra {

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
// its location line. Narrower than its chips, it scrolls sideways by itself (wheel, or a mouse or
// finger drag) and shades the edge that hides chips.
class ProductStockStrip : public QWidget {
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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Chip;
    std::vector<std::unique_ptr<Chip>> m_chips;
    QSize m_content;
    int m_offset = 0;
};

// The body of a product row: image, name, SKU, type chips and chosen property values on the
// left with the stock per warehouse and the GTINs below them; campaign, price (optionally with the
// gross profit) and subsidies on the right.
class GlobalListItemBodyProduct : public QWidget {
    Q_OBJECT
public:
    GlobalListItemBodyProduct(const StoreProduct& product, const QList<ProductProperty>& visibleProperties,
                              bool showGrossProfit, QWidget* parent = nullptr);
    ~GlobalListItemBodyProduct() override;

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
    ProductStockStrip* m_strip = nullptr;
};

} // namespace tallyra
