#include "core/keyboard/key_router.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>

#include "core/keyboard/focus_moves.h"
#include "core/keyboard/keyboard_state.h"
#include "core/keyboard/scan_detector.h"

namespace tallyra {

BusyFlag* BusyFlag::of(QWidget* host)
{
    if (auto* flag = host->findChild<BusyFlag*>(QString(), Qt::FindDirectChildrenOnly))
        return flag;
    return new BusyFlag(host);
}

bool BusyFlag::isBusyAt(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* flag = w->findChild<BusyFlag*>(QString(), Qt::FindDirectChildrenOnly))
            return flag->isBusy();
    return false;
}

void BusyFlag::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged(busy);
}

QList<KeyChainNode*> keyChainNodesOf(QWidget* widget)
{
    QList<KeyChainNode*> nodes;
    if (auto* self = dynamic_cast<KeyChainNode*>(widget))
        nodes.append(self);
    for (QObject* child : widget->children())
        if (auto* attachment = qobject_cast<KeyChainAttachment*>(child))
            nodes.append(attachment);
    return nodes;
}

KeyRouter& KeyRouter::instance()
{
    static KeyRouter* router = new KeyRouter;
    return *router;
}

void KeyRouter::install()
{
    if (m_installed || !qApp)
        return;
    m_installed = true;
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &KeyRouter::onFocusChanged);
}

void KeyRouter::addObserver(QObject* owner, Observer observer)
{
    m_observers.append(ObserverEntry{owner, std::move(observer)});
}

void KeyRouter::removeObserver(QObject* owner)
{
    m_observers.removeIf([owner](const ObserverEntry& e) { return e.owner == owner || !e.owner; });
}

bool KeyRouter::notifyObservers(const QKeyEvent& event)
{
    bool consumed = false;
    const auto observers = m_observers; // an observer may add or remove others
    for (const ObserverEntry& entry : observers)
        if (entry.owner && entry.observer(event))
            consumed = true;
    return consumed;
}

void KeyRouter::onFocusChanged(QWidget* old, QWidget* now)
{
    // An excluded subtree never keeps focus, however it got it (a click, setFocus).
    if (now && isFocusExcluded(now)) {
        if (old && old != now && canTakeKeyboardFocus(old))
            old->setFocus(Qt::OtherFocusReason);
        else
            now->clearFocus();
    }
}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ApplicationDeactivate) {
        KeyboardState::instance().clear();
        // Keys held while their burst was undecided are typing once the window loses the keyboard.
        if (ScanDetector::instance().isInitialised())
            ScanDetector::instance().releaseHeldKeys();
        return false;
    }
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    if (m_probing)
        return false;
    auto* receiver = qobject_cast<QWidget*>(watched);
    if (!receiver)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);

    // Qt hands an ignored key event on to the parents; route it only at its first receiver.
    if (m_seen.event == event && m_seen.type == type && m_seen.key == key->key() && m_seen.timestamp == key->timestamp()
        && m_seen.receiver && receiver->isAncestorOf(m_seen.receiver)) {
        m_seen.receiver = receiver;
        return false;
    }
    const bool afterOverride = m_seen.type == QEvent::ShortcutOverride;
    m_seen = Seen{event, type, key->key(), key->timestamp(), receiver};
    const bool samePending = m_pending.valid && m_pending.key == key->key() && m_pending.modifiers == key->modifiers()
        && m_pending.timestamp == key->timestamp() && m_pending.autoRepeat == key->isAutoRepeat();

    if (type == QEvent::KeyRelease) {
        if (!m_replaying) {
            KeyboardState::instance().onKeyEvent(*key);
            if (ScanDetector::instance().isInitialised() && ScanDetector::instance().handleKeyRelease(*key, receiver)) {
                key->accept();
                return true;
            }
        }
        if (routeKeyUp(receiver, *key)) {
            key->accept();
            return true;
        }
        return false;
    }

    if (type == QEvent::ShortcutOverride && samePending && afterOverride) {
        // Qt asks again for the same key-down (once for the focus object, once for its shortcut map).
        if (m_pending.consume) {
            key->accept();
            return true;
        }
        return false;
    }
    if (type == QEvent::KeyPress && samePending) {
        // Decided when Qt asked for the shortcut override of this key-down.
        m_pending.valid = false;
        if (m_pending.consume) {
            key->accept();
            return true;
        }
        return false;
    }

    if (!m_replaying)
        KeyboardState::instance().onKeyEvent(*key);
    const bool consume = routeKeyDown(receiver, *key);
    if (type == QEvent::ShortcutOverride) {
        m_pending = Decision{true, key->key(), key->modifiers(), key->timestamp(), key->isAutoRepeat(), consume};
        if (consume || key->isAccepted()) {
            // Taken by the router, or claimed by the focused control: no shortcut of Qt's.
            key->accept();
            return true;
        }
        return false;
    }
    m_pending.valid = false;
    if (consume) {
        key->accept();
        return true;
    }
    return false;
}

namespace {

// How a walk of one stage of the chain ended.
enum class StageEnd { none, handled, toFocus };

// Offers the key to the nodes of one stage from focus up to its window. watched, when given, is the
// focused control as the walk began: a node that removes it ends the walk as handled. An early
// node hands nothing to the focused control: its toFocus goes on as ignored.
StageEnd offerToStage(QWidget* focus, const QKeyEvent& event, KeyChainNode::Stage stage,
                      const QPointer<QWidget>* watched)
{
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        for (KeyChainNode* node : keyChainNodesOf(w)) {
            if (node->keyStage() != stage)
                continue;
            const KeyResult result = node->onChainKey(event);
            if (result == KeyResult::handled)
                return StageEnd::handled;
            if (result == KeyResult::toFocus && stage != KeyChainNode::Stage::early)
                return StageEnd::toFocus;
            if (watched && !*watched)
                return StageEnd::handled; // a node removed the focused control
        }
        if (w->isWindow())
            break;
    }
    return StageEnd::none;
}

} // namespace

