#include "core/ui/keyboard_traversal.h"

#include <QApplication>
#include <QVBoxLayout>

#include "core/keyboard/focus_moves.h"
#include "core/keyboard/shortcuts.h"
#include "core/layout/single_child.h"
#include "core/time/clock.h"
#include "core/ui/accessible.h"
#include "core/ui/application_focus.h"

namespace tallyra {

namespace {

bool anyModifier(const QKeyEvent& event)
{
    return isAnyShortcutActivatorKeysPressed() || (event.modifiers() & ~Qt::KeypadModifier);
}

KeyResult call(const std::function<KeyResult()>& f) { return f(); }

} // namespace

GlobalKeyboardHandlerWidget::GlobalKeyboardHandlerWidget(KeyboardHandlerOptions options, QWidget* child,
                                                         QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setSingleChild(this, child);
    setFocusPolicy(m_options.focusable ? Qt::StrongFocus : Qt::NoFocus);
    // An item to a reader, named by what it shows (a working indicator while it loads).
    if (m_options.focusable)
        setAccessibleAs(this, {.role = QAccessible::ListItem, .name = [this] {
                                   return accessibleName().isEmpty() ? accessibleShownIn(this) : accessibleName();
                               }});
    if (m_options.onFocusChange)
        onApplicationFocusChange(this, [this](QWidget* old, QWidget* now) { onFocusChanged(old, now); });
}

KeyboardHandlerOptions GlobalKeyboardHandlerWidget::optionsFromKeypressArgs(const std::optional<KeypressArgs>& args)
{
    KeyboardHandlerOptions o;
    if (args) {
        o.onArrowLeft = args->onArrowLeft;
        o.onArrowRight = args->onArrowRight;
        o.onArrowUp = args->onArrowUp;
        if (args->onArrowDown) {
            auto down = args->onArrowDown;
            o.onArrowDown = [down] {
                down();
                return KeyResult::handled;
            };
        }
        o.onEnter = args->onEnter;
        o.onSpace = args->onSpace;
    }
    return o;
}

GlobalKeyboardHandlerWidget* GlobalKeyboardHandlerWidget::fromKeypressArgs(const std::optional<KeypressArgs>& args,
                                                                           QWidget* child, QWidget* parent)
{
    return new GlobalKeyboardHandlerWidget(optionsFromKeypressArgs(args), child, parent);
}

void GlobalKeyboardHandlerWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_options.autofocus && !m_autofocusDone) {
        m_autofocusDone = true;
        if (m_options.focusable)
            setFocus(Qt::OtherFocusReason);
        else if (auto controls = focusableControls(this); !controls.isEmpty())
            controls.first()->setFocus(Qt::OtherFocusReason);
    }
}

void GlobalKeyboardHandlerWidget::onFocusChanged(QWidget*, QWidget* now)
{
    const bool inside = now && (now == this || isAncestorOf(now));
    if (inside != m_hasFocus) {
        m_hasFocus = inside;
        m_options.onFocusChange(inside);
    }
}

KeyResult GlobalKeyboardHandlerWidget::onChainKey(const QKeyEvent& event) { return handle(m_options, this, event); }

KeyResult GlobalKeyboardHandlerWidget::handle(const KeyboardHandlerOptions& o, QWidget* node, const QKeyEvent& e)
{
    if (anyModifier(e))
        return KeyResult::ignored;
    if (o.onRawKey)
        return o.onRawKey(node, e);
    const std::pair<bool (*)(const QKeyEvent&), const KeyboardHandlerOptions::Callback*> downs[] = {
        {wasArrowLeftPressedDown, &o.onArrowLeft}, {wasArrowRightPressedDown, &o.onArrowRight},
        {wasArrowUpPressedDown, &o.onArrowUp},     {wasArrowDownPressedDown, &o.onArrowDown},
        {wasEnterAnyKeyPressedDown, &o.onEnter},   {wasTabKeyPressedDown, &o.onTab},
        {wasEscapeKeyPressedDown, &o.onEscape},    {wasSpacePressedDown, &o.onSpace},
        {wasBackspacePressedDown, &o.onBackspace},
    };
    for (const auto& [test, callback] : downs)
        if (test(e) && *callback)
            return call(*callback);
    if (wasArrowUpPressedUp(e) && o.onArrowUpReleased)
        return o.onArrowUpReleased();
    if (wasSpacePressedUp(e) && o.onSpaceReleased)
        o.onSpaceReleased();
    return KeyResult::ignored;
}

QString toString(KeyboardTraversalModeENUM mode)
{
    return mode == KeyboardTraversalModeENUM::direction ? QStringLiteral("KeyboardTraversalModeENUM.direction")
                                                        : QStringLiteral("KeyboardTraversalModeENUM.traversal");
}

GlobalKeyboardTraversalWidget::GlobalKeyboardTraversalWidget(KeyboardTraversalOptions options, QWidget* child,
                                                             QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setSingleChild(this, child);
    setFocusPolicy(Qt::NoFocus);
    if (m_options.handleTab)
        GlobalCallbackShortcuts::attach(this,
                                        {ShortcutConfig(Qt::Key_Tab, false, true).bind([this] { onPreviousOrUp(); })});
}

