/*
 * Wraps a dropdown field so that plain arrow keys leave it while its menu is shut, and a pick
 * passes the focus onward. Keys reads the field and the allowed directions from its owner and
 * turns a key into a focus move. A pick sets a flag, and the next focus change back to the field,
 * or the pick itself if the focus is already there, spends it and queues one move.
 */
#include "service/service_order_intake/widgets/service_order_intake_dropdown_traversal.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

#include "core/keyboard/focus_moves.h"
#include "core/keyboard/key_router.h"
#include "service/service_order_intake/service_order_intake_traversal_policy.h"
#include "widgets/dropdown_button.h"

namespace tallyra {

namespace {

// By the intake's traversal policy where one rules the field, else by the standard move.
bool dropdownTraversalMove(QWidget* face, FocusDirection direction)
{
    if (auto* policy = ServiceOrderIntakeTraversalPolicy::of(face))
        return policy->inDirection(face, direction);
    return moveFocusInDirection(face, direction);
}

// The order move comes first; the policy then acts on whichever widget got the focus, so that step
// is skipped when the move failed or no policy rules the field.
void dropdownTraversalMoveInOrder(QWidget* face, bool forward)
{
    if (!moveFocusInOrder(face, forward) || !ServiceOrderIntakeTraversalPolicy::of(face))
        return;
    if (QWidget* now = QApplication::focusWidget())
        ServiceOrderIntakeTraversalPolicy::requestFocusShowingScrollEnds(
            now,
            forward ? ServiceOrderIntakeTraversalPolicy::ScrollAlignment::keepVisibleAtEnd
                    : ServiceOrderIntakeTraversalPolicy::ScrollAlignment::keepVisibleAtStart,
            forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

} // namespace

class ServiceOrderIntakeDropdownTraversalWidget::Keys : public KeyChainAttachment {
public:
    explicit Keys(ServiceOrderIntakeDropdownTraversalWidget* owner) : KeyChainAttachment(owner), m_owner(owner) {}
    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        const bool down = event.type() == QEvent::KeyPress || event.type() == QEvent::ShortcutOverride;
        // Arrows from the numeric pad carry KeypadModifier and still count, but Shift+Down is
        // ignored, as is a key release.
        if (!down || (event.modifiers() & ~Qt::KeypadModifier) || !m_owner->fieldHasFocus())
            return KeyResult::ignored;
        QWidget* face = m_owner->m_field->focusTarget();
        switch (event.key()) {
        case Qt::Key_Down:
            // Down counts as handled even if neither move finds a target.
            if (!dropdownTraversalMove(face, FocusDirection::down))
                dropdownTraversalMoveInOrder(face, true);
            return KeyResult::handled;
        case Qt::Key_Up:
            if (!dropdownTraversalMove(face, FocusDirection::up))
                dropdownTraversalMoveInOrder(face, false);
            return KeyResult::handled;
        case Qt::Key_Left:
            if (!m_owner->m_allowsLeft)
                return KeyResult::ignored;
            // The result is dropped: an allowed Left is used up even with nothing to that side,
            // and has no fallback in order.
            dropdownTraversalMove(face, FocusDirection::left);
            return KeyResult::handled;
        case Qt::Key_Right:
            if (!m_owner->m_allowsRight)
                return KeyResult::ignored;
            dropdownTraversalMove(face, FocusDirection::right);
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
    // The field may call back after this widget is gone, so the callback holds a guarded pointer.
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
    // ~QWidget can still change the focus, and by then the members onFocusChanged() reads are
    // destroyed, so the connection must end here.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

bool ServiceOrderIntakeDropdownTraversalWidget::fieldHasFocus() const
{
    return m_field && !m_field->isMenuOpen() && QApplication::focusWidget() == m_field->focusTarget();
}

void ServiceOrderIntakeDropdownTraversalWidget::onFocusChanged(QWidget* now)
{
    // Focus that reaches the field without a pick, by a click for instance, stays there.
    if (!m_picked || !m_field || now != m_field->focusTarget())
        return;
    // The menu closed after a pick: on to the next field once the frame is drawn.
    m_picked = false;
    // Tested again, as the focus can move or the menu reopen before the timer fires; with this as
    // context, destruction cancels it.
    QTimer::singleShot(0, this, [this] {
        if (fieldHasFocus())
            dropdownTraversalMoveInOrder(m_field->focusTarget(), true);
    });
}

} // namespace tallyra
