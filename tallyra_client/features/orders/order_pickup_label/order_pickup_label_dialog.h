#pragma once

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/ui/focus_node.h"
#include "features/items_action/items_action_dialog.h"
#include "features/orders/order_pickup_label/order_pickup_label_cubit.h"

class QHBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalButton;

// The pickup label dialog's focus: the lines, and the two print buttons the dialog gives it once.
class OrderPickupLabelFocusManager : public GlobalItemsActionDialogFocusManager<OrderPickupLabelCubit> {
    Q_OBJECT
public:
    using GlobalItemsActionDialogFocusManager::GlobalItemsActionDialogFocusManager;
    FocusNode* submitFocusNode() const { return m_submit; }
    FocusNode* secondaryActionFocusNode() const { return m_secondary; }
    // Each can be set only once.
    void setSubmitFocusNode(FocusNode* node);
    void setSecondaryActionFocusNode(FocusNode* node);

private:
    QPointer<FocusNode> m_submit;
    QPointer<FocusNode> m_secondary;
};

// The whole-order button and, while lines are marked, the button for the marked lines.
class OrderPickupLabelButtonsWidget : public QWidget {
    Q_OBJECT
public:
    OrderPickupLabelButtonsWidget(std::shared_ptr<OrderPickupLabelCubit> cubit, OrderPickupLabelFocusManager* focus,
                                  QWidget* parent = nullptr);
    GlobalButton* wholeOrderButton() const { return m_wholeOrder; }
    GlobalButton* markedLinesButton() const { return m_marked; }

private:
    void render();
    std::shared_ptr<OrderPickupLabelCubit> m_cubit;
    QPointer<OrderPickupLabelFocusManager> m_focus;
    FocusNode* m_submitNode = nullptr;
    FocusNode* m_secondaryNode = nullptr;
    QHBoxLayout* m_row = nullptr;
    GlobalButton* m_wholeOrder = nullptr;
    QPointer<GlobalButton> m_marked;
    std::optional<qsizetype> m_shownCount;
    std::optional<bool> m_allSelected;
};

// Prints pickup labels of one order on the printer chosen before: for the whole order or the
// marked lines.
class OrderPickupLabelDialog {
public:
    static QCoro::Task<void> open(QWidget* context, Order order, std::optional<QString> printerUid,
                                  OrderRepository orders);
    // "Print 3 pickup labels".
    static QString markedLinesLabel(qsizetype count);
};

} // namespace tallyra
