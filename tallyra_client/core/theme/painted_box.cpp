#include "core/theme/painted_box.h"

#include <QPainter>
#include <QPainterPath>

#include "core/theme/app_theme.h"

namespace tallyra {

void paintBoxLook(QPainter& painter, const QRectF& rect, const BoxLook& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool border = look.border.isValid() && look.border.alpha() > 0 && look.borderWidth > 0;
    if (look.fill.isValid() && look.fill.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.fill);
        painter.drawRoundedRect(rect, look.radius, look.radius);
    }
    if (border) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(look.border, look.borderWidth));
        const double half = look.borderWidth / 2;
        if (look.topLineOnly)
            painter.drawLine(QPointF(rect.left(), rect.top() + half), QPointF(rect.right(), rect.top() + half));
        else
            painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), look.radius, look.radius);
    }
    painter.restore();
}

PaintedBox::PaintedBox(LookOf look, QWidget* parent) : QWidget(parent), m_look(std::move(look)) {}

void PaintedBox::setLook(LookOf look)
{
    m_look = std::move(look);
    update();
}

BoxLook PaintedBox::look() const { return m_look ? m_look(ThemeManager::instance().palette()) : BoxLook{}; }

void PaintedBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintBoxLook(p, QRectF(rect()), look());
}

} // namespace tallyra
