/*
 * Keeps keyboard focus out of a page's subtree and can hand it back later. excludeFocus and
 * includeFocus look up the nearest ExcludeFocusWidget and change its cubit; render then reacts to
 * the new state by remembering and clearing focus, or by starting a delayed refocus. Listeners
 * follow the same cubit, which they look up again when they are shown or get a new parent.
 */
#include "features/exclude_focus/exclude_focus.h"

#include <QApplication>
#include <utility>

#include "core/diagnostics/named_log.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/layout/single_child.h"

namespace tallyra {

void ExcludeFocusCubit::onExcludeFocus()
{
    namedLog(lcKeyboard(), QStringLiteral("ExcludeFocusCubit"), QStringLiteral("onExcludeFocus -> true"));
    emit(state().copyWith(true));
}

void ExcludeFocusCubit::onIncludeFocus()
{
    namedLog(lcKeyboard(), QStringLiteral("ExcludeFocusCubit"), QStringLiteral("onExcludeFocus -> false"));
    // skipRefocus goes back to true and the callback is dropped, so the next exclusion does not
    // refocus until requestRefocus asks for it.
    emit(state().copyWith(false, true, Wrapped<RefocusCallback>{}));
}

void ExcludeFocusCubit::requestRefocus(RefocusCallback callback)
{
    if (!state().excluding)
        return;
    Wrapped<RefocusCallback> onRefocus;
    // Callbacks compare by pointer. In a first exclusion skipRefocus is false and no callback is
    // set, so a request without one would equal the current state; the extra emit with skipRefocus
    // true makes the next one a change.
    if (callback)
        onRefocus.value = std::move(callback);
    // A fresh request even when one with the same callback came before.
    if (state().onRefocus == onRefocus && !state().skipRefocus)
        emit(state().copyWith(true, true));
    emit(state().copyWith(true, false, onRefocus));
}

ExcludeFocusWidget::ExcludeFocusWidget(QWidget* child, QWidget* parent)
    : QWidget(parent), m_cubit(ExcludeFocusCubit::create())
{
    setSingleChild(this, child);
    connect(m_cubit.get(), &CubitBase::changed, this, &ExcludeFocusWidget::render);
}

ExcludeFocusWidget::~ExcludeFocusWidget() { m_cubit->close(); }

void ExcludeFocusWidget::render()
{
    const ExcludeFocusState state = m_cubit->state();
    const ExcludeFocusState previous = std::exchange(m_previous, state);
    if (!state.excluding) {
        m_remembered = nullptr;
        // A refocus still waiting for its 50 ms is dropped once the exclusion ends.
        m_refocus.cancel();
        return;
    }
    QWidget* focused = QApplication::focusWidget();
    // Has to come before clearFocus, or the control would already be lost. Later renders keep the
    // first one remembered.
    if (!m_remembered)
        m_remembered = focused;
    if (focused && isAncestorOf(focused))
        focused->clearFocus();
    // The step into exclusion only takes focus away; giving it back needs a later state.
    if (!previous.excluding || state.skipRefocus)
        return;
    // Refocus: a moment later, while still shown, the state's callback or the remembered control.
    const RefocusCallback callback = state.onRefocus.value.value_or(nullptr);
    m_refocus = appClock().singleShot(50, [this, callback] {
        if (!isVisible())
            return;
        if (callback && *callback)
            (*callback)();
        else if (m_remembered)
            FocusNodeX::requestFocus(m_remembered);
    });
}

ExcludeFocusCubit* ExcludeFocusWidget::cubitOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* scope = qobject_cast<const ExcludeFocusWidget*>(w))
            return scope->cubit().get();
    return nullptr;
}

void excludeFocus(const QWidget* context)
{
    if (auto* cubit = ExcludeFocusWidget::cubitOf(context))
        cubit->onExcludeFocus();
}

void includeFocus(const QWidget* context)
{
    if (auto* cubit = ExcludeFocusWidget::cubitOf(context))
        cubit->onIncludeFocus();
}

ExcludeFocusListener::ExcludeFocusListener(std::function<void(const ExcludeFocusState&)> onStateChanged, QWidget* child,
                                           QWidget* parent)
    : QWidget(parent), m_onStateChanged(std::move(onStateChanged))
{
    setSingleChild(this, new GlobalCallbackShortcuts({}, child));
    connectToCubit();
}

// Qt sends ParentChange just to the widget that is moved, so a move of an ancestor is noticed at
// the next Show.
bool ExcludeFocusListener::event(QEvent* event)
{
    // A listener built before its page was placed finds the controller once it is shown.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        connectToCubit();
    return QWidget::event(event);
}

void ExcludeFocusListener::connectToCubit()
{
    ExcludeFocusCubit* cubit = ExcludeFocusWidget::cubitOf(parentWidget());
    // Repeated events would otherwise connect twice and report each state twice.
    if (cubit == m_cubit)
        return;
    if (m_cubit)
        disconnect(m_cubit, nullptr, this, nullptr);
    m_cubit = cubit;
    if (m_cubit)
        connect(m_cubit, &CubitBase::changed, this, [this] {
            if (m_cubit && m_onStateChanged)
                m_onStateChanged(m_cubit->state());
        });
}

} // namespace tallyra
