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
class PurchaseOrderOpenCubit;

// One line of a finished order: read-only; only a history cell with received receivements takes
// the focus.
class PurchaseOrderFinishedItemTableRowWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    PurchaseOrderFinishedItemTableRowWidget(std::shared_ptr<PurchaseOrderOpenCubit> cubit, PurchaseOrderItem line,
                                            std::function<void(bool up)> onArrow, QWidget* parent = nullptr);
    ~PurchaseOrderFinishedItemTableRowWidget() override;
    const PurchaseOrderItem& line() const { return m_line; }
    bool hasRowFocus() const { return m_hasFocus; }
    bool hasHeightForWidth() const override { return false; }

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PurchaseOrderItem m_line;
    std::function<void(bool)> m_onArrow;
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
    QList<PurchaseOrderFinishedItemTableRowWidget*> rows() const { return m_rows; }

private:
    void render();
    void onArrow(int index, bool up);

    std::shared_ptr<PurchaseOrderOpenCubit> m_cubit;
    QList<PurchaseOrderItem> m_items;
    QPointer<FocusNode> m_mainAction;
    QWidget* m_header = nullptr;
    QWidget* m_rowsBox = nullptr;
    QVBoxLayout* m_column = nullptr;
    QList<PurchaseOrderFinishedItemTableRowWidget*> m_rows;
    QString m_shownKey;
    QMetaObject::Connection m_cubitConnection;
};

} // namespace tallyra
