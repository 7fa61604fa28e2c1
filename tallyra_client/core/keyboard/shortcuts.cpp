/*
 * Turns key bindings into display text and tests key events against them. A binding's label and
 * its match are both worked out from the same key, activator and Shift settings, so a change to
 * how one reads them needs the same change in the other. The small predicates lower down look only
 * at the event they are given, while the two activator queries read the shared KeyboardState. The
 * press and release predicates combine one key test with one phase test, so a change to either
 * reaches all that use it.
 */
#include "core/keyboard/shortcuts.h"

#include <QKeySequence>

#include "core/keyboard/keyboard_state.h"

namespace tallyra {

QString shortcutKeyLabel(Qt::Key key)
{
    // Return and the keypad's Enter are separate Qt keys and get different labels, so a binding on
    // one does not read like the other.
    switch (key) {
    case Qt::Key_Return:
        return QStringLiteral("⏎");
    case Qt::Key_Escape:
        return QStringLiteral("esc");
    case Qt::Key_Space:
        return QStringLiteral("space");
    case Qt::Key_Delete:
        return QStringLiteral("del");
    case Qt::Key_Shift:
        return QStringLiteral("⇧");
    case Qt::Key_Left:
        return QStringLiteral("←");
    case Qt::Key_Right:
        return QStringLiteral("→");
    case Qt::Key_Up:
        return QStringLiteral("↑");
    case Qt::Key_Down:
        return QStringLiteral("↓");
    case Qt::Key_Enter:
        return QStringLiteral("NUMPAD ENTER");
    default:
        // PortableText keeps the name independent of the user's language; Qt::Key_PageDown, for
        // instance, gives "PgDown" and so "PGDOWN".
        return QKeySequence(key).toString(QKeySequence::PortableText).toUpper();
    }
}

QString ShortcutConfig::label() const
{
    const QString keyLabel = shortcutKeyLabel(key);
    // The spacing differs by branch: for S, Shift alone gives "⇧S" with no space, while the
    // activator is followed by two spaces, as in "ctrl  S".
    if (shortcutRequiresActivator) {
        if (requiresShift)
            return QStringLiteral("ctrl ") + u' ' + QStringLiteral("⇧") + u' ' + u' ' + keyLabel;
        return QStringLiteral("ctrl ") + u' ' + keyLabel;
    }
    if (requiresShift)
        return QStringLiteral("⇧") + keyLabel;
    return keyLabel;
}

bool ShortcutConfig::matches(const QKeyEvent& event) const
{
    // Qt offers a key as ShortcutOverride before its KeyPress, so a handler that passes both
    // events here can get two matches for one stroke. Auto-repeats are not filtered out either.
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride)
        return false;
    if (normalisedKey(event) != key)
        return false;
    const Qt::KeyboardModifiers mods = event.modifiers();
    // Qt reports Shift+Tab as Key_Backtab, so that key counts as Shift even when the modifier is
    // not set.
    const bool shift = (mods & Qt::ShiftModifier) || event.key() == Qt::Key_Backtab;
    // Modifiers must match exactly, not just include the required ones: Ctrl+Shift+S does not
    // match a binding on Ctrl+S, because shift is true and requiresShift false. Alt or Meta rules
    // out every binding.
    return bool(mods & Qt::ControlModifier) == shortcutRequiresActivator && shift == requiresShift
        && !(mods & (Qt::AltModifier | Qt::MetaModifier));
}

ShortcutConfig::Binding ShortcutConfig::bind(std::function<void()> callback) const
{
    return Binding{*this, std::move(callback)};
}

const CommonShortcuts& ShortcutsHelper::defined()
{
    // Built on the first call and shared by all callers afterwards.
    static const CommonShortcuts shortcuts;
    return shortcuts;
}

bool isShortcutActivatorKeyPressed() { return KeyboardState::instance().controlHeld(); }

bool isAnyShortcutActivatorKeysPressed()
{
    const auto& k = KeyboardState::instance();
    return k.controlHeld() || k.shiftHeld() || k.altHeld() || k.metaHeld();
}

