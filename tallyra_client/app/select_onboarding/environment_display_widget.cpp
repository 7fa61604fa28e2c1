/*
 * Paints a rounded pill behind one label, or collapses to a zero-size box when the environment is
 * not in the list given. The choice is made once, in the constructor: m_label stays null in the
 * empty case, and the text, the size hint and the painting all depend on that pointer.
 */
#include "app/select_onboarding/environment_display_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "data/device/device_data.h"

namespace tallyra {

namespace {
// The environment's own name with a capital first letter ("Production").
QString environmentWord(EnvironmentENUM environment)
{
    QString word = environmentName(environment);
    // Needs a non-empty name, since the first character is replaced in place.
    word[0] = word[0].toUpper();
    return word;
}
} // namespace

EnvironmentDisplayWidget::EnvironmentDisplayWidget(EnvironmentENUM environment,
                                                   QList<EnvironmentENUM> visibleEnvironments, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("environmentBadge"));
    if (!visibleEnvironments.contains(environment)) {
        setFixedSize(0, 0);
        return;
    }
    m_fill =
        environment == EnvironmentENUM::production ? ThemeManager::instance().palette().accent : statusWarningColor();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 2, 10, 2);
    m_label = new QLabel(environmentWord(environment));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    ControlStyles::label(m_label, ControlText::small, textOnStrongFill());
    row->addWidget(m_label);
}

QString EnvironmentDisplayWidget::text() const { return m_label ? m_label->text() : QString(); }

// With a label the size comes from the row layout, its margins included.
QSize EnvironmentDisplayWidget::sizeHint() const { return m_label ? QWidget::sizeHint() : QSize(0, 0); }

void EnvironmentDisplayWidget::paintEvent(QPaintEvent*)
{
    if (!m_label)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_fill);
    // Half the height as radius makes both ends semicircles: a badge 24 high gets a radius of 12.
    p.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
}

} // namespace tallyra
