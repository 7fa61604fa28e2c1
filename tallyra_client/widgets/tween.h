#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QObject>
#include <functional>
#include <optional>

#include "core/time/clock.h"

namespace tallyra {

// A number that moves to its target over a fixed time on the app clock (virtual time in tests),
// eased by a curve. Starting again from wherever it is when the target changes midway.
class ClockTween : public QObject {
    Q_OBJECT
    // Read by the tests' pictures, which wait for the moves to end.
    Q_PROPERTY(bool tweenRunning READ isRunning)
public:
    ClockTween(int durationMs, QEasingCurve curve = QEasingCurve::Linear, double start = 0, QObject* parent = nullptr);

    // Moves to target over the duration, with the given curve for this run (else the tween's own).
    void animateTo(double target, std::optional<QEasingCurve> curve = std::nullopt);
    // Sets the value at once, stopping a run.
    void jumpTo(double value);

    double value() const { return m_value; }
    double target() const { return m_to; }
    bool isRunning() const { return m_ticks.isActive(); }
    int durationMs() const { return m_duration; }

Q_SIGNALS:
    void valueChanged(double value);
    void finished();

private:
    void step();
    int m_duration;
    QEasingCurve m_curve;
    QEasingCurve m_runCurve;
    double m_value;
    double m_from;
    double m_to;
    qint64 m_startedAt = 0;
    TimerHandle m_ticks;
    TimerHandle m_end;
};

// A colour that fades to each new target over a fixed time.
class ColorTransition : public QObject {
    Q_OBJECT
public:
    ColorTransition(int durationMs, QColor start, QObject* parent = nullptr);

    void setTarget(const QColor& color);
    void jumpTo(const QColor& color);
    QColor current() const;
    QColor target() const { return m_to; }

Q_SIGNALS:
    void changed();

private:
    ClockTween* m_tween;
    QColor m_from;
    QColor m_to;
};

// The colour between a and b at t (0 gives a, 1 gives b), channel by channel with alpha.
QColor mixColors(const QColor& a, const QColor& b, double t);

} // namespace tallyra
