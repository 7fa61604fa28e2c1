#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <tuple>

#include "core/keyboard/key_router.h"
#include "core/keyboard/shortcuts.h"
#include "core/state/async_status.h"
#include "features/sale/sale_cubit/order_line.h"
#include "pages/sale/keyboard/keyboard_sale_context.h"

class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalTableHeaderWidget;
class OrderViewFocus;
struct SaleState;

// The widths of the order table's fixed columns (times the size factor).
struct OrderTableDimensions {
    static constexpr int select = 56;
    static constexpr int deleteColumn = 56;
    static constexpr int quantity = 70;
    static int imageWidth();
};

// "1,5" for 150 hundredths, "2" for 200, grouped as amounts are: "1 000" for 100000.
QString orderLineQuantityText(qint64 hundredths);
// The widest amount the lines show in each column of amounts, as shown: the largest quantity, price,
// discount or cost, and total or profit, with the discount's "- " or a minus when one is below zero.
QStringList orderTableWidestAmounts(const QList<OrderLine>& lines);
// "- 10%", "- 12,50%", "- 50,00" or "-".
QString orderLineDiscountText(const OrderLine& line);
// The shortcut hints of the focused line, as (key label, description) in their order.
QList<QPair<QString, QString>> orderLineShortcutHints(const SaleState& state, const OrderLine& line, bool moving);

// The header row of the keyboard order table, with the tri-state select-all box.
class OrderTableHeaderWidget : public QWidget {
    Q_OBJECT
public:
    explicit OrderTableHeaderWidget(std::shared_ptr<SaleCubit> sale, QWidget* parent = nullptr);
    // The texts of the ten columns as shown.
    QStringList columnTexts() const;
    Qt::CheckState selectAllState() const;
    QWidget* selectAllBox() const;

private:
    void render(const SaleState& state, bool force);
    std::shared_ptr<SaleCubit> m_sale;
    QVBoxLayout* m_column;
    GlobalTableHeaderWidget* m_header = nullptr;
    QWidget* m_box = nullptr;
    std::optional<std::tuple<bool, std::optional<bool>, QStringList>> m_shown;
};

// What one row shows; a row is drawn again only when one of these changes.
struct OrderTableRowInputs {
    OrderLine line;
    bool details = false;
    // The widest amounts of the order's lines, which the columns of amounts are as wide as.
    QStringList widestAmounts;
    bool moving = false;
    bool isMovedLine = false;
    bool canDelete = false;
    bool canEditQuantity = false;
    bool quantityLimitedToOne = false;
    bool canEditPrice = false;
    bool selected = false;
    std::optional<OrderItem> insuredItem;
    bool operator==(const OrderTableRowInputs&) const = default;
};

// One line of the open order: ten cells, the cells take the focus, the row does not. In sight the
// row draws its cells as they were last laid out (a recording of their painting, without a widget
// of their own); the cells are live widgets only while the focus or the pointer is in the row, or
// while someone asks for them.
struct AccessiblePaintedCell;

class OrderTableRowWidget : public QWidget {
    Q_OBJECT
public:
    OrderTableRowWidget(KeyboardSaleContext context, FocusNode* descriptionNode, QWidget* parent = nullptr);
    ~OrderTableRowWidget() override;

    void setInputs(const OrderTableRowInputs& inputs);
    const OrderTableRowInputs& inputs() const { return m_inputs; }
    // In sight the row is drawn; out of sight it lets its cells and their drawing go unless the
    // focus is inside.
    void setInSight(bool inSight);
    // Whether the cells are live widgets now.
    bool hasCells() const { return m_built; }
    // Whether the row draws its cells without widgets now.
    bool isPainted() const { return !m_built && !m_picture.isEmpty(); }
    bool isInSight() const { return m_inSight; }
    // What the drawing of the cells holds, in bytes; 0 without one.
    qsizetype paintedBytes() const;
    // Makes the cells live now: to take the focus, a click or a look inside.
    void ensureCells();
    // The live cells by column, made now when the row is drawn without them; null for a blank cell.
    QWidget* cell(int column);
    // The focusable controls of the live cells, left to right.
    QList<QWidget*> focusables() const;
    bool hasFocusInside() const;
    QColor rowBackground() const;
    int buildCount() const { return m_builds; }
    // Lets the live cells go for their drawing once neither the focus nor the pointer is inside.
    void settleSoon();
    // The same whether its cells are live or drawn: the table's width decides, so a row that makes
    // its cells for a drawing never changes the width of the column it stands in.
    QSize minimumSizeHint() const override { return {0, height()}; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Makes the cells; shown at once when show is true (and the row is shown).
    void build(bool show = true);
    void dropCells();
    // Draws the cells once into the recording and lets them go.
    void record();
    void settle();
    // Puts the live cells right after the row in the Tab order.
    void chainCells();
    void forwardMouse(QMouseEvent* event);
    void onPriceSubmitted(qint64 price);
    // The cells a reader reads of the row while it draws them, in column order; none while live.
    QList<AccessiblePaintedCell> paintedCells() const;
    // Makes the cells live and moves the focus into the column's cell.
    void focusCell(int column);
    KeyboardSaleContext m_context;
    QPointer<FocusNode> m_descriptionNode;
    OrderTableRowInputs m_inputs;
    bool m_built = false;
    bool m_hasInputs = false;
    bool m_inSight = true;
    bool m_settling = false;
    bool m_forwarding = false;
    QList<QWidget*> m_cells;
    // The cells' drawing, packed.
    QByteArray m_picture;
    QSize m_pictureSize;
    // Where the drawn cells stand, by column.
    QList<QRect> m_cellRects;
    QPointer<QWidget> m_pressTarget;
    int m_builds = 0;
};

// The order's lines under the input row: a row widget only for the lines in sight (and the line
// holding the focus), each drawn again only where its line changed; a line out of sight is only
// its height in the column. The keyboard move, the row shortcuts and the hint line of the focused
// line.
class OrderTableRowsWidget : public QWidget {
    Q_OBJECT
public:
    OrderTableRowsWidget(KeyboardSaleContext context, OrderViewFocus* focus, QWidget* parent = nullptr);
    ~OrderTableRowsWidget() override;

