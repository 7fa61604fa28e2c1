#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

#include "features/purchase_orders/purchase_order_items_for_product_result.h"

namespace tallyra {

class GlobalListItem;
struct PurchaseOrderCoverage;
struct PurchaseOrderItemsForProductState;

using PurchaseOrderItemsForProductResultCallback =
    std::function<void(QWidget* context, const PurchaseOrderItemsForProductResult& result)>;

// The column titles of both tables; the quantity column is "Available" above the coverage table.
class PurchaseOrderItemsForProductTableHeaderWidget : public QWidget {
    Q_OBJECT
public:
    explicit PurchaseOrderItemsForProductTableHeaderWidget(bool isCoverage, QWidget* parent = nullptr);
};

// The number, external id and creation date of a line's purchase order.
class PurchaseOrderNumberCellWidget : public QWidget {
    Q_OBJECT
public:
    explicit PurchaseOrderNumberCellWidget(const PurchaseOrderItemWithOrderInfo& line, QWidget* parent = nullptr);
};

// One row per line of the state's current list; other stores' lines under a heading per store.
class PurchaseOrderItemsForProductTableRowsWidget : public QWidget {
    Q_OBJECT
public:
    PurchaseOrderItemsForProductTableRowsWidget(const PurchaseOrderItemsForProductState& state, bool allowAutofocus,
                                                bool confirmInterStore,
                                                PurchaseOrderItemsForProductResultCallback onResult,
                                                QWidget* parent = nullptr);
    const QList<GlobalListItem*>& rows() const { return m_rows; }
    // Shows or hides the cost entries in place.
    void setCostShown(bool shown);

private:
    QList<GlobalListItem*> m_rows;
    QList<QWidget*> m_costEntries;
};

// One row per purchase order, one sub-line per demanded product.
class PurchaseOrderCoverageTableRowsWidget : public QWidget {
    Q_OBJECT
public:
    PurchaseOrderCoverageTableRowsWidget(const QList<PurchaseOrderCoverage>& coverages, bool allowAutofocus,
                                         PurchaseOrderItemsForProductResultCallback onResult,
                                         QWidget* parent = nullptr);
    const QList<GlobalListItem*>& rows() const { return m_rows; }

private:
    QList<GlobalListItem*> m_rows;
};

// The choice of another store's line: asks first when confirm is set, then reports it.
QCoro::Task<void> onSelectInterStorePurchaseOrderItem(QWidget* context,
                                                      PurchaseOrderItemsForProductResultCallback onResult,
                                                      PurchaseOrderItemWithOrderInfo line,
                                                      std::optional<qint64> quantity, bool confirm);

} // namespace tallyra
