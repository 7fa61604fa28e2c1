#pragma once

#include <QDateTime>
#include <QKeyEvent>
#include <QList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/key_router.h"

namespace tallyra {

struct KeyboardHandlerOptions {
    using Callback = std::function<KeyResult()>;
    bool autofocus = false;
    // Whether the wrapper itself can hold focus; otherwise it only hears the keys of controls inside.
    bool focusable = false;
    std::function<void(bool)> onFocusChange;
    // Decides alone for every key that passes the modifier test.
    std::function<KeyResult(QWidget*, const QKeyEvent&)> onRawKey;
    Callback onArrowLeft, onArrowRight, onArrowUp, onArrowDown, onEnter, onTab, onEscape, onSpace, onBackspace;
    Callback onArrowUpReleased;
    std::function<void()> onSpaceReleased;
};

// Turns single key presses of the focused control inside it into callbacks.
// Every key with Meta, Control, Shift or Alt held passes untouched.
class GlobalKeyboardHandlerWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    GlobalKeyboardHandlerWidget(KeyboardHandlerOptions options, QWidget* child, QWidget* parent = nullptr);
    // The handler options that call the callbacks of args (arrow down counts as handled).
    static KeyboardHandlerOptions optionsFromKeypressArgs(const std::optional<KeypressArgs>& args);
    static GlobalKeyboardHandlerWidget* fromKeypressArgs(const std::optional<KeypressArgs>& args, QWidget* child,
                                                         QWidget* parent = nullptr);

    const KeyboardHandlerOptions& options() const { return m_options; }

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

    // The key rules without a widget, for handlers attached elsewhere.
    static KeyResult handle(const KeyboardHandlerOptions& options, QWidget* node, const QKeyEvent& event);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onFocusChanged(QWidget* old, QWidget* now);
    KeyboardHandlerOptions m_options;
    bool m_hasFocus = false;
    bool m_autofocusDone = false;
};

enum class KeyboardTraversalModeENUM { direction, traversal };
QString toString(KeyboardTraversalModeENUM mode);

struct KeyboardTraversalOptions {
    KeyboardTraversalModeENUM mode = KeyboardTraversalModeENUM::direction;
    bool handleArrowDown = true;
    bool handleArrowUp = true;
    bool handleArrowLeft = false;
    bool handleArrowRight = false;
    bool handleEnter = false;
    bool handleTab = false;
    bool downThenRight = false;
    bool downThenLeft = false;
    std::function<void()> onNext{}, onPrevious{}, onLeft{}, onRight{};
};

// Moves keyboard focus inside a form on arrows, Enter and Tab, in traversal order or by geometry.
class GlobalKeyboardTraversalWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    GlobalKeyboardTraversalWidget(KeyboardTraversalOptions options, QWidget* child, QWidget* parent = nullptr);

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

private:
    KeyResult onNextOrDown();
    KeyResult onPreviousOrUp();
    KeyboardTraversalOptions m_options;
};

// A column of focusable rows: arrow up and down move to the previous and next row, wrapping at the
// ends; Tab and Shift+Tab go on to the controls around it (the buttons under the rows).
class GlobalKeyboardTraversalListWidget : public QWidget {
    Q_OBJECT
public:
    GlobalKeyboardTraversalListWidget(QList<QWidget*> children, int spacing = 0, QWidget* parent = nullptr);
};

// Calls onSequence when the keys are typed in order with pauses of at most interval.
class GlobalKeySequenceHandler : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    GlobalKeySequenceHandler(QList<Qt::Key> keys, std::function<void()> onSequence, std::chrono::milliseconds interval,
                             QWidget* child, QWidget* parent = nullptr);

    Stage keyStage() const override { return Stage::binding; }
    KeyResult onChainKey(const QKeyEvent& event) override;

private:
    void checkKeySequence(Qt::Key key);
    QList<Qt::Key> m_keys;
    std::function<void()> m_onSequence;
    std::chrono::milliseconds m_interval;
    QList<Qt::Key> m_seen;
    std::optional<QDateTime> m_lastKeyTime;
};

} // namespace tallyra
