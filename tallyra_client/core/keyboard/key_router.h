#pragma once

#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace tallyra {

struct HeldKeyEvent;

// What a key handler makes of a key event. toFocus stops routing and lets the focused control
// have the key as it would without the router.
enum class KeyResult { ignored, handled, toFocus };

// A widget (or an object attached to one, see KeyChainAttachment) that hears the keys of the
// focused control inside it.
//  - handler nodes (key handlers, traversal) hear a key before the focused control claims it;
//  - binding nodes (shortcut maps) hear it only when the focused control does not claim it;
//  - early nodes hear every key-down inside them before anything else of the chain, also one the
//    scan detector takes (a view that reads scanner bursts itself).
// Nodes are asked from the focused widget upwards; the first that handles the key wins.
class KeyChainNode {
public:
    enum class Stage { handler, binding, early };
    virtual ~KeyChainNode() = default;
    virtual Stage keyStage() const = 0;
    // Key-downs, repeats and releases reach handler nodes; binding nodes get presses only.
    virtual KeyResult onChainKey(const QKeyEvent& event) = 0;
};

// A key chain node attached to any widget as its child object.
class KeyChainAttachment : public QObject, public KeyChainNode {
    Q_OBJECT
public:
    explicit KeyChainAttachment(QWidget* host) : QObject(host) {}
    QWidget* host() const { return static_cast<QWidget*>(parent()); }
};

// A subtree that keeps keyboard focus out while it says so.
class FocusExclusionScope {
public:
    virtual ~FocusExclusionScope() = default;
    virtual bool isExcludingFocus() const = 0;
};

// A subtree whose next and previous moves stay inside it, wrapping at the ends.
class FocusArea {
public:
    virtual ~FocusArea() = default;
};

// Raised by a loading overlay while an operation runs: the bindings below its host are silent.
class BusyFlag : public QObject {
    Q_OBJECT
public:
    // The flag of host, made on first use.
    static BusyFlag* of(QWidget* host);
    // Whether the nearest flag at or above widget is up.
    static bool isBusyAt(const QWidget* widget);

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

Q_SIGNALS:
    void busyChanged(bool busy);

private:
    explicit BusyFlag(QWidget* host) : QObject(host) {}
    bool m_busy = false;
};

// The one application-wide key filter. Every key event goes, in this order, to the scan
// detector, the hold shortcuts, the key handlers from the focused widget upwards, the focused
// control's own claim (a text field keeps its editing keys), the shortcut maps from the focused
// widget upwards, and last the defaults: Tab and Shift+Tab move focus, arrows move focus by
// geometry, Enter activates the focused button; Space never presses a button.
// A key-down is decided once, when Qt asks whether a shortcut may take it, so no shortcut or
// default button sees a key the router has taken.
class KeyRouter : public QObject {
    Q_OBJECT
public:
    static KeyRouter& instance();

    // Installs the filter on the application; a second call does nothing.
    void install();
    bool isInstalled() const { return m_installed; }

    // Observers see every key event of the application (down, repeat, up) whatever has focus,
    // after the scan detector; one that answers true consumes the event.
    using Observer = std::function<bool(const QKeyEvent&)>;
    void addObserver(QObject* owner, Observer observer);
    void removeObserver(QObject* owner);

    // Delivers key events the scan detector held back, in order, each to `to` when given (none
    // once it is gone or hidden), else to the control it came for (the focused one when that is
    // gone or hidden). They are routed as they would have been, without the scan detector.
    void replay(const QList<HeldKeyEvent>& keys, QWidget* to);
    bool isReplaying() const { return m_replaying; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Decision {
        bool valid = false;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        quint64 timestamp = 0;
        bool autoRepeat = false;
        bool consume = false;
    };
    struct Seen {
        const QEvent* event = nullptr;
        QEvent::Type type = QEvent::None;
        int key = 0;
        quint64 timestamp = 0;
        QPointer<QWidget> receiver;
    };

    KeyRouter() = default;
    bool routeKeyDown(QWidget* focus, const QKeyEvent& event);
    bool routeKeyUp(QWidget* focus, const QKeyEvent& event);
    bool notifyObservers(const QKeyEvent& event);
    bool focusClaims(QWidget* focus, const QKeyEvent& event);
    bool applyDefaults(QWidget* focus, const QKeyEvent& event);
    void onFocusChanged(QWidget* old, QWidget* now);

    bool m_installed = false;
    bool m_probing = false;
    bool m_replaying = false;
    Decision m_pending;
    Seen m_seen;
    struct ObserverEntry {
        QPointer<QObject> owner;
        Observer observer;
    };
    QList<ObserverEntry> m_observers;
};

// Key chain nodes of one widget: the widget itself, then its attachments in creation order.
QList<KeyChainNode*> keyChainNodesOf(QWidget* widget);

} // namespace tallyra
