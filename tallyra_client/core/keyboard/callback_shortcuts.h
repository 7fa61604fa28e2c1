#pragma once

#include <QKeyEvent>
#include <QRegularExpression>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/keyboard/key_router.h"
#include "core/keyboard/shortcuts.h"

namespace tallyra {

// Makes a map of shortcut bindings active for the keys of the focused control inside it.
// While the nearest loading overlay is busy no binding fires.
class GlobalCallbackShortcuts : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    GlobalCallbackShortcuts(ShortcutBindings bindings, QWidget* child, QWidget* parent = nullptr);

    const ShortcutBindings& bindings() const { return m_bindings; }
    void setBindings(ShortcutBindings bindings) { m_bindings = std::move(bindings); }

    // The same bindings on an existing widget, without a wrapper.
    static KeyChainAttachment* attach(QWidget* host, ShortcutBindings bindings);

    // Runs every binding of the map that matches; true when one did (and the map is not silenced).
    static bool dispatch(const ShortcutBindings& bindings, const QWidget* at, const QKeyEvent& event);

    Stage keyStage() const override { return Stage::binding; }
    KeyResult onChainKey(const QKeyEvent& event) override;

private:
    ShortcutBindings m_bindings;
};

struct FormShortcutCallbacks {
    std::function<void()> onSubmit{};
    std::function<void()> onDelete{};
    std::function<void()> onCancel{};
    std::function<void()> onSelectAll{};
};

// The standard form keys: Ctrl+Enter and Ctrl+numpad Enter submit, Ctrl+X deletes or clears,
// Escape closes, Ctrl+A selects all; each only when its callback is given.
class GlobalFormShortcuts : public GlobalCallbackShortcuts {
    Q_OBJECT
public:
    GlobalFormShortcuts(FormShortcutCallbacks callbacks, QWidget* child, QWidget* parent = nullptr);
    static ShortcutBindings bindingsFor(const FormShortcutCallbacks& callbacks);
};

// Per-key callbacks through which text fields, rows and key handlers route key events.
struct KeypressArgs {
    using Callback = std::function<KeyResult()>;
    Callback onArrowLeft, onArrowRight, onArrowUp;
    std::function<void()> onArrowDown;
    Callback onEnter, onTab, onEscape, onF1, onSpace;
    Callback onArrowLeftUp, onArrowRightUp, onArrowUpUp, onArrowDownUp, onEnterUp, onTabUp, onEscapeUp, onF1Up,
        onSpaceUp;

    // Ignores every key while a modifier is held, else onKeyEvent.
    KeyResult onKey(const QKeyEvent& event) const;
    KeyResult onKeyEvent(const QKeyEvent& event) const;
};

// A typed prefix in a search field that carries a value, such as "3*" for a quantity.
template <class T>
class InputShortcutAction {
public:
    explicit InputShortcutAction(QString input) : m_input(std::move(input)) {}
    virtual ~InputShortcutAction() = default;
    const QString& input() const { return m_input; }
    virtual QRegularExpression pattern() const = 0;
    virtual bool isMatch() const = 0;
    virtual T actionValue() const = 0;

private:
    QString m_input;
};

class QuantityInputShortcutAction : public InputShortcutAction<int> {
public:
    using InputShortcutAction::InputShortcutAction;
    QRegularExpression pattern() const override;
    bool isMatch() const override;
    // 1 to 99; 0 when the input does not match.
    int actionValue() const override;
};

} // namespace tallyra
