#include "widgets/working_indicator.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtMath>

#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/ui/accessible.h"
#include "l10n/app_localizations.h"
#include "widgets/fitted_text_label.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_lines.h"

namespace tallyra {

namespace {

// The message wrapped to the width, at most five lines, the fifth cut with an ellipsis.
class WorkingMessageLabel final : public FittedTextLabel {
public:
    explicit WorkingMessageLabel(QWidget* parent) : FittedTextLabel(parent) { setWordWrap(true); }

protected:
    QString fitted(const QString& full, int width) const override
    {
        return wrappedTextLines(full, font(), width, 5).join(u'\n');
    }
};

} // namespace

GlobalWorkingIndicatorWidget::GlobalWorkingIndicatorWidget(int size, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), m_size(size)
{
    const auto& palette = ThemeManager::instance().palette();
    m_first = color.value_or(palette.navy);
    m_second = palette.primary;
    setFixedSize(size, size);
    // Read as "Loading" where a view lets it hold the keys while it waits.
    setAccessibleAs(this,
                    {.role = QAccessible::Animation,
                     .name = [] { return AppLocalizations::current().fetchingGeneralText(); },
                     .leaf = true});
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GlobalWorkingIndicatorWidget::paintRing(QPainter& p, QPointF topLeft, int size, int step, const QColor& first,
                                             const QColor& second)
{
    p.setRenderHint(QPainter::Antialiasing);
    const double r = size / 2.0;
    const double dot = std::max(2.0, size / 7.0);
    for (int i = 0; i < kSteps; ++i) {
        const double angle = 2 * M_PI * i / kSteps - M_PI / 2;
        const QPointF c(r + (r - dot) * std::cos(angle), r + (r - dot) * std::sin(angle));
        const int age = (i - step + kSteps) % kSteps;
        p.setPen(Qt::NoPen);
        p.setBrush(age < kSteps / 2 ? first : second);
        p.drawEllipse(topLeft + c, dot * (1.0 - 0.08 * age), dot * (1.0 - 0.08 * age));
    }
}

void GlobalWorkingIndicatorWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintRing(p, QPointF(0, 0), m_size, m_step, m_first, m_second);
}

void GlobalWorkingIndicatorWidget::showEvent(QShowEvent*)
{
    m_timer = appClock().periodic(100, [this] {
        m_step = (m_step + 1) % kSteps;
        update();
    });
}

void GlobalWorkingIndicatorWidget::hideEvent(QHideEvent*) { m_timer.cancel(); }

GlobalWorkingWidget::GlobalWorkingWidget(const QString& message, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(0);
    // Centred between stretches, the message at the whole width: an aligned layout would give it
    // only its size hint, which wraps early.
    column->addStretch(1);
    m_message = new WorkingMessageLabel(this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    ControlStyles::workingMessage(m_message);
    column->addWidget(m_message);
    m_gap = new QSpacerItem(0, 24, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addSpacerItem(m_gap);
    column->addWidget(new GlobalWorkingIndicatorWidget(50, std::nullopt, this), 0, Qt::AlignHCenter);
    column->addStretch(1);
    setMessage(message);
}

void GlobalWorkingWidget::setMessage(const QString& message)
{
    static_cast<WorkingMessageLabel*>(m_message)->setFullText(message);
    m_message->setVisible(!message.isEmpty());
    m_gap->changeSize(0, message.isEmpty() ? 0 : 24, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout()->invalidate();
    update();
}

QString GlobalWorkingWidget::message() const { return static_cast<const WorkingMessageLabel*>(m_message)->fullText(); }

void GlobalWorkingWidget::paintEvent(QPaintEvent*)
{
    if (!isFilled())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ThemeManager::instance().palette().surface);
    p.drawRoundedRect(rect().adjusted(4, 4, -4, -4), 6, 6);
}

GlobalLoadingWidget::GlobalLoadingWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("globalLoading"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    new GlobalLoadingOverlayWidget(this, true);
}

} // namespace tallyra
