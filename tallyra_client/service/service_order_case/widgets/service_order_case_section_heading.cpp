/*
 * Lays out a section's heading in one row and lets its trailing value change later. The
 * constructor builds both labels and then hands the value to setTrailing(), which stores it and
 * updates the label; the title stays as built.
 */
#include "service/service_order_case/widgets/service_order_case_section_heading.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "widgets/elided_label.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

ServiceOrderCaseSectionHeadingWidget::ServiceOrderCaseSectionHeadingWidget(char32_t icon, QString title,
                                                                           std::optional<QString> trailing,
                                                                           QWidget* parent)
    : QWidget(parent), m_title(std::move(title))
{
    setObjectName(QStringLiteral("ServiceOrderCaseSectionHeading"));
    const ColorTheme& palette = ThemeManager::instance().palette();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new SymbolIconView(icon, 16, palette.textMedium), 0, Qt::AlignVCenter);
    row->addSpacing(4);
    // The title's style is passed as a function of the text and colour themes, while the value's
    // style below is resolved here from the current theme.
    m_titleLabel = new GlobalElidedLabel(m_title, [](const TextTheme& text, const ColorTheme& colors) {
        return text.bodyMedium.withWeight(600).withColor(colors.primary);
    });
    m_titleLabel->setObjectName(QStringLiteral("ServiceOrderCaseSectionHeadingTitle"));
    row->addWidget(m_titleLabel, 0, Qt::AlignVCenter);
    m_trailingLabel = new QLabel;
    m_trailingLabel->setObjectName(QStringLiteral("ServiceOrderCaseSectionHeadingValue"));
    // A value is shown literally, even when it contains markup.
    m_trailingLabel->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(m_trailingLabel,
                             ThemeManager::instance().theme().textTheme.bodyMedium.withColor(palette.textMedium));
    // The space before the value goes with it.
    m_trailingLabel->setContentsMargins(8, 0, 0, 0);
    row->addWidget(m_trailingLabel, 0, Qt::AlignVCenter);
    // Takes up the spare width, which keeps the value next to the title instead of at the far
    // edge.
    row->addStretch(1);
    // Must follow the creation of m_trailingLabel, which setTrailing() uses without a null check.
    setTrailing(std::move(trailing));
}

void ServiceOrderCaseSectionHeadingWidget::setTrailing(std::optional<QString> trailing)
{
    m_trailing = std::move(trailing);
    m_trailingLabel->setText(m_trailing.value_or(QString()));
    // Visibility follows whether a value is present, not its length: nullopt hides the label and
    // its 8 point margin, while an empty string leaves the label visible with no text.
    m_trailingLabel->setVisible(m_trailing.has_value());
}

} // namespace tallyra