KeyResult GlobalKeyboardTraversalWidget::onNextOrDown()
{
    if (m_options.onNext) {
        m_options.onNext();
        return KeyResult::handled;
    }
    QWidget* primary = QApplication::focusWidget();
    if (!primary)
        return KeyResult::handled;
    if (m_options.mode == KeyboardTraversalModeENUM::direction) {
        if (moveFocusInDirection(primary, FocusDirection::down)) {
            if (m_options.downThenRight)
                moveFocusInDirection(QApplication::focusWidget(), FocusDirection::right);
            if (m_options.downThenLeft)
                moveFocusInDirection(QApplication::focusWidget(), FocusDirection::left);
            return KeyResult::handled;
        }
    }
    moveFocusInOrder(primary, true);
    return KeyResult::handled;
}

KeyResult GlobalKeyboardTraversalWidget::onPreviousOrUp()
{
    if (m_options.onPrevious) {
        m_options.onPrevious();
        return KeyResult::handled;
    }
    QWidget* primary = QApplication::focusWidget();
    if (!primary)
        return KeyResult::handled;
    if (m_options.mode == KeyboardTraversalModeENUM::direction && moveFocusInDirection(primary, FocusDirection::up))
        return KeyResult::handled;
    moveFocusInOrder(primary, false);
    return KeyResult::handled;
}

KeyResult GlobalKeyboardTraversalWidget::onChainKey(const QKeyEvent& e)
{
    if (anyModifier(e))
        return KeyResult::ignored;
    const auto& o = m_options;
    const bool traversal = o.mode == KeyboardTraversalModeENUM::traversal;
    if (wasArrowDownPressedDown(e) && (o.handleArrowDown || o.downThenRight))
        return onNextOrDown();
    if (wasArrowUpPressedDown(e) && o.handleArrowUp)
        return onPreviousOrUp();
    if (wasTabKeyPressedDown(e) && o.handleTab)
        return onNextOrDown();
    QWidget* primary = QApplication::focusWidget();
    if (wasEnterAnyKeyPressedDown(e) && o.handleEnter) {
        if (primary) {
            if (traversal)
                moveFocusInOrder(primary, true);
            else
                moveFocusInDirection(primary, FocusDirection::down);
        }
        return KeyResult::handled;
    }
    if (wasArrowLeftPressedDown(e) && o.handleArrowLeft) {
        if (o.onLeft)
            o.onLeft();
        else if (primary && traversal)
            moveFocusInOrder(primary, false);
        else if (primary)
            moveFocusInDirection(primary, FocusDirection::left);
        return KeyResult::handled;
    }
    if (wasArrowRightPressedDown(e) && o.handleArrowRight) {
        if (o.onRight)
            o.onRight();
        else if (primary)
            moveFocusInOrder(primary, true);
        return KeyResult::handled;
    }
    return KeyResult::ignored;
}

GlobalKeyboardTraversalListWidget::GlobalKeyboardTraversalListWidget(QList<QWidget*> children, int spacing,
                                                                     QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (qsizetype i = 0; i < children.size(); ++i) {
        KeyboardHandlerOptions o;
        o.onArrowUp = [this] {
            if (QWidget* f = QApplication::focusWidget())
                moveFocusInOrderWithin(this, f, false);
            return KeyResult::handled;
        };
        o.onArrowDown = [this] {
            if (QWidget* f = QApplication::focusWidget())
                moveFocusInOrderWithin(this, f, true);
            return KeyResult::handled;
        };
        column->addWidget(new GlobalKeyboardHandlerWidget(std::move(o), children.at(i)));
        if (i + 1 < children.size() && spacing > 0)
            column->addSpacing(spacing);
    }
}

GlobalKeySequenceHandler::GlobalKeySequenceHandler(QList<Qt::Key> keys, std::function<void()> onSequence,
                                                   std::chrono::milliseconds interval, QWidget* child, QWidget* parent)
    : QWidget(parent), m_keys(std::move(keys)), m_onSequence(std::move(onSequence)), m_interval(interval)
{
    setSingleChild(this, child);
}

KeyResult GlobalKeySequenceHandler::onChainKey(const QKeyEvent& event)
{
    ShortcutBindings bindings;
    for (Qt::Key key : m_keys)
        bindings.append(ShortcutConfig(key, false).bind([this, key] { checkKeySequence(key); }));
    // One press of a key that occurs twice in the sequence counts once.
    bindings.removeIf([&, seen = QList<Qt::Key>()](const ShortcutBinding& b) mutable {
        if (seen.contains(b.activator.key))
            return true;
        seen.append(b.activator.key);
        return false;
    });
    return GlobalCallbackShortcuts::dispatch(bindings, this, event) ? KeyResult::handled : KeyResult::ignored;
}

void GlobalKeySequenceHandler::checkKeySequence(Qt::Key key)
{
    const QDateTime now = appClock().now();
    if (m_lastKeyTime && m_lastKeyTime->msecsTo(now) > m_interval.count())
        m_seen.clear();
    m_lastKeyTime = now;
    m_seen.append(key);
    if (m_seen.size() > m_keys.size())
        m_seen.removeFirst();
    if (m_seen == m_keys) {
        m_seen.clear();
        if (m_onSequence)
            m_onSequence();
    }
}

} // namespace tallyra
