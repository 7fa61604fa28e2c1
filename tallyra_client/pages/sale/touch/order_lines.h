#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/sale/sale_cubit/order_line.h"
#include "pages/sale/keyboard/keyboard_sale_context.h"

class QVBoxLayout;

namespace tallyra {

class GlobalListItem;
class SaleCubit;
struct SaleState;

// What a touch order line reaches: the sale and its line actions.
struct TouchOrderLineContext {
    std::shared_ptr<SaleCubit> sale;
    KeyboardSaleActions actions;
    std::function<QCoro::Task<void>(QWidget* context, OrderLine line)> changeQuantity;
};

// Whether a dragged line may be dropped at index of the displayed lines (index counts the list
// with the dragged line still in it): anywhere but onto, or into the attached lines of, a line
// from a linked order.
bool canDropOrderLineAt(const QList<OrderLine>& lines, int index);

enum class SaleOrderLineDialogButtonENUM {
    showProduct,
    quantity,
    price,
    discount,
    itemFlow,
    activationCode,
    addons,
    note,
    remove
};

struct SaleOrderLineDialogEntry {
    SaleOrderLineDialogButtonENUM button;
    QString label;
    bool enabled = true;
    bool destructive = false;
};

// The pop-up of one line: its actions, each enabled as far as the line allows. Every button
// closes the pop-up first and then acts in the row's context.
class SaleOrderLineDialog {
public:
    static QList<SaleOrderLineDialogEntry> entriesFor(const SaleState& state, const OrderLine& line,
                                                      const TouchOrderLineContext& context);
    // Opens beside context towards the left; returns at once.
    static void open(QWidget* context, const TouchOrderLineContext& lineContext, OrderLine line);
    // The column of buttons; close runs before each action.
    static QWidget* buildContent(QWidget* context, const TouchOrderLineContext& lineContext, const OrderLine& line,
                                 std::function<void()> close);
};

// One line of the touch order panel: the check box, the drag handle, the line's body, its package
// components under it, and a tap that opens the line dialog.
class SaleOrderLineWidget : public QWidget {
    Q_OBJECT
public:
    SaleOrderLineWidget(TouchOrderLineContext context, OrderLine line, bool reorderable, int index,
                        QWidget* parent = nullptr);

    const OrderLine& line() const { return m_line; }
    int index() const { return m_index; }
    GlobalListItem* row() const { return m_row; }
    // Null when the line cannot be dragged.
    QWidget* dragHandle() const { return m_handle; }
    QWidget* insuranceMark() const { return m_mark; }
    ~SaleOrderLineWidget() override;
    // The rows of the package components, in order.
    QList<GlobalListItem*> componentRows() const { return m_components; }

Q_SIGNALS:
    // A drag from the handle ended at this position of the list's coordinates.
    void dragReleased(int index, QPoint globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    friend class SaleOrderLinesWidget;
    void placeMark();

    TouchOrderLineContext m_context;
    OrderLine m_line;
    int m_index;
    GlobalListItem* m_row = nullptr;
    QWidget* m_handle = nullptr;
    // Laid over the gap to the insured line above: a child of the list once the row is in it.
    QPointer<QWidget> m_mark;
    QList<GlobalListItem*> m_components;
    bool m_dragging = false;
};

// The lines of the open order, rebuilt from every sale state that changes them; drops follow
// canDropOrderLineAt and store the new sort order.
class SaleOrderLinesWidget : public QWidget {
    Q_OBJECT
public:
    explicit SaleOrderLinesWidget(TouchOrderLineContext context, QWidget* parent = nullptr);

    QList<SaleOrderLineWidget*> rows() const { return m_rows; }
    // The list position a drop at this global point means.
    int dropIndexAt(QPoint globalPos) const;
    // Moves the line at oldIndex to newIndex when allowed; false when refused or no move.
    bool drop(int oldIndex, int newIndex);

private:
    void render();

    TouchOrderLineContext m_context;
    QVBoxLayout* m_layout = nullptr;
    QList<SaleOrderLineWidget*> m_rows;
    QList<OrderLine> m_lines;
    std::optional<QString> m_shownKey;
};

} // namespace tallyra
