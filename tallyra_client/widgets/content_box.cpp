#include "widgets/content_box.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"

namespace tallyra {

GlobalContentBoxWidget::GlobalContentBoxWidget(QWidget* child, Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_child(child)
{
    setObjectName(QStringLiteral("globalContentBox"));
    auto* column = new QVBoxLayout(this);
    const int padding = m_options.dense ? 4 : 14;
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(0);
    if (child)
        column->addWidget(child);
}

QColor GlobalContentBoxWidget::color() const
{
    return m_options.color.value_or(ThemeManager::instance().palette().outlineLight);
}

void GlobalContentBoxWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const qreal radius = std::min<qreal>(this->radius(), std::min(r.width(), r.height()) / 2);
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    if (m_options.flatBottom && radius > 0) {
        // Square off the bottom half.
        QPainterPath bottom;
        bottom.addRect(QRectF(r.left(), r.center().y(), r.width(), r.height() / 2));
        path = path.united(bottom);
    }
    p.fillPath(path, color());
}

} // namespace tallyra
