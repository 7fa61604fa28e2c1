#pragma once

#include <QEasingCurve>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace tallyra {

class ClockTween;

// One page of a page stack and how it comes and goes: the durations of its forward and reverse
// transitions, and the builder that applies the transition's progress (0 to 1) to the page.
struct GlobalCustomTransitionPageWidget {
    QWidget* child = nullptr;
    int forwardMs = 200;
    int reverseMs = 200;
    // The page stays built (hidden) while a later page covers it.
    bool maintainState = true;
    bool fullscreenDialog = false;
    bool opaque = true;
    bool barrierDismissible = false;
    std::function<void(QWidget* page, double progress)> transitionsBuilder;
};

// A page that fades in and out over 200 ms each way (the nested pages of dialogs).
GlobalCustomTransitionPageWidget fadeTransitionPage(QWidget* child);
// The same fade for a page pushed by name (the warehouse history's steps).
GlobalCustomTransitionPageWidget GlobalFadeTransitionPageRoute(QWidget* content);

// The nested pages of a dialog: the top page shows, the ones below stay built and hidden. A push
// plays the page's forward transition; a pop plays its reverse one and then deletes the page.
class GlobalPageStackWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalPageStackWidget(QWidget* parent = nullptr);
    ~GlobalPageStackWidget() override;

    void push(GlobalCustomTransitionPageWidget page);
    // Pops the top page unless it is the only one; false when nothing was popped.
    bool pop();
    QWidget* currentPage() const;
    int depth() const { return int(m_pages.size()); }
    bool isAnimating() const;
    // The progress of the top page's transition, 0 to 1.
    double progress() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply();
    void runTween(int durationMs, double from, double to);
    void finishPop();
    QList<GlobalCustomTransitionPageWidget> m_pages;
    ClockTween* m_tween;
    QPointer<QWidget> m_leaving;
    std::function<void(QWidget*, double)> m_leavingBuilder;
};

// Slides its child into place over 200 ms when first shown, from one child width to the right
// (fromRight) or to the left.
class GlobalSlideInTransitionWidget : public QWidget {
    Q_OBJECT
public:
    GlobalSlideInTransitionWidget(bool fromRight, QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return m_child; }
    // The child's offset from its place now, in pixels.
    int offset() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    bool m_fromRight;
    QWidget* m_child;
    ClockTween* m_tween;
    bool m_started = false;
};

// A floating view on the window's top layer, as wide as its anchor, directly under it, or 40
// above its top when less than 40 pixels stay below it. It follows the anchor's moves, size and
// visibility, and goes away with it. Deleting the entry removes it.
class GlobalOverlayEntry : public QWidget {
    Q_OBJECT
public:
    GlobalOverlayEntry(QWidget* anchor, QWidget* content);
    ~GlobalOverlayEntry() override;

    QWidget* anchor() const { return m_anchor; }
    // Whether it sits above the anchor.
    bool isAbove() const { return m_above; }
    // Where it goes for an anchor whose top and height are given, in a window of the height.
    static bool placesAbove(int anchorTop, int anchorHeight, int windowHeight);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void watchChain();
    QPointer<QWidget> m_anchor;
    QList<QPointer<QWidget>> m_watched;
    bool m_above = false;
};

GlobalOverlayEntry* globalOverlayEntry(QWidget* anchor, QWidget* content);
// The error bubble of an editable list or table field: the message in small white text on the
// error colour.
GlobalOverlayEntry* globalFieldErrorOverlayEntry(QWidget* anchor, const QString& message);

// Tells onSizeChange the child's size after a layout in which it changed (the first size always
// counts); nothing while the child is not shown.
class GlobalWidgetSizeCallback : public QWidget {
    Q_OBJECT
public:
    GlobalWidgetSizeCallback(std::function<void(QSize)> onSizeChange, QWidget* child, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleCheck();
    void check();
    std::function<void(QSize)> m_onSizeChange;
    QWidget* m_child;
    std::optional<QSize> m_last;
    bool m_scheduled = false;
};

// Where the space taken at the bottom of the window by an on-screen keyboard comes from: the input
// method's keyboard rectangle, or a source installed by tests.
class BottomInsetSource : public QObject {
    Q_OBJECT
public:
    // The root's part (core/root/app_root.h): a test gives its own with
    // AppRoot::self().replace<BottomInsetSource>, nullptr gives the process's own back.
    static BottomInsetSource& instance();

private:
    friend class AppRoot;
    // The process's own, made on first use.
    static BottomInsetSource& rootDefault();

public:
    virtual double bottomInset() const;

Q_SIGNALS:
    void changed();

protected:
    BottomInsetSource() = default;
};

// A source whose inset is set by hand.
class FixedBottomInsetSource final : public BottomInsetSource {
    Q_OBJECT
public:
    FixedBottomInsetSource() = default;
    double bottomInset() const override { return m_inset; }
    void setBottomInset(double inset);

private:
    double m_inset = 0;
};

// Lifts its child by offset (fractions of the child's own width and height) while more than 100
// pixels of the window's bottom are taken by an on-screen keyboard, and back when they are not.
class GlobalBottomInsetSlideWidget : public QWidget {
    Q_OBJECT
public:
    GlobalBottomInsetSlideWidget(QWidget* child, QPointF offset, int durationMs = 250,
                                 QEasingCurve curve = QEasingCurve::InOutCubic, QWidget* parent = nullptr);
    // The child's displacement from its place now, in pixels.
    QPoint displacement() const;
    bool isLifted() const { return m_lifted; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onInsetChanged();
    void place();
    QWidget* m_child;
    QPointF m_offset;
    ClockTween* m_tween;
    bool m_lifted = false;
};

} // namespace tallyra
