#pragma once

#include <QHash>
#include <QList>
#include <QWidget>

#include "core/enums/order_enums.h"
#include "data/models/order/order_external_id.h"

namespace tallyra {

struct Order;

// One identifier of the order in another system, with the "Internal" chip when it is internal.
class GlobalExternalIdValueWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalExternalIdValueWidget(const OrderExternalId& externalId, QWidget* parent = nullptr);
    QWidget* internalChip() const { return m_internal; }

private:
    QWidget* m_internal = nullptr;
};

// The order's identifiers with a value, one label and value row each, 8 apart; null when none
// has a value.
QWidget* orderExternalIdRows(const QList<OrderExternalId>& externalIds);

// The facts of an order, the rows its caller lists in that order; hidden rows are left out.
class GlobalOrderInfoSectionWidget : public QWidget {
    Q_OBJECT
public:
    GlobalOrderInfoSectionWidget(const Order& order, QList<GlobalOrderInfoRow> rows, QWidget* parent = nullptr);

    // The view of a row, null when it is hidden.
    static QWidget* buildRow(const Order& order, GlobalOrderInfoRow row);
    // The shown row, null when it is hidden or not asked for.
    QWidget* rowView(GlobalOrderInfoRow row) const { return m_rows.value(int(row)); }
    QList<QWidget*> shownRows() const { return m_order; }

private:
    QHash<int, QWidget*> m_rows;
    QList<QWidget*> m_order;
};

} // namespace tallyra
