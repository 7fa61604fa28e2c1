#include "widgets/stepper.h"

#include <QPainter>
#include <algorithm>
#include <optional>

#include "core/theme/app_theme.h"

namespace tallyra {

namespace {

constexpr double kRadius = 30;
constexpr double kLine = 220;
constexpr double kLineWidth = 4;
constexpr int kIconSize = 26;

const TextTheme& stepperText() { return ThemeManager::instance().theme().textTheme; }

QColor faint(const QColor& c)
{
    QColor out = c;
    out.setAlphaF(0.2 * c.alphaF());
    return out;
}

} // namespace

GlobalStepperWidget::GlobalStepperWidget(int activeStep, QList<GlobalStepperStepItem> steps, QWidget* parent)
    : QWidget(parent), m_active(activeStep), m_steps(std::move(steps))
{
    setObjectName(QStringLiteral("globalStepper"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

GlobalStepperWidget::StepState GlobalStepperWidget::stateOf(int step) const
{
    if (m_active >= 0 && step < m_active)
        return StepState::finished;
    return step == m_active ? StepState::active : StepState::upcoming;
}

int GlobalStepperWidget::naturalWidth() const
{
    const int n = int(m_steps.size());
    return n == 0 ? 0 : int(n * 2 * kRadius + (n - 1) * kLine);
}

int GlobalStepperWidget::naturalHeight() const
{
    const QFontMetrics label(stepperText().bodyMedium.withWeight(700).toFont());
    return int(2 * kRadius) + 8 + label.height() + 2;
}

QRectF GlobalStepperWidget::naturalLabelRect(int step) const
{
    const TextStyle& body = stepperText().bodyMedium;
    const QFont font = stateOf(step) == StepState::active ? body.withWeight(700).toFont() : body.toFont();
    const QFontMetricsF metrics(font);
    const double x = step * (2 * kRadius + kLine) + kRadius;
    const double width = std::min(metrics.horizontalAdvance(m_steps.at(step).label) + 1, 2 * kRadius + kLine * 0.8);
    // A label wider than its circle at either end of the row is moved in so that it ends there.
    const double left = std::clamp(x - width / 2, 0.0, std::max(0.0, naturalWidth() - width));
    return {left, 2 * kRadius + 8, width, QFontMetricsF(stepperText().bodyMedium.withWeight(700).toFont()).height()};
}

QRectF GlobalStepperWidget::labelRect(int step) const
{
    const double s = scale();
    const QRectF natural = naturalLabelRect(step);
    return {natural.x() * s, natural.y() * s, natural.width() * s, natural.height() * s};
}

QColor GlobalStepperWidget::finishedIconColor()
{
    // The scheme's on-primary is white in every theme, and so is the chain's primary: the text
    // colour of the filled headers reads on the primary in both.
    return ThemeManager::instance().palette().onHeader;
}

double GlobalStepperWidget::scale() const
{
    const int natural = naturalWidth();
    return natural > 0 ? double(width()) / natural : 1.0;
}

QSize GlobalStepperWidget::sizeHint() const { return {naturalWidth(), naturalHeight()}; }

QSize GlobalStepperWidget::minimumSizeHint() const { return {0, 0}; }

int GlobalStepperWidget::heightForWidth(int width) const
{
    const int natural = naturalWidth();
    return natural > 0 ? int(std::ceil(naturalHeight() * double(width) / natural)) : 0;
}

void GlobalStepperWidget::paintEvent(QPaintEvent*)
{
    if (m_steps.isEmpty())
        return;
    const ColorTheme& c = ThemeManager::instance().palette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = scale();
    p.scale(s, s);
    const double cy = kRadius;
    const int n = int(m_steps.size());
    const QFont labelFont = stepperText().bodyMedium.toFont();
    const QFont activeLabelFont = stepperText().bodyMedium.withWeight(700).toFont();
    const QFont lineFont = stepperText().bodySmall.toFont();

    // The lines first, through the centres, so the circles lie on them.
    for (int i = 0; i + 1 < n; ++i) {
        const double x0 = i * (2 * kRadius + kLine) + 2 * kRadius;
        p.setPen(QPen(stateOf(i) == StepState::finished ? c.primary : faint(c.primary), kLineWidth, Qt::SolidLine,
                      Qt::FlatCap));
        p.drawLine(QPointF(x0, cy), QPointF(x0 + kLine, cy));
        if (isLineTextShown(i)) {
            p.setFont(lineFont);
            p.setPen(c.primary);
            p.drawText(QRectF(x0, cy + kLineWidth / 2 + 8, kLine, QFontMetrics(lineFont).height()), Qt::AlignCenter,
                       m_steps.at(i).lineText);
        }
    }
    for (int i = 0; i < n; ++i) {
        const GlobalStepperStepItem& step = m_steps.at(i);
        const StepState state = stateOf(i);
        const double x = i * (2 * kRadius + kLine) + kRadius;
        const QRectF circle(x - kRadius, cy - kRadius, 2 * kRadius, 2 * kRadius);
        QColor iconColor;
        switch (state) {
        case StepState::finished:
            p.setPen(Qt::NoPen);
            p.setBrush(c.primary);
            iconColor = finishedIconColor();
            break;
        case StepState::active:
            p.setPen(QPen(c.primary, 2));
            p.setBrush(c.surface);
            iconColor = c.primary;
            break;
        case StepState::upcoming: {
            QPen dotted(faint(c.primary), 2);
            dotted.setDashPattern({3, 1.5}); // 6 and 3 at the pen's width
            p.setPen(dotted);
            p.setBrush(c.surface);
            iconColor = stepperUpcomingIcon();
            break;
        }
        }
        p.drawEllipse(circle.adjusted(1, 1, -1, -1));
        // The symbols font, not the label font: that has no glyph for the symbol's code point.
        if (const std::optional<QFont> iconFont =
                step.icon.codePoint ? symbolIconFont(kIconSize, step.icon.rounded) : std::nullopt) {
            p.setFont(*iconFont);
            p.setPen(iconColor);
            p.drawText(circle, Qt::AlignCenter, QString::fromUcs4(&step.icon.codePoint, 1));
        }
        const bool active = state == StepState::active;
        p.setFont(active ? activeLabelFont : labelFont);
        p.setPen(active ? c.primary : c.textHigh);
        p.drawText(naturalLabelRect(i), Qt::AlignHCenter | Qt::AlignTop, step.label);
    }
}

} // namespace tallyra
