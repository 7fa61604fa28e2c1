/*
 * Shows the theme's info glyph inside a GlobalTooltip and makes that tooltip the only item of a
 * marginless row, so the widget takes no more room than they ask for.
 */
#include "service/service_order_intake/widgets/service_order_intake_info_icon.h"

#include <QHBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "widgets/copy_views.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

// m_icon must stay declared before m_tooltip in the header: members are built in that order, and
// the tooltip wraps the icon.
ServiceOrderIntakeInfoIconWidget::ServiceOrderIntakeInfoIconWidget(std::optional<QString> message,
                                                                   std::optional<QList<SimpleTextSpanItem>> richMessage,
                                                                   int size, QWidget* parent)
    : QWidget(parent), m_icon(new SymbolIconView(ViewGlyph::info, size, ThemeManager::instance().palette().textMedium)),
      m_tooltip(new GlobalTooltip(m_icon, message.value_or(QString()), std::move(richMessage)))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_tooltip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace tallyra
