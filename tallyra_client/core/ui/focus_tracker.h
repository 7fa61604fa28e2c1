#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace tallyra {

// Remembers the control that last held keyboard focus, to give focus back after a pointer press.
class FocusTracker {
public:
    static FocusTracker& instance();

    // Follows the application's focus from now on; a second call does nothing.
    void init();
    QWidget* lastFocus() const { return m_lastFocus; }
    void focusPrevious();

private:
    QPointer<QWidget> m_lastFocus;
    bool m_initialised = false;
};

// The reason Qt gave for the application's last focus change: a click, Tab, or code moving focus
// on a key. Views that tint only for keyboard focus ask it when focus enters them.
class FocusReasonWatch : public QObject {
    Q_OBJECT
public:
    // Starts watching on first use.
    static FocusReasonWatch& instance();
    Qt::FocusReason lastReason() const { return m_reason; }
    // Whether the last focus change came from the keyboard or from code (not from the pointer).
    bool cameByKeyboard() const { return m_reason != Qt::MouseFocusReason; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusReasonWatch();
    Qt::FocusReason m_reason = Qt::OtherFocusReason;
};

// Shows its child and re-renders it whenever focus moves into or out of it (a row that draws
// itself differently while focused); the owner hears every change.
class GlobalFocusAwareWidget : public QWidget {
    Q_OBJECT
public:
    using Render = std::function<void(QWidget* child, bool hasFocus)>;
    GlobalFocusAwareWidget(QWidget* child, Render render, std::function<void(bool)> onFocusChange = {},
                           QWidget* parent = nullptr);

    bool hasFocusInside() const { return m_hasFocus; }
    int renderCount() const { return m_renders; }

private:
    void onFocusChanged(QWidget* old, QWidget* now);
    QWidget* m_child;
    Render m_render;
    std::function<void(bool)> m_onFocusChange;
    bool m_hasFocus = false;
    int m_renders = 0;
};

// A place inside a form from which code moves focus onward after a value was picked.
class GlobalFocusScopeArea : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*(GlobalFocusScopeArea* context)>;
    explicit GlobalFocusScopeArea(Builder builder, QWidget* parent = nullptr);

    // Moves focus from the focused control inside context (or context's first control) onward.
    static void nextFocus(QWidget* context);
    // One step down, then one step to the right.
    static void downRightFocus(QWidget* context);
};

} // namespace tallyra
