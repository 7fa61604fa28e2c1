#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>
#include <optional>

#include "core/time/clock.h"

class QPainter;
class QSpacerItem;

namespace tallyra {

// The bare busy spinner: a ring of discrete segments turning while shown.
class GlobalWorkingIndicatorWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalWorkingIndicatorWidget(int size = 20, std::optional<QColor> color = std::nullopt,
                                          QWidget* parent = nullptr);
    QSize sizeHint() const override { return {m_size, m_size}; }
    int step() const { return m_step; }

    // The ring at a step of its turn, in a square of size at topLeft; for a view that shows it
    // in place of other content.
    static constexpr int kSteps = 8;
    static void paintRing(QPainter& p, QPointF topLeft, int size, int step, const QColor& first, const QColor& second);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_size;
    QColor m_first, m_second;
    int m_step = 0;
    TimerHandle m_timer;
};

// A spinner with a message above it; a filled card when the message is not empty.
class GlobalWorkingWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalWorkingWidget(const QString& message = {}, QWidget* parent = nullptr);
    void setMessage(const QString& message);
    QString message() const;
    bool isFilled() const { return !message().isEmpty(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_message;
    QSpacerItem* m_gap;
};

// The loading overlay in its loading state over an empty box that fills the space.
class GlobalLoadingWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalLoadingWidget(QWidget* parent = nullptr);
};

} // namespace tallyra
