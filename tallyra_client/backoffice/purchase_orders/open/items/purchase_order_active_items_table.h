#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "backoffice/purchase_orders/open/items/purchase_order_items_table_base.h"
#include "backoffice/purchase_orders/open/items/purchase_order_keyboard_drag.h"
#include "core/keyboard/key_router.h"
#include "core/keyboard/shortcuts.h"
#include "data/models/purchasing/purchase_order_item.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalEditableTableCellWidget;
class GlobalLazyRowsColumn;
class PurchaseOrderOpenCubit;

// What the active items table gives one row.
struct PurchaseOrderActiveItemRowInputs {
    int index = 0;
    PurchaseOrderItem line;
    FocusNode* rowFocusNode = nullptr;
    bool isKeyboardDragging = false;
    bool canBeDragged = false;
    bool isPackageComponent = false;
    std::optional<QString> movedItemUid;
    std::function<void()> onMoveShortcut;
    std::function<void(bool)> onRowFocusChange;
    std::function<void()> onQuantityConfirmed;
    // Arrow up or down on the row (absent while a keyboard move runs).
    std::function<void(bool up)> onArrow;
    // The handle's mouse drag: pressed, moved and released at a point of the screen.
    std::function<void(QPoint)> onHandlePressed, onHandleMoved, onHandleReleased;
    // The cells are made only once the table asks (ensureBuilt), when the row comes near the view.
    bool waitsForSight = false;
};

// One line of the active items table: its cells, what of them can be edited, its shortcuts
// (Ctrl+L, Ctrl+P, Ctrl+E, Ctrl+X, Ctrl+M as the line allows) and the calls each edit makes.
class PurchaseOrderActiveItemTableRowWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    PurchaseOrderActiveItemTableRowWidget(std::shared_ptr<PurchaseOrderOpenCubit> cubit,
                                          PurchaseOrderActiveItemRowInputs inputs, QWidget* parent = nullptr);
    ~PurchaseOrderActiveItemTableRowWidget() override;

    // New inputs; the cells are made again only when what they show changed.
    void setInputs(PurchaseOrderActiveItemRowInputs inputs);
    const PurchaseOrderItem& line() const { return m_inputs.line; }
    bool hasRowFocus() const { return m_hasFocus; }
    QColor backgroundColor() const;
    // How often the cells were made.
    int buildCount() const { return m_builds; }
    // Whether the cells are made; a row waiting for sight holds its place and its background only.
    bool isBuilt() const { return m_look != nullptr; }
    void ensureBuilt();
    // Gives the cells up again (a row out of sight without the focus), keeping the row's place.
    void releaseCells();
    GlobalEditableTableCellWidget* supplierSkuCell() const;
    GlobalEditableTableCellWidget* unitPriceCell() const;
    GlobalEditableTableCellWidget* quantityCell() const;

    // A row keeps its height, so a change in one row does not ask every other row for its height.
    bool hasHeightForWidth() const override { return false; }

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;
    // The shortcuts bound now (none while a keyboard move runs).
    const ShortcutBindings& boundShortcuts() const { return m_bindings; }

    // The shortcut actions of the row.
    void onChangeSupplierSkuShortcutActivated();
    void onChangeUnitPriceShortcutActivated();
    void onOpenExpectedDeliveryDateDialog();
    void onDeleteItemShortcutActivated();

    // Makes the row's cells; it holds the table's columns, each with its cell.
    struct CellMaker;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Look;
    Look lookOf() const;
    bool isEditable() const;
    void build();
    void onFocusChange(QWidget* now);
    void updateItem(std::optional<qint64> quantityOrdered, std::optional<QString> supplierSku,
                    std::optional<qint64> unitPrice, std::optional<QString> note);
    void moveFocusToNext();
    QWidget* makeCell(int column);
    ShortcutBindings shortcutBindings();

    std::shared_ptr<PurchaseOrderOpenCubit> m_cubit;
    PurchaseOrderActiveItemRowInputs m_inputs;
    std::unique_ptr<Look> m_look;
    QWidget* m_cells = nullptr;
    QPointer<QWidget> m_skuCell;
    QPointer<QWidget> m_priceCell;
    QPointer<QWidget> m_quantityCell;
    QPointer<QWidget> m_handle;
    bool m_hasFocus = false;
    bool m_pointerDown = false;
    int m_builds = 0;
    ShortcutBindings m_bindings;
    QMetaObject::Connection m_focusConnection;
};

// The lines of a purchase order whose status still allows changes: a header, one row per line,
// arrow keys between rows, the hint bar of the focused line's shortcuts at the bottom of the
// window, and moving lines by mouse and keyboard while the sorting is manual.
class PurchaseOrderActiveItemsTableWidget : public PurchaseOrderItemsTableBase, public PurchaseOrderKeyboardDragMixin {
    Q_OBJECT
public:
    PurchaseOrderActiveItemsTableWidget(std::shared_ptr<PurchaseOrderOpenCubit> cubit, QList<PurchaseOrderItem> items,
                                        QScrollArea* scroll, FocusNode* mainAction, QWidget* parent = nullptr);
    ~PurchaseOrderActiveItemsTableWidget() override;

