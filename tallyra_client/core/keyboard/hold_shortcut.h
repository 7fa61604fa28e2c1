#pragma once

#include <QWidget>
#include <functional>

#include "core/keyboard/shortcuts.h"

namespace tallyra {

// Tells its owner while a key combination is held down, whatever has focus, while the owner is in
// front (no dialog layer over it). While held, the key events of the combination are consumed.
class GlobalHoldShortcut : public QWidget {
    Q_OBJECT
public:
    GlobalHoldShortcut(ShortcutConfig shortcut, std::function<void(bool)> onHoldChanged, QWidget* child,
                       QWidget* parent = nullptr);
    ~GlobalHoldShortcut() override;

    bool isHeld() const { return m_isHeld; }

private:
    bool onKeyEvent(const QKeyEvent& event);
    ShortcutConfig m_shortcut;
    std::function<void(bool)> m_onHoldChanged;
    bool m_isHeld = false;
};

} // namespace tallyra