bool isSpace(const QKeyEvent& e) { return e.key() == Qt::Key_Space; }
bool isEnterAny(const QKeyEvent& e) { return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter; }
bool isEnterNumpad(const QKeyEvent& e) { return e.key() == Qt::Key_Enter; }
bool isArrowDown(const QKeyEvent& e) { return e.key() == Qt::Key_Down; }
bool isArrowUp(const QKeyEvent& e) { return e.key() == Qt::Key_Up; }
bool isArrowLeft(const QKeyEvent& e) { return e.key() == Qt::Key_Left; }
bool isArrowRight(const QKeyEvent& e) { return e.key() == Qt::Key_Right; }
bool isTab(const QKeyEvent& e) { return e.key() == Qt::Key_Tab || e.key() == Qt::Key_Backtab; }
bool isF1(const QKeyEvent& e) { return e.key() == Qt::Key_F1; }
bool isEscape(const QKeyEvent& e) { return e.key() == Qt::Key_Escape; }

bool isKeyDown(const QKeyEvent& e)
{
    // Holding a key down makes Qt send repeated events marked as auto-repeat; dropping them here
    // and in isKeyUp leaves one press and one release per hold.
    return (e.type() == QEvent::KeyPress || e.type() == QEvent::ShortcutOverride) && !e.isAutoRepeat();
}
bool isKeyUp(const QKeyEvent& e) { return e.type() == QEvent::KeyRelease && !e.isAutoRepeat(); }

// Modifiers are not looked at in these predicates, so Ctrl+Down counts as Down too.
bool wasArrowDownPressedDown(const QKeyEvent& e) { return isKeyDown(e) && isArrowDown(e); }
bool wasArrowDownPressedUp(const QKeyEvent& e) { return isKeyUp(e) && isArrowDown(e); }
bool wasArrowUpPressedDown(const QKeyEvent& e) { return isKeyDown(e) && isArrowUp(e); }
bool wasArrowUpPressedUp(const QKeyEvent& e) { return isKeyUp(e) && isArrowUp(e); }
bool wasArrowLeftPressedDown(const QKeyEvent& e) { return isKeyDown(e) && isArrowLeft(e); }
bool wasArrowLeftPressedUp(const QKeyEvent& e) { return isKeyUp(e) && isArrowLeft(e); }
bool wasArrowRightPressedDown(const QKeyEvent& e) { return isKeyDown(e) && isArrowRight(e); }
bool wasArrowRightPressedUp(const QKeyEvent& e) { return isKeyUp(e) && isArrowRight(e); }
bool wasTabKeyPressedDown(const QKeyEvent& e) { return isKeyDown(e) && isTab(e); }
bool wasTabKeyPressedUp(const QKeyEvent& e) { return isKeyUp(e) && isTab(e); }
bool wasEnterAnyKeyPressedDown(const QKeyEvent& e) { return isKeyDown(e) && isEnterAny(e); }
bool wasEnterAnyKeyPressedUp(const QKeyEvent& e) { return isKeyUp(e) && isEnterAny(e); }
bool wasSpacePressedDown(const QKeyEvent& e) { return isKeyDown(e) && isSpace(e); }
bool wasSpacePressedUp(const QKeyEvent& e) { return isKeyUp(e) && isSpace(e); }
bool wasF1KeyPressedDown(const QKeyEvent& e) { return isKeyDown(e) && isF1(e); }
bool wasF1KeyPressedUp(const QKeyEvent& e) { return isKeyUp(e) && isF1(e); }
bool wasEscapeKeyPressedDown(const QKeyEvent& e) { return isKeyDown(e) && isEscape(e); }
bool wasEscapeKeyPressedUp(const QKeyEvent& e) { return isKeyUp(e) && isEscape(e); }
bool wasBackspacePressedDown(const QKeyEvent& e) { return isKeyDown(e) && e.key() == Qt::Key_Backspace; }
bool wasBackspacePressedUp(const QKeyEvent& e) { return isKeyUp(e) && e.key() == Qt::Key_Backspace; }

} // namespace tallyra
