#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/keyboard/key_router.h"

class QLabel;

namespace tallyra {

class ClockTween;

// The frame of a main page that the menu opens: the page body on a plain page, Escape coming up
// from the page opening the main menu (views inside that handle Escape get it first), and the
// focus exclusion through which the page can leave the focus order for a while.
class AppPageWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    explicit AppPageWidget(QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return m_child; }

    Stage keyStage() const override { return Stage::binding; }
    KeyResult onChainKey(const QKeyEvent& event) override;

private:
    QWidget* m_child;
};

// The bar under a focused tab: 6 high in the primary colour, fading out and in over 600 ms each
// way while it is shown.
class FocusedAnimatedTabBarIndicator : public QWidget {
    Q_OBJECT
public:
    explicit FocusedAnimatedTabBarIndicator(QWidget* parent = nullptr);
    double opacity() const;
    static constexpr int kHeight = 6;
    static constexpr int kPulseMs = 600;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ClockTween* m_animation;
};

// One tab of the keyboard-mode sale page's bottom bar: 136 by 50, focusable, the label (and the
// badge after it) centred; focused, a strong background and the pulsing bar under it. Left and
// Right move the focus to the previous and next tab.
class BottomNavBarTabWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    BottomNavBarTabWidget(bool autofocus, const QString& label, std::function<void()> onTap, QWidget* badge = nullptr,
                          QWidget* parent = nullptr);

    // Takes the focus when the flag turns true.
    void setAutofocus(bool autofocus);
    bool hasFocusFlag() const { return m_hasFocus; }
    FocusedAnimatedTabBarIndicator* indicator() const { return m_indicator; }
    QString label() const;

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

    static constexpr int kWidth = 136;
    static constexpr int kHeight = 50;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHasFocus(bool on);
    void takeAutofocus();
    bool m_autofocus;
    bool m_autofocusDone = false;
    bool m_hasFocus;
    std::function<void()> m_onTap;
    QLabel* m_label;
    QPointer<FocusedAnimatedTabBarIndicator> m_indicator;
};

} // namespace tallyra
