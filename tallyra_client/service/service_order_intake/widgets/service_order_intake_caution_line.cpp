#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/control_styles.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

ServiceOrderIntakeCautionLineWidget::ServiceOrderIntakeCautionLineWidget(const QString& text, const QColor& color,
                                                                         char32_t icon, QWidget* parent)
    : QWidget(parent), m_icon(new SymbolIconView(icon, 16, color)), m_text(new QLabel(text))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* iconColumn = new QVBoxLayout;
    iconColumn->setContentsMargins(0, 2, 0, 0);
    iconColumn->addWidget(m_icon);
    iconColumn->addStretch();
    row->addLayout(iconColumn);
    m_text->setObjectName(QStringLiteral("serviceCautionText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ControlStyles::label(m_text, ControlText::body, color);
    row->addWidget(m_text, 1, Qt::AlignTop);
}

} // namespace tallyra
