#include "service/service_order_intake/widgets/service_order_intake_dropdown_traversal.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/ui/focus_moves.h"
#include "widgets/dropdown_button.h"

namespace tallyra {

class ServiceOrderIntakeDropdownTraversalWidget::Keys : public KeyChainAttachment {
public:
    explicit Keys(ServiceOrderIntakeDropdownTraversalWidget* owner) : KeyChainAttachment(owner), m_owner(owner) {}
    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        const bool down = event.type() == QEvent::KeyPress || event.type() == QEvent::ShortcutOverride;
        if (!down || (event.modifiers() & ~Qt::KeypadModifier) || !m_owner->fieldHasFocus())
            return KeyResult::ignored;
        QWidget* face = m_owner->m_field->focusTarget();
        switch (event.key()) {
        case Qt::Key_Down:
            if (!moveFocusInDirection(face, FocusDirection::down))
                moveFocusInOrder(face, true);
            return KeyResult::handled;
        case Qt::Key_Up:
            if (!moveFocusInDirection(face, FocusDirection::up))
                moveFocusInOrder(face, false);
            return KeyResult::handled;
        case Qt::Key_Left:
            if (!m_owner->m_allowsLeft)
                return KeyResult::ignored;
            moveFocusInDirection(face, FocusDirection::left);
            return KeyResult::handled;
        case Qt::Key_Right:
            if (!m_owner->m_allowsRight)
                return KeyResult::ignored;
            moveFocusInDirection(face, FocusDirection::right);
            return KeyResult::handled;
        default:
            return KeyResult::ignored;
        }
    }

private:
    ServiceOrderIntakeDropdownTraversalWidget* m_owner;
};

ServiceOrderIntakeDropdownTraversalWidget::ServiceOrderIntakeDropdownTraversalWidget(const Builder& builder,
                                                                                     bool allowsLeftArrow,
                                                                                     bool allowsRightArrow,
                                                                                     QWidget* parent)
    : QWidget(parent), m_allowsLeft(allowsLeftArrow), m_allowsRight(allowsRightArrow)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QPointer<ServiceOrderIntakeDropdownTraversalWidget> self(this);
    m_field = builder([self] {
        if (!self)
            return;
        self->m_picked = true;
        // The menu may have given the focus back before it told of the pick.
        if (self->fieldHasFocus())
            self->onFocusChanged(QApplication::focusWidget());
    });
    if (m_field)
        column->addWidget(m_field);
    new Keys(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

ServiceOrderIntakeDropdownTraversalWidget::~ServiceOrderIntakeDropdownTraversalWidget()
{
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

bool ServiceOrderIntakeDropdownTraversalWidget::fieldHasFocus() const
{
    return m_field && !m_field->isMenuOpen() && QApplication::focusWidget() == m_field->focusTarget();
}

void ServiceOrderIntakeDropdownTraversalWidget::onFocusChanged(QWidget* now)
{
    if (!m_picked || !m_field || now != m_field->focusTarget())
        return;
    // The menu closed after a pick: on to the next field once the frame is drawn.
    m_picked = false;
    QTimer::singleShot(0, this, [this] {
        if (fieldHasFocus())
            moveFocusInOrder(m_field->focusTarget(), true);
    });
}

} // namespace tallyra