    void setLines(const QList<OrderLine>& lines);
    const QList<OrderLine>& lines() const { return m_lines; }
    // The row of the line; null while the line is out of sight.
    OrderTableRowWidget* rowOf(const QString& uniqueId) const { return m_rows.value(uniqueId); }
    // The rows there are, in the order of their lines.
    QList<OrderTableRowWidget*> rowsInOrder() const;
    QScrollArea* scrollArea() const { return m_scroll; }
    QWidget* hintLine() const { return m_hint; }
    // The hint texts shown now.
    QStringList hintTexts() const;

    bool isKeyboardDragging() const { return m_dragging; }
    std::optional<int> keyboardDragTargetIndex() const { return m_target; }
    std::optional<int> keyboardDragStartIndex() const { return m_start; }
    // The drop indicator shown now and its colour; null when none.
    QWidget* dropIndicator() const;
    QColor dropIndicatorColor() const;

    // The move of a mouse drop from old index to new index (positions before the move).
    void onMouseDrop(int oldIndex, int newIndex);
    // Starts a keyboard move of the focused line.
    void onOrderItemMoveShortcutActivated();

    void refocusProductSearch();
    bool focusLastVisibleOrderLine();
    bool focusFirstOrderLine();

private:
    class RowKeys;
    class RowShortcuts;
    friend class RowKeys;
    friend class RowShortcuts;

    void render(const SaleState& state);
    // The column again: the rows there are, the height of the other lines, the drop line.
    void rebuildOrder();
    // The lines in the viewport and two beside it get their rows; the others let them go, unless
    // the focus is inside. True when a row came or went.
    bool updateSight();
    // What the line at index shows, from the sale's state.
    OrderTableRowInputs inputsFor(qsizetype index) const;
    // The row of the line at index, made (and placed at once) when there is none.
    OrderTableRowWidget* ensureRow(qsizetype index);
    OrderTableRowWidget* makeRow(qsizetype index);
    void dropRow(const QString& uniqueId);
    // The first and last index of the lines in sight.
    std::pair<qsizetype, qsizetype> sightBand() const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updateHint();
    void onFocusChanged();
    KeyResult onKey(const QKeyEvent& event);
    KeyResult handleKeyboardDragKeyEvent(const QKeyEvent& event);
    bool canDropAt(int index) const;
    void onKeyboardMove(int start, int target);
    void endKeyboardMove();
    void moveFocusVertically(int direction);
    std::optional<int> indexOfFocusedLine() const;
    std::optional<OrderLine> focusedLine() const;
    ShortcutBindings rowBindings();
    qint64 sortOrderAt(int position) const;

    KeyboardSaleContext m_context;
    QPointer<OrderViewFocus> m_focus;
    QScrollArea* m_scroll;
    QWidget* m_container;
    QVBoxLayout* m_column;
    QWidget* m_hint;
    QWidget* m_endMarker;
    QList<OrderLine> m_lines;
    QHash<QString, OrderTableRowWidget*> m_rows;
    // The line the drop line stands above during a move; one for all lines.
    QWidget* m_indicator;
    QHash<QString, FocusNode*> m_descriptionNodes;
    // Where the column was laid out with the drop line (none: without it).
    std::optional<qsizetype> m_indicatorAt;
    bool m_dragging = false;
    std::optional<int> m_target;
    std::optional<int> m_start;
    std::optional<QString> m_movedUid;
    std::optional<AsyncStatus> m_lastRemoveStatus;
    bool m_details = false;
    QStringList m_widestAmounts;
};

// The order's notes beside the customer: the additional notes, the visible note and the
// internal note; nothing when there are none.
class OrderNoteSectionWidget : public QWidget {
    Q_OBJECT
public:
    OrderNoteSectionWidget(KeyboardSaleContext context, QWidget* parent = nullptr);
    int noteCount() const { return m_count; }

private:
    void render(const SaleState& state);
    KeyboardSaleContext m_context;
    QVBoxLayout* m_column;
    int m_count = 0;
    std::optional<std::tuple<QString, QString, QStringList>> m_shown;
};

} // namespace tallyra
