#pragma once

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "data/models/stock/warehouse_stock_details.h"

class QLabel;

namespace tallyra {

struct GlobalWarehouseSelectionListOptions {
    // The order's store first, then the other stores under their heading.
    QList<WarehouseStockDetails> warehouses{};
    QList<WarehouseStockDetails> otherStoreWarehouses{};
    std::optional<QString> selectedWarehouseUid{};
    bool showInStock = false;
    bool showReserved = false;
    std::function<void(const WarehouseStockDetails&)> onSelected{};
};

// One focusable radio row of the warehouse list.
class WarehouseSelectionRow : public QAbstractButton {
    Q_OBJECT
public:
    WarehouseSelectionRow(const WarehouseStockDetails& row, bool selected, bool showInStock, bool showReserved);
    const WarehouseStockDetails& details() const { return m_row; }
    bool isSelectedRow() const { return m_selected; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* storeLabel() const { return m_store; }
    // The quantity cells shown, stock first.
    QList<QLabel*> quantityCells() const { return m_cells; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    WarehouseStockDetails m_row;
    bool m_selected;
    QLabel* m_name = nullptr;
    QLabel* m_store = nullptr;
    QList<QLabel*> m_cells;
};

// A short list of warehouses for a product with their stock and reserved quantities: the
// order's store first, other stores under "Warehouses other locations". The caller holds the
// selection and is told when the user picks another row.
class GlobalWarehouseSelectionListWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalWarehouseSelectionListWidget(GlobalWarehouseSelectionListOptions options, QWidget* parent = nullptr);

    QWidget* headingRow() const { return m_heading; }
    QWidget* otherLocationsRow() const { return m_otherLocations; }
    QList<WarehouseSelectionRow*> rows() const { return m_rows; }
    // Every row top to bottom: heading, warehouse rows and the other-locations row.
    QList<QWidget*> allRows() const { return m_allRows; }

    // The text of a quantity cell: whole pieces without decimals, others with a decimal comma.
    static QString quantityText(qint64 quantity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GlobalWarehouseSelectionListOptions m_options;
    QWidget* m_heading = nullptr;
    QWidget* m_otherLocations = nullptr;
    QList<WarehouseSelectionRow*> m_rows;
    QList<QWidget*> m_allRows;
};

} // namespace tallyra