bool KeyRouter::routeKeyDown(QWidget* focus, const QKeyEvent& event)
{
    const QPointer<QWidget> start = focus;
    const bool scanTaken = !m_replaying && ScanDetector::instance().isInitialised()
        && ScanDetector::instance().handleKeyEvent(event, focus);
    // The held keys typed before this one may have closed what had the focus.
    if (focus && !start)
        return true;
    if (offerToStage(focus, event, KeyChainNode::Stage::early, &start) != StageEnd::none || scanTaken)
        return true;
    if (notifyObservers(event))
        return true;

    if (const StageEnd end = offerToStage(focus, event, KeyChainNode::Stage::handler, &start); end != StageEnd::none)
        return end == StageEnd::handled;

    if (focusClaims(focus, event)) {
        const_cast<QKeyEvent&>(event).accept();
        return false;
    }
    const_cast<QKeyEvent&>(event).ignore();

    if (const StageEnd end = offerToStage(focus, event, KeyChainNode::Stage::binding, &start); end != StageEnd::none)
        return end == StageEnd::handled;
    return applyDefaults(focus, event);
}

void KeyRouter::replay(const QList<HeldKeyEvent>& keys, QWidget* to)
{
    if (keys.isEmpty())
        return;
    // Replayed from inside the routing of another key (the one that decided the burst): that key's
    // own progress through Qt's delivery stays as it was.
    const Seen seen = m_seen;
    const Decision pending = m_pending;
    const bool was = m_replaying;
    m_replaying = true;
    // A scan's keys go to its field only: once the field is gone or hidden (its keys closed its
    // dialog), the rest of them goes nowhere.
    const QPointer<QWidget> toField = to;
    for (const HeldKeyEvent& k : keys) {
        if (to && (!toField || !toField->isVisible()))
            break;
        QWidget* target = to ? toField.data() : k.receiver.data();
        if (!target || !target->isVisible())
            target = QApplication::focusWidget();
        if (!target)
            continue;
        QKeyEvent event(k.type, k.key, k.modifiers, k.nativeScanCode, k.nativeVirtualKey, k.nativeModifiers, k.text,
                        k.autoRepeat, k.count);
        event.setTimestamp(k.timestamp);
        m_seen = Seen{};
        m_pending.valid = false;
        QCoreApplication::sendEvent(target, &event);
    }
    m_replaying = was;
    m_seen = seen;
    m_pending = pending;
}

bool KeyRouter::routeKeyUp(QWidget* focus, const QKeyEvent& event)
{
    if (notifyObservers(event))
        return true;
    return offerToStage(focus, event, KeyChainNode::Stage::handler, nullptr) == StageEnd::handled;
}

bool KeyRouter::focusClaims(QWidget* focus, const QKeyEvent& event)
{
    if (!focus)
        return false;
    QKeyEvent probe(QEvent::ShortcutOverride, event.key(), event.modifiers(), event.text(), event.isAutoRepeat(),
                    event.count());
    probe.setTimestamp(event.timestamp());
    probe.ignore();
    m_probing = true;
    QCoreApplication::sendEvent(focus, &probe);
    m_probing = false;
    return probe.isAccepted();
}

namespace {

// Controls that use the arrow keys themselves.
bool usesArrows(const QWidget* w)
{
    return qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QTabBar*>(w);
}

} // namespace

bool KeyRouter::applyDefaults(QWidget* focus, const QKeyEvent& event)
{
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    const int key = event.key();

    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab)
        && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        const bool forward = key == Qt::Key_Tab && !(mods & Qt::ShiftModifier);
        QWidget* from = QApplication::focusWidget() ? QApplication::focusWidget() : focus;
        if (from && !from->isWindow())
            moveFocusInOrder(from, forward);
        else if (focus) {
            const auto controls = focusableControls(enclosingFocusArea(focus));
            if (!controls.isEmpty())
                (forward ? controls.first() : controls.last())->setFocus(Qt::TabFocusReason);
        }
        return true;
    }
    const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    // Buttons would move focus among their siblings on arrows of their own accord.
    if (arrow && mods != Qt::NoModifier)
        return qobject_cast<QAbstractButton*>(focus) != nullptr;
    if (!focus || mods != Qt::NoModifier)
        return false;

    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (usesArrows(focus))
            return false;
        if (event.isAutoRepeat())
            return qobject_cast<QAbstractButton*>(focus) != nullptr;
        const FocusDirection d = key == Qt::Key_Up ? FocusDirection::up
            : key == Qt::Key_Down                  ? FocusDirection::down
            : key == Qt::Key_Left                  ? FocusDirection::left
                                                   : FocusDirection::right;
        moveFocusInDirection(focus, d);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event.isAutoRepeat())
            return false;
        if (auto* button = qobject_cast<QAbstractButton*>(focus)) {
            if (button->isEnabled())
                button->click();
            return true;
        }
        if (auto* combo = qobject_cast<QComboBox*>(focus)) {
            combo->showPopup();
            return true;
        }
        return false;
    case Qt::Key_Space:
        // Space never presses a button; views that want Space bind it themselves.
        return qobject_cast<QAbstractButton*>(focus) != nullptr;
    default:
        return false;
    }
}

} // namespace tallyra
