#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "backoffice/purchase_orders/open/items/purchase_order_items_table_base.h"
#include "core/keyboard/key_router.h"

class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalLazyRowsColumn;
class PurchaseOrderOpenCubit;

// One line of a finished order: read-only; only a history cell with received receivements takes
// the focus. A row waiting for sight holds its place and makes its cells once its table asks.
class PurchaseOrderFinishedItemTableRowWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    PurchaseOrderFinishedItemTableRowWidget(std::shared_ptr<PurchaseOrderOpenCubit> cubit, PurchaseOrderItem line,
                                            std::function<void(bool up)> onArrow, QWidget* parent = nullptr,
                                            bool waitsForSight = false);
    ~PurchaseOrderFinishedItemTableRowWidget() override;
    const PurchaseOrderItem& line() const { return m_line; }
    bool hasRowFocus() const { return m_hasFocus; }
    bool hasHeightForWidth() const override { return false; }
    bool isBuilt() const { return m_cells != nullptr; }
    void ensureBuilt();
    // Gives the cells up again (out of sight, without the focus), keeping the row's place.
    void releaseCells();

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    std::shared_ptr<PurchaseOrderOpenCubit> m_cubit;
    PurchaseOrderItem m_line;
    std::function<void(bool)> m_onArrow;
    QWidget* m_cells = nullptr;
    bool m_hasFocus = false;
    QMetaObject::Connection m_focusConnection;
};

// The read-only lines of a purchase order in a finished status: codes, name, prices, cost price,
// ordered and received pieces and the receivement history.
class PurchaseOrderFinishedItemsTableWidget : public PurchaseOrderItemsTableBase {
    Q_OBJECT
public:
    PurchaseOrderFinishedItemsTableWidget(std::shared_ptr<PurchaseOrderOpenCubit> cubit, QList<PurchaseOrderItem> items,
                                          QScrollArea* scroll, FocusNode* mainAction, FocusNode* primaryAction,
                                          QWidget* parent = nullptr);
    ~PurchaseOrderFinishedItemsTableWidget() override;
    void setItems(const QList<PurchaseOrderItem>& items) override;
    QWidget* header() const { return m_header; }
    // A row per line, null for a line whose row is not made (out of sight).
    QList<PurchaseOrderFinishedItemTableRowWidget*> rows() const { return m_rows; }

private:
    void render();
    void onArrow(int index, bool up);
    PurchaseOrderFinishedItemTableRowWidget* makeRow(int index);
    bool giveBackRow(int index, QWidget* row);

    std::shared_ptr<PurchaseOrderOpenCubit> m_cubit;
    QList<PurchaseOrderItem> m_items;
    QPointer<FocusNode> m_mainAction;
    QPointer<QScrollArea> m_scroll;
    QWidget* m_header = nullptr;
    GlobalLazyRowsColumn* m_rowsBox = nullptr;
    // The row the arrows go to next, kept made however far out of sight.
    int m_pinned = -1;
    QVBoxLayout* m_column = nullptr;
    QList<PurchaseOrderFinishedItemTableRowWidget*> m_rows;
    QString m_shownKey;
    QMetaObject::Connection m_cubitConnection;
};

} // namespace tallyra
