#include "core/ui/focus_tracker.h"

#include <QApplication>
#include <QFocusEvent>

#include "core/keyboard/focus_moves.h"
#include "core/layout/single_child.h"
#include "core/ui/application_focus.h"

namespace tallyra {

FocusTracker& FocusTracker::instance()
{
    static FocusTracker tracker;
    return tracker;
}

void FocusTracker::init()
{
    if (m_initialised || !qApp)
        return;
    m_initialised = true;
    m_lastFocus = QApplication::focusWidget();
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [this](QWidget*, QWidget* now) { m_lastFocus = now; });
}

void FocusTracker::focusPrevious()
{
    if (m_lastFocus)
        m_lastFocus->setFocus(Qt::OtherFocusReason);
}

FocusReasonWatch& FocusReasonWatch::instance()
{
    static FocusReasonWatch* watch = new FocusReasonWatch;
    return *watch;
}

FocusReasonWatch::FocusReasonWatch()
{
    if (qApp)
        qApp->installEventFilter(this);
}

bool FocusReasonWatch::eventFilter(QObject*, QEvent* event)
{
    // Focus-ins arrive before the application tells of the change.
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            m_reason = reason;
    }
    return false;
}

GlobalFocusAwareWidget::GlobalFocusAwareWidget(QWidget* child, Render render, std::function<void(bool)> onFocusChange,
                                               QWidget* parent)
    : QWidget(parent), m_child(child), m_render(std::move(render)), m_onFocusChange(std::move(onFocusChange))
{
    setFocusPolicy(Qt::NoFocus);
    setSingleChild(this, child);
    if (m_render) {
        m_render(m_child, false);
        ++m_renders;
    }
    onApplicationFocusChange(this, [this](QWidget* old, QWidget* now) { onFocusChanged(old, now); });
}

void GlobalFocusAwareWidget::onFocusChanged(QWidget*, QWidget* now)
{
    const bool focused = now && isAncestorOf(now);
    if (focused == m_hasFocus)
        return; // a move inside the subtree is no change
    m_hasFocus = focused;
    if (m_render) {
        m_render(m_child, focused);
        ++m_renders;
    }
    if (m_onFocusChange)
        m_onFocusChange(focused);
}

GlobalFocusScopeArea::GlobalFocusScopeArea(Builder builder, QWidget* parent) : QWidget(parent)
{
    setSingleChild(this, builder ? builder(this) : nullptr);
}

namespace {
QWidget* focusedInside(QWidget* context)
{
    QWidget* f = QApplication::focusWidget();
    if (f && (f == context || context->isAncestorOf(f)))
        return f;
    return nullptr;
}
} // namespace

void GlobalFocusScopeArea::nextFocus(QWidget* context)
{
    if (QWidget* f = focusedInside(context)) {
        moveFocusInOrder(f, true);
        return;
    }
    if (auto controls = focusableControls(context); !controls.isEmpty())
        controls.first()->setFocus(Qt::TabFocusReason);
}

void GlobalFocusScopeArea::downRightFocus(QWidget* context)
{
    QWidget* f = focusedInside(context);
    if (!f)
        return;
    moveFocusInDirection(f, FocusDirection::down);
    moveFocusInDirection(QApplication::focusWidget() ? QApplication::focusWidget() : f, FocusDirection::right);
}

} // namespace tallyra
