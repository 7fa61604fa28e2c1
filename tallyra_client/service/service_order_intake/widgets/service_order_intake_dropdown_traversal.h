#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "widgets/dropdown_button.h"

namespace tallyra {

// Lets arrow keys leave a closed dropdown field instead of acting on it, and moves on to the next
// field once an item was picked. Up and Down (Left and Right only when allowed) are taken while
// the field itself has the focus (an open menu keeps its keys): they move the focus that way in
// the focus area, else Down to the next field and Up to the previous one in traversal order.
class ServiceOrderIntakeDropdownTraversalWidget : public QWidget {
    Q_OBJECT
public:
    // Builds the field, given what to call when the user picks an item.
    using Builder = std::function<GlobalDropDownButtonBase*(std::function<void()> onPicked)>;

    ServiceOrderIntakeDropdownTraversalWidget(const Builder& builder, bool allowsLeftArrow = false,
                                              bool allowsRightArrow = false, QWidget* parent = nullptr);
    ~ServiceOrderIntakeDropdownTraversalWidget() override;

    GlobalDropDownButtonBase* field() const { return m_field; }

private:
    class Keys;
    void onFocusChanged(QWidget* now);
    bool fieldHasFocus() const;

    QPointer<GlobalDropDownButtonBase> m_field;
    bool m_allowsLeft;
    bool m_allowsRight;
    // An item was just picked: the focus moves on when the menu has closed.
    bool m_picked = false;
};

} // namespace tallyra
