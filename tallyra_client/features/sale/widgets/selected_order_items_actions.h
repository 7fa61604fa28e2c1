#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QHBoxLayout;
class QLabel;

namespace tallyra {

class FocusNode;
class GlobalButton;
class GlobalCheckboxWidget;
class SaleCubit;
enum class SelectedOrderItemActionENUM;

struct SelectedOrderItemsActionsOptions {
    bool whiteBackground = false;
    // Bound to the first enabled action.
    FocusNode* focusNode = nullptr;
    // The select-all check box in place of the count.
    bool showCheckbox = false;
    // The check box (or count) on a row of its own above the buttons, for a narrow column.
    bool stacked = false;
};

// The actions for the selected lines of the open order, in one row: the count (or the select-all
// check box), then change delivery, pay these lines and remove. Rebuilt as the selection changes.
class SelectedOrderItemsActions : public QWidget {
    Q_OBJECT
public:
    SelectedOrderItemsActions(std::shared_ptr<SaleCubit> sale, SelectedOrderItemsActionsOptions options,
                              QWidget* parent = nullptr);
    ~SelectedOrderItemsActions() override;

    // The button of an action, in the order shown.
    GlobalButton* button(SelectedOrderItemActionENUM action) const;
    GlobalCheckboxWidget* checkbox() const { return m_checkbox; }
    QLabel* countLabel() const { return m_count; }
    // Arrow Up anywhere in the bar.
    std::function<void()> onArrowUp;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();
    void pressed(SelectedOrderItemActionENUM action);

    std::shared_ptr<SaleCubit> m_sale;
    SelectedOrderItemsActionsOptions m_options;
    QPointer<FocusNode> m_focusNode;
    QHBoxLayout* m_row = nullptr;
    // The row of the check box or count; m_row unless stacked.
    QHBoxLayout* m_head = nullptr;
    GlobalCheckboxWidget* m_checkbox = nullptr;
    QLabel* m_count = nullptr;
    QList<QPair<SelectedOrderItemActionENUM, GlobalButton*>> m_buttons;
    QString m_shown;
};

} // namespace tallyra
