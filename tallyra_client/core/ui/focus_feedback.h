#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

namespace tallyra {

// Re-renders its content when the watched control (or a control inside it) gains or loses focus.
class GlobalFocusChangeWidget : public QWidget {
    Q_OBJECT
public:
    using Render = std::function<void(QWidget* child, bool hasFocus)>;
    GlobalFocusChangeWidget(QWidget* focusNode, QWidget* child, Render render, QWidget* parent = nullptr);
    int renderCount() const { return m_renders; }

private:
    void onFocusChanged();
    QPointer<QWidget> m_focusNode;
    QWidget* m_child;
    Render m_render;
    bool m_hasFocus = false;
    int m_renders = 0;
};

// Draws a 2 px border (in the given colour, else the theme's primary) around its child while the
// watched control has focus; the child keeps its place either way.
class GlobalBorderWhenFocusedWidget : public QWidget {
    Q_OBJECT
public:
    GlobalBorderWhenFocusedWidget(QWidget* focusNode, std::optional<QColor> color, QWidget* child,
                                  QWidget* parent = nullptr);
    bool showsBorder() const { return m_hasPrimaryFocus; }
    QColor borderColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onFocusChange();
    QPointer<QWidget> m_focusNode;
    std::optional<QColor> m_color;
    bool m_hasPrimaryFocus = false;
};

// Pulses between two colours without end (750 ms each way, ease in and out).
class GlobalColorPulseAnimation : public QWidget {
    Q_OBJECT
public:
    using Render = std::function<void(const QColor&)>;
    GlobalColorPulseAnimation(QColor beginColor, QColor endColor, Render render, QWidget* child, int durationMs = 750,
                              QWidget* parent = nullptr);
    QVariantAnimation* animation() const { return m_animation; }
    // The colour at a point of one forward run (0 to duration).
    QColor colorAt(int ms) const;

private:
    QColor m_begin, m_end;
    QEasingCurve m_curve;
    int m_duration;
    QVariantAnimation* m_animation;
};

} // namespace tallyra
