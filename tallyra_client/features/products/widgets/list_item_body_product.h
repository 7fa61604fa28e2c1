#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

class QScrollArea;

namespace tallyra {

struct ProductProperty;
struct StoreProduct;
struct StoreProductWarehouseStockDetailsSchema;
class GlobalSingleChildScrollViewWidget;

// Lets a mouse or a finger drag the scroll area's content sideways and up and down; trackpads,
// styluses and wheels keep their usual behaviour.
class MouseDraggableScrollBehavior : public QObject {
    Q_OBJECT
public:
    // Installs itself on the area's viewport; the area owns it.
    static MouseDraggableScrollBehavior* install(QScrollArea* area);
    // Moves the pointer must make before a press becomes a drag.
    static constexpr int kDragThreshold = 4;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MouseDraggableScrollBehavior(QScrollArea* area);
    void dragTo(const QPointF& position);
    QScrollArea* m_area;
    std::optional<QPointF> m_pressAt;
    QPoint m_startValues;
    bool m_dragging = false;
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

    // The warehouse strip's scroll view; null without stock figures.
    GlobalSingleChildScrollViewWidget* warehouseStrip() const { return m_strip; }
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
    GlobalSingleChildScrollViewWidget* m_strip = nullptr;
};

} // namespace tallyra
