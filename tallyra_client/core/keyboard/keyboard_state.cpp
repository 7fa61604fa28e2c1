/*
 * Folds key events into a set of held keys and the latest modifier flags, kept in one shared
 * instance.
 */
#include "core/keyboard/keyboard_state.h"

namespace tallyra {

KeyboardState& KeyboardState::instance()
{
    static KeyboardState state;
    return state;
}

void KeyboardState::onKeyEvent(const QKeyEvent& event)
{
    const Qt::Key key = normalisedKey(event);
    Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    // The router may consume a key at its ShortcutOverride, before any KeyPress, so that counts as
    // a press; a second insert is harmless.
    if (event.type() == QEvent::KeyPress || event.type() == QEvent::ShortcutOverride) {
        m_pressed.insert(key);
    } else if (event.type() == QEvent::KeyRelease && !event.isAutoRepeat()) {
        m_pressed.remove(key);
        // The release of a modifier key may still carry that modifier.
        if (key == Qt::Key_Control)
            mods &= ~Qt::ControlModifier;
        else if (key == Qt::Key_Shift)
            mods &= ~Qt::ShiftModifier;
        else if (key == Qt::Key_Alt || key == Qt::Key_AltGr)
            mods &= ~Qt::AltModifier;
        else if (key == Qt::Key_Meta)
            mods &= ~Qt::MetaModifier;
    }
    // Replaced, not merged: a modifier whose release was missed drops out at the next event.
    m_modifiers = mods;
}

void KeyboardState::clear()
{
    m_pressed.clear();
    m_modifiers = {};
}

} // namespace tallyra
