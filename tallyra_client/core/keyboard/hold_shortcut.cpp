/*
 * Works out again on each key event it observes whether the combination is down, from
 * KeyboardState rather than the event itself, and tells the owner only of changes.
 */
#include "core/keyboard/hold_shortcut.h"

#include "core/keyboard/key_router.h"
#include "core/keyboard/keyboard_state.h"
#include "core/keyboard/scan_detector.h"
#include "core/layout/single_child.h"

namespace tallyra {

GlobalHoldShortcut::GlobalHoldShortcut(ShortcutConfig shortcut, std::function<void(bool)> onHoldChanged, QWidget* child,
                                       QWidget* parent)
    : QWidget(parent), m_shortcut(shortcut), m_onHoldChanged(std::move(onHoldChanged))
{
    setSingleChild(this, child);
    KeyRouter::instance().addObserver(this, [this](const QKeyEvent& e) { return onKeyEvent(e); });
}

// The observer's lambda captures this, so its entry must leave the router with the widget.
GlobalHoldShortcut::~GlobalHoldShortcut() { KeyRouter::instance().removeObserver(this); }

bool GlobalHoldShortcut::onKeyEvent(const QKeyEvent&)
{
    const KeyboardState& keys = KeyboardState::instance();
    bool held = keys.isPressed(m_shortcut.key);
    if (held && m_shortcut.shortcutRequiresActivator && !keys.isPressed(Qt::Key_Control)
        && !(keys.modifiers() & Qt::ControlModifier))
        held = false;
    if (held && m_shortcut.requiresShift)
        held = keys.isPressed(Qt::Key_Shift) || (keys.modifiers() & Qt::ShiftModifier);
    // Under another layer the keys are that layer's (the product search over the sale binds Ctrl+D itself).
    if (held && !ScanDetector::inFront(this))
        held = false;
    // Repeats of a held key change nothing here, so the callback runs on transitions only.
    if (held != m_isHeld) {
        m_isHeld = held;
        if (m_onHoldChanged)
            m_onHoldChanged(held);
    }
    // While held, other keys are consumed too; the release that ends the hold gives false and
    // travels on.
    return held;
}

} // namespace tallyra
