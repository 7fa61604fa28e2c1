#include "widgets/tween.h"

#include <algorithm>

namespace tallyra {

namespace {
qint64 tweenNowMs() { return appClock().now().toMSecsSinceEpoch(); }
constexpr int kTweenFrameMs = 16;
} // namespace

ClockTween::ClockTween(int durationMs, QEasingCurve curve, double start, QObject* parent)
    : QObject(parent), m_duration(std::max(0, durationMs)), m_curve(curve), m_runCurve(curve), m_value(start),
      m_from(start), m_to(start)
{}

void ClockTween::animateTo(double target, std::optional<QEasingCurve> curve)
{
    if (target == m_to && (isRunning() || m_value == target))
        return;
    m_from = m_value;
    m_to = target;
    m_runCurve = curve.value_or(m_curve);
    if (m_duration == 0) {
        jumpTo(target);
        return;
    }
    m_startedAt = tweenNowMs();
    m_ticks = appClock().periodic(kTweenFrameMs, [this] { step(); });
    m_end = appClock().singleShot(m_duration, [this] { step(); });
}

void ClockTween::jumpTo(double value)
{
    m_ticks.cancel();
    m_end.cancel();
    m_from = m_to = value;
    if (m_value != value) {
        m_value = value;
        Q_EMIT valueChanged(m_value);
    }
}

void ClockTween::step()
{
    const double t = std::clamp(double(tweenNowMs() - m_startedAt) / m_duration, 0.0, 1.0);
    m_value = t >= 1.0 ? m_to : m_from + (m_to - m_from) * m_runCurve.valueForProgress(t);
    if (t >= 1.0) {
        m_ticks.cancel();
        m_end.cancel();
    }
    Q_EMIT valueChanged(m_value);
    if (t >= 1.0)
        Q_EMIT finished();
}

QColor mixColors(const QColor& a, const QColor& b, double t)
{
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(float(mix(a.redF(), b.redF())), float(mix(a.greenF(), b.greenF())),
                            float(mix(a.blueF(), b.blueF())), float(mix(a.alphaF(), b.alphaF())));
}

ColorTransition::ColorTransition(int durationMs, QColor start, QObject* parent)
    : QObject(parent), m_tween(new ClockTween(durationMs, QEasingCurve::Linear, 1, this)), m_from(start), m_to(start)
{
    connect(m_tween, &ClockTween::valueChanged, this, &ColorTransition::changed);
}

void ColorTransition::setTarget(const QColor& color)
{
    if (color == m_to)
        return;
    m_from = current();
    m_to = color;
    m_tween->jumpTo(0);
    m_tween->animateTo(1);
}

void ColorTransition::jumpTo(const QColor& color)
{
    m_from = m_to = color;
    m_tween->jumpTo(1);
    Q_EMIT changed();
}

QColor ColorTransition::current() const
{
    return m_tween->value() >= 1 ? m_to : mixColors(m_from, m_to, m_tween->value());
}

} // namespace tallyra
