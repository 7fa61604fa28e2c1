#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

#include "data/models/purchasing/rma_order.h"

class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalEditableAmountTableCellWidget;
class GlobalEditableTableCellWidget;
class RMAOrderOpenCubit;
class WarehouseRepository;

// The shortcut hints of a focused line, a bar at the bottom of the window above the dialogs; it
// lets every click through and takes no focus.
class RMAOrderItemsHintBar : public QWidget {
    Q_OBJECT
public:
    explicit RMAOrderItemsHintBar(QWidget* host);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
};

class RMAOrderItemTableRowWidget;

// The lines of a return, newest first, edited in place from the keyboard: quantity, unit price,
// warehouse and note while the order is new, only the warehouse after that.
class RMAOrderItemsTableWidget : public QWidget {
    Q_OBJECT
public:
    RMAOrderItemsTableWidget(std::shared_ptr<RMAOrderOpenCubit> cubit, FocusNode* mainAction,
                             const WarehouseRepository* warehouses, QList<RMAOrderItem> items, QString storeUid,
                             QWidget* parent = nullptr);
    ~RMAOrderItemsTableWidget() override;

    // The first focusable cell of the first line; false without lines.
    bool focusFirstLine();
    QList<RMAOrderItemTableRowWidget*> rows() const { return m_rows; }
    // The line whose row has the focus.
    std::optional<QString> focusedItemUid() const { return m_focusedItemUid; }
    RMAOrderItemsHintBar* hintBar() const { return m_hintBar; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    void onRowFocus(int index, bool hasFocus);
    void moveFrom(int index, int step);
    void updateHintBar();
    void onFocusChanged(QWidget* now);
    std::shared_ptr<RMAOrderOpenCubit> m_cubit;
    QPointer<FocusNode> m_mainAction;
    QList<RMAOrderItemTableRowWidget*> m_rows;
    QWidget* m_rowsBox = nullptr;
    QScrollArea* m_scroll = nullptr;
    std::optional<QString> m_focusedItemUid;
    QPointer<RMAOrderItemsHintBar> m_hintBar;
};

class RMAOrderItemTableRowWidget : public QWidget {
    Q_OBJECT
public:
    RMAOrderItemTableRowWidget(std::shared_ptr<RMAOrderOpenCubit> cubit, RMAOrderItem item, QString storeUid,
                               const WarehouseRepository* warehouses, std::function<void(bool)> onFocus,
                               std::function<void()> onNext, QStringList widestAmounts = {}, QWidget* parent = nullptr);

    const RMAOrderItem& item() const { return m_item; }
    QWidget* firstFocusable() const;
    GlobalEditableTableCellWidget* quantityCell() const { return m_quantity; }
    GlobalEditableAmountTableCellWidget* unitPriceCell() const { return m_unitPrice; }
    QWidget* noteCell() const { return m_note; }
    QWidget* deleteCell() const { return m_delete; }
    QWidget* warehouseCell() const { return m_warehouse; }
    bool isHighlighted() const { return m_hasFocus; }
    void setRowFocus(bool hasFocus);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool canEdit() const;
    void onDeleteItem();
    void onChangeUnitPriceShortcutActivated();
    void onEditNote();
    std::shared_ptr<RMAOrderOpenCubit> m_cubit;
    RMAOrderItem m_item;
    // The widest quantity, unit price and total of the order's lines, which their columns take.
    QStringList m_widestAmounts;
    std::function<void()> m_onNext;
    GlobalEditableTableCellWidget* m_quantity = nullptr;
    GlobalEditableAmountTableCellWidget* m_unitPrice = nullptr;
    QWidget* m_note = nullptr;
    QWidget* m_delete = nullptr;
    QWidget* m_warehouse = nullptr;
    bool m_hasFocus = false;
};

} // namespace tallyra
