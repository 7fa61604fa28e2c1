#pragma once

#include <QKeyEvent>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace tallyra {

// One keyboard shortcut: a logical key, whether Control must be held and whether Shift must be held.
// Qt::Key_Return is the main Enter key, Qt::Key_Enter the numeric keypad's.
struct ShortcutConfig {
    Qt::Key key = Qt::Key_unknown;
    bool shortcutRequiresActivator = false;
    bool requiresShift = false;

    constexpr ShortcutConfig() = default;
    constexpr ShortcutConfig(Qt::Key k, bool activator, bool shift = false)
        : key(k), shortcutRequiresActivator(activator), requiresShift(shift)
    {}

    bool operator==(const ShortcutConfig&) const = default;

    // The printable label, e.g. "ctrl  A", "ctrl  ⇧  A", "⇧⏎" or "esc".
    QString label() const;
    // The activator is the configuration itself; kept as a name for readability at call sites.
    ShortcutConfig activator() const { return *this; }
    // A copy without Control and Shift.
    ShortcutConfig onlyTrigger() const { return {key, false, false}; }
    ShortcutConfig copyWith(bool requiresActivator, std::optional<bool> shift = std::nullopt) const
    {
        return {key, requiresActivator, shift.value_or(requiresShift)};
    }

    // True for a key-down or repeat of the key with exactly the required Control and Shift and
    // neither Alt nor Meta.
    bool matches(const QKeyEvent& event) const;

    struct Binding;
    Binding bind(std::function<void()> callback) const;
};

// A shortcut bound to a callback.
struct ShortcutConfig::Binding {
    ShortcutConfig activator;
    std::function<void()> callback;
};
using ShortcutBinding = ShortcutConfig::Binding;
using ShortcutBindings = QList<ShortcutBinding>;

// The label of one key ("⏎", "esc", "space", "del", arrows, or the key's name in upper case).
QString shortcutKeyLabel(Qt::Key key);

// The application's shared shortcut configurations.
struct CommonShortcuts {
    ShortcutConfig createNew{Qt::Key_N, true};
    ShortcutConfig edit{Qt::Key_E, true};
    ShortcutConfig destructive{Qt::Key_X, true};
    ShortcutConfig submit{Qt::Key_Return, true};
    ShortcutConfig add{Qt::Key_Return, true};
    ShortcutConfig confirm{Qt::Key_Return, true};
    ShortcutConfig save{Qt::Key_Return, true};
    ShortcutConfig submitNumpad{Qt::Key_Enter, true};
    ShortcutConfig dismiss{Qt::Key_Escape, false};
    ShortcutConfig selectAll{Qt::Key_A, true};
    ShortcutConfig mark{Qt::Key_Space, false};
    ShortcutConfig markAll{Qt::Key_A, true};
    ShortcutConfig print{Qt::Key_P, true};
    ShortcutConfig filter{Qt::Key_F, true};
    ShortcutConfig showMore{Qt::Key_I, true};
    ShortcutConfig showCost{Qt::Key_C, true};
    ShortcutConfig changeStatus{Qt::Key_U, true};
    ShortcutConfig assignToMe{Qt::Key_A, true, true};
    ShortcutConfig addPart{Qt::Key_P, true, true};
    ShortcutConfig newNote{Qt::Key_N, true};
    ShortcutConfig showMargin{Qt::Key_M, true, true};
    ShortcutConfig inbox{Qt::Key_I, true};
    ShortcutConfig messages{Qt::Key_M, true, true};
};

struct ShortcutsHelper {
    static const CommonShortcuts& defined();
    static ShortcutConfig custom(Qt::Key key, bool requiresActivator, bool shift = false)
    {
        return {key, requiresActivator, shift};
    }
    // Every pair in list order; equal activators stay separate entries and all of them run.
    static ShortcutBindings createBindings(ShortcutBindings pairs) { return pairs; }
};

// Whether Control is held now (as the keyboard state reports it).
bool isShortcutActivatorKeyPressed();
// Whether any of Meta, Control, Shift or Alt is held now.
bool isAnyShortcutActivatorKeysPressed();

// Tests on the logical key of an event.
bool isSpace(const QKeyEvent& e);
bool isEnterAny(const QKeyEvent& e);
bool isEnterNumpad(const QKeyEvent& e);
bool isArrowDown(const QKeyEvent& e);
bool isArrowUp(const QKeyEvent& e);
bool isArrowLeft(const QKeyEvent& e);
bool isArrowRight(const QKeyEvent& e);
bool isTab(const QKeyEvent& e);
bool isF1(const QKeyEvent& e);
bool isEscape(const QKeyEvent& e);

// A first press (not a repeat) or a release of the key.
bool isKeyDown(const QKeyEvent& e);
bool isKeyUp(const QKeyEvent& e);

bool wasArrowDownPressedDown(const QKeyEvent& e);
bool wasArrowDownPressedUp(const QKeyEvent& e);
bool wasArrowUpPressedDown(const QKeyEvent& e);
bool wasArrowUpPressedUp(const QKeyEvent& e);
bool wasArrowLeftPressedDown(const QKeyEvent& e);
bool wasArrowLeftPressedUp(const QKeyEvent& e);
bool wasArrowRightPressedDown(const QKeyEvent& e);
bool wasArrowRightPressedUp(const QKeyEvent& e);
bool wasTabKeyPressedDown(const QKeyEvent& e);
bool wasTabKeyPressedUp(const QKeyEvent& e);
bool wasEnterAnyKeyPressedDown(const QKeyEvent& e);
bool wasEnterAnyKeyPressedUp(const QKeyEvent& e);
bool wasSpacePressedDown(const QKeyEvent& e);
bool wasSpacePressedUp(const QKeyEvent& e);
bool wasF1KeyPressedDown(const QKeyEvent& e);
bool wasF1KeyPressedUp(const QKeyEvent& e);
bool wasEscapeKeyPressedDown(const QKeyEvent& e);
bool wasEscapeKeyPressedUp(const QKeyEvent& e);
bool wasBackspacePressedDown(const QKeyEvent& e);
bool wasBackspacePressedUp(const QKeyEvent& e);

} // namespace tallyra
