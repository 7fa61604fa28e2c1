#include "core/ui/focus_feedback.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/layout/single_child.h"
#include "core/theme/app_theme.h"
#include "core/ui/application_focus.h"

namespace tallyra {

namespace {
bool focusWithin(const QWidget* node)
{
    const QWidget* f = QApplication::focusWidget();
    return node && f && (f == node || node->isAncestorOf(f));
}
} // namespace

GlobalFocusChangeWidget::GlobalFocusChangeWidget(QWidget* focusNode, QWidget* child, Render render, QWidget* parent)
    : QWidget(parent), m_focusNode(focusNode), m_child(child), m_render(std::move(render))
{
    setSingleChild(this, child);
    m_hasFocus = focusWithin(focusNode);
    if (m_render) {
        m_render(m_child, m_hasFocus);
        ++m_renders;
    }
    onApplicationFocusChange(this, [this] { onFocusChanged(); });
}

void GlobalFocusChangeWidget::onFocusChanged()
{
    const bool now = focusWithin(m_focusNode);
    if (now == m_hasFocus)
        return;
    m_hasFocus = now;
    if (m_render) {
        m_render(m_child, now);
        ++m_renders;
    }
}

GlobalBorderWhenFocusedWidget::GlobalBorderWhenFocusedWidget(QWidget* focusNode, std::optional<QColor> color,
                                                             QWidget* child, QWidget* parent)
    : QWidget(parent), m_focusNode(focusNode), m_color(std::move(color))
{
    setSingleChild(this, child);
    layout()->setContentsMargins(4, 4, 4, 4);
    m_hasPrimaryFocus = focusNode && focusNode->hasFocus();
    onApplicationFocusChange(this, [this] { onFocusChange(); });
}

QColor GlobalBorderWhenFocusedWidget::borderColor() const
{
    return m_color.value_or(ThemeManager::instance().palette().primary);
}

void GlobalBorderWhenFocusedWidget::onFocusChange()
{
    const bool primary = m_focusNode && QApplication::focusWidget() == m_focusNode;
    if (primary == m_hasPrimaryFocus)
        return;
    m_hasPrimaryFocus = primary;
    update();
}

void GlobalBorderWhenFocusedWidget::paintEvent(QPaintEvent*)
{
    if (!m_hasPrimaryFocus)
        return;
    // 2 px border, then 2 px padding: the child stays where the 4 px padding put it.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(borderColor(), 2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double radius = ThemeManager::instance().theme().raisedButton.radius;
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
}

GlobalColorPulseAnimation::GlobalColorPulseAnimation(QColor beginColor, QColor endColor, Render render, QWidget* child,
                                                     int durationMs, QWidget* parent)
    : QWidget(parent), m_begin(beginColor), m_end(endColor), m_duration(durationMs),
      m_animation(new QVariantAnimation(this))
{
    setSingleChild(this, child);
    m_curve = QEasingCurve(QEasingCurve::BezierSpline);
    m_curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    // Forward then backward, without end.
    m_animation->setDuration(2 * durationMs);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this, render](const QVariant& v) {
        const int ms = int(v.toDouble() * 2 * m_duration);
        const int inRun = ms <= m_duration ? ms : 2 * m_duration - ms;
        if (render)
            render(colorAt(inRun));
    });
    if (render)
        render(m_begin);
    m_animation->start();
}

QColor GlobalColorPulseAnimation::colorAt(int ms) const
{
    const double t = m_curve.valueForProgress(qBound(0.0, double(ms) / m_duration, 1.0));
    auto lerp = [t](int a, int b) { return int(qRound(a + (b - a) * t)); };
    return QColor(lerp(m_begin.red(), m_end.red()), lerp(m_begin.green(), m_end.green()),
                  lerp(m_begin.blue(), m_end.blue()), lerp(m_begin.alpha(), m_end.alpha()));
}

} // namespace tallyra
