/*
 * Lays out an icon beside a wrapping text, both in one colour that is fitted to the theme's
 * surface when the widget is built.
 */
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/readable_colors.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

// The line's colour as it reads on the theme's surface: on the chain's dark blue an amber or a red
// takes a lighter shade of itself until it reads at 4.5:1.
QColor cautionLineColor(const QColor& color)
{
    const ColorTheme& c = ThemeManager::instance().palette();
    QColor shown = color;
    // Each step goes a fifth of the way to white: a channel at 0.5 becomes 0.6, then 0.68. A
    // colour that reads well already skips the loop, and ten steps are the limit.
    for (int i = 0; i < 10 && contrastRatio(shown, c.surface) < kReadableContrast; ++i)
        shown = QColor::fromRgbF(shown.redF() + (1 - shown.redF()) * 0.2f, shown.greenF() + (1 - shown.greenF()) * 0.2f,
                                 shown.blueF() + (1 - shown.blueF()) * 0.2f);
    // On a light surface lighter shades lose contrast, so the steps may end without reaching the
    // ratio; the colour then stays as it was given.
    return contrastRatio(shown, c.surface) >= kReadableContrast ? shown : color;
}

} // namespace

ServiceOrderIntakeCautionLineWidget::ServiceOrderIntakeCautionLineWidget(const QString& text, const QColor& color,
                                                                         char32_t icon, QWidget* parent)
    : QWidget(parent), m_icon(new SymbolIconView(icon, 16, cautionLineColor(color))), m_text(new QLabel(text))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* iconColumn = new QVBoxLayout;
    iconColumn->setContentsMargins(0, 2, 0, 0);
    iconColumn->addWidget(m_icon);
    // The stretch keeps the icon beside the first line when the text wraps onto more.
    iconColumn->addStretch();
    row->addLayout(iconColumn);
    m_text->setObjectName(QStringLiteral("serviceCautionText"));
    // Left to itself, QLabel guesses the format and would render text that looks like markup as
    // rich text.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ControlStyles::label(m_text, ControlText::body, cautionLineColor(color));
    row->addWidget(m_text, 1, Qt::AlignTop);
}

} // namespace tallyra