    void setItems(const QList<PurchaseOrderItem>& items) override;
    const QList<PurchaseOrderItem>& items() const { return m_items; }
    std::optional<PurchaseOrderItem> focusedItem() const { return m_focusedItem; }
    PurchaseOrderActiveItemTableRowWidget* rowFor(const QString& uid) const;
    FocusNode* rowFocusNode(const QString& uid) const { return m_rowFocusNodes.value(uid); }
    QWidget* header() const { return m_header; }
    // The hint bar while shown, else null.
    QWidget* hintBar() const { return m_hintBar; }
    // The insertion mark while a move (keyboard or mouse) shows one, else null.
    QWidget* insertionMark() const;
    // The picture of the row being dragged with the mouse, else null.
    QWidget* dragPicture() const;
    // The new sort order of a line moved to position (0 before the first line, n after the last).
    static qint64 newSortOrderFor(const QList<PurchaseOrderItem>& lines, int position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyboardDragRebuild() override;
    bool keyboardDragIsShown() const override;
    QWidget* keyboardDragView() override { return this; }
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    void renderHeader();
    void renderRows();
    // Hands the rows (null for a line without one) to the column, which makes those coming into
    // sight and gives back those far out of it.
    void placeRowsInColumn();
    PurchaseOrderActiveItemTableRowWidget* makeRow(int index);
    bool giveBackRow(int index, QWidget* row);
    // Whether the row at index stays made wherever the view is: the ends, around the focus and
    // where a keyboard move carries the line.
    bool keepsRowMade(int index) const;
    // Makes the line's row at once, however far out of sight (the focus goes to it next).
    void ensureRowMade(const QString& uid);
    int indexOfUid(const QString& uid) const;
    void placeMark(std::optional<int> position, bool refused);
    void removeStaleRowCaches();
    PurchaseOrderActiveItemRowInputs inputsFor(int index, const PurchaseOrderItem& line);
    void onFocusChanged(QWidget* now);
    void onCubitChanged();
    void focusAdjacentRow(bool up);
    void focusRowByUid(const QString& uid);
    void onOrderItemMoveShortcutActivated();
    KeyResult handleKeyEvent(const QKeyEvent& event);
    bool isDropAllowed(int position) const;
    void onKeyboardDragComplete();
    void onKeyboardDragCancelled();
    void cancelKeyboardDragIfDisabled();
    void handleReorder(int oldIndex, int newIndex);
    void onDragStateChanged() { refreshShortcutsHintOverlay(); }
    void insertShortcutsOverlay();
    void refreshShortcutsHintOverlay();
    void removeShortcutsHintOverlay();
    QList<QWidget*> shortcutsHintWidgets() const;
    void mouseDragPressed(const QString& uid, QPoint at);
    void mouseDragMoved(QPoint at);
    void mouseDragReleased(QPoint at);
    int dropPositionAt(QPoint global) const;
    static QString uidOf(const PurchaseOrderItem& line) { return line.purchaseOrderItemUid; }

    std::shared_ptr<PurchaseOrderOpenCubit> m_cubit;
    QList<PurchaseOrderItem> m_items;
    QPointer<QScrollArea> m_scroll;
    QPointer<FocusNode> m_mainAction;
    std::optional<PurchaseOrderItem> m_focusedItem;
    QHash<QString, QPointer<QWidget>> m_rowKeys;
    QHash<QString, FocusNode*> m_rowFocusNodes;
    QHash<QString, PurchaseOrderActiveItemTableRowWidget*> m_rows;
    QPointer<QWidget> m_hintBar;
    bool m_isFocusingAdjacentRow = false;
    bool m_focusInside = false;
    QWidget* m_header = nullptr;
    QString m_headerKey;
    QVBoxLayout* m_headerSlot = nullptr;
    QWidget* m_listArea = nullptr;
    QWidget* m_dragHolder = nullptr;
    GlobalLazyRowsColumn* m_lazyRows = nullptr;
    QWidget* m_mark = nullptr;
    std::optional<int> m_markAt;
    bool m_markRefused = false;
    QString m_pinnedUid;
    bool m_wasDragAndDropEnabled = true;
    // The mouse drag.
    std::optional<QString> m_pressedUid;
    QPoint m_pressedAt;
    std::optional<int> m_mouseDragFrom;
    std::optional<int> m_mouseDropAt;
    QPointer<QLabel> m_dragPicture;
    QPoint m_dragOffset;
    bool m_closing = false;
    QMetaObject::Connection m_focusConnection;
    QMetaObject::Connection m_cubitConnection;
};

} // namespace tallyra
