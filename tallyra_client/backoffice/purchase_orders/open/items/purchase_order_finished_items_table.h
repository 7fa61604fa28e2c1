#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "backoffice/purchase_orders/open/items/purchase_order_items_table_base.h"
#include "core/keyboard/key_router.h"

class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalLazyRowsColumn;
class PurchaseOrderOpenCubit;
struct PurchaseOrderFinishedLook;

// One line of a finished order: read-only; only a history cell with received receivements takes
// the focus. A row waiting for sight holds its place and makes its cells once its table asks.
class PurchaseOrderFinishedItemTableRowWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    // The look is the table's columns and widths, shared by its rows.
    PurchaseOrderFinishedItemTableRowWidget(std::shared_ptr<PurchaseOrderOpenCubit> cubit, PurchaseOrderItem line,
                                            std::shared_ptr<const PurchaseOrderFinishedLook> look,
                                            std::function<void(bool up)> onArrow, QWidget* parent = nullptr,
                                            bool waitsForSight = false);
    ~PurchaseOrderFinishedItemTableRowWidget() override;
    const PurchaseOrderItem& line() const { return m_line; }
    // The cost price it shows (the line's receivement item form's unit cost, none without one).
    std::optional<qint64> unitCost() const { return m_unitCost; }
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
    std::optional<qint64> m_unitCost;
    std::shared_ptr<const PurchaseOrderFinishedLook> m_look;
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
    // A new sorting or answer moves the rows of unchanged lines in place; a row is made again
    // only when its line, its cost price or the table's look changed.
    void render();
    void onArrow(const QString& uid, bool up);
    PurchaseOrderFinishedItemTableRowWidget* makeRow(int index);
    bool giveBackRow(int index, QWidget* row);

    std::shared_ptr<PurchaseOrderOpenCubit> m_cubit;
    QList<PurchaseOrderItem> m_items;
    QPointer<FocusNode> m_mainAction;
    QPointer<QScrollArea> m_scroll;
    QWidget* m_header = nullptr;
    GlobalLazyRowsColumn* m_rowsBox = nullptr;
    // The line whose row the arrows go to next, kept made however far out of sight.
    QString m_pinnedUid;
    QVBoxLayout* m_column = nullptr;
    // In the lines' order, null for a row not made.
    QList<PurchaseOrderFinishedItemTableRowWidget*> m_rows;
    QHash<QString, PurchaseOrderFinishedItemTableRowWidget*> m_rowsByUid;
    std::shared_ptr<const PurchaseOrderFinishedLook> m_look;
    QMetaObject::Connection m_cubitConnection;
};

} // namespace tallyra
