#pragma once

#include <QKeyEvent>
#include <QSet>

namespace tallyra {

// Which keys are held now, as seen from the key events of the application.
// The key router feeds it every key event before anything else looks at the event.
class KeyboardState {
public:
    static KeyboardState& instance();

    void onKeyEvent(const QKeyEvent& event);
    // Forgets every held key (the window lost the keyboard).
    void clear();

    bool isPressed(Qt::Key key) const { return m_pressed.contains(key); }
    bool controlHeld() const { return (m_modifiers & Qt::ControlModifier) || isPressed(Qt::Key_Control); }
    bool shiftHeld() const { return (m_modifiers & Qt::ShiftModifier) || isPressed(Qt::Key_Shift); }
    bool altHeld() const
    {
        return (m_modifiers & Qt::AltModifier) || isPressed(Qt::Key_Alt) || isPressed(Qt::Key_AltGr);
    }
    bool metaHeld() const { return (m_modifiers & Qt::MetaModifier) || isPressed(Qt::Key_Meta); }
    Qt::KeyboardModifiers modifiers() const { return m_modifiers; }

private:
    QSet<Qt::Key> m_pressed;
    Qt::KeyboardModifiers m_modifiers;
};

// Shift+Tab arrives as Backtab on some platforms; this gives Tab for both.
inline Qt::Key normalisedKey(const QKeyEvent& e) { return e.key() == Qt::Key_Backtab ? Qt::Key_Tab : Qt::Key(e.key()); }

} // namespace tallyra
