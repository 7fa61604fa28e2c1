/*
 * Paints rounded theme boxes either directly as antialiased shapes or by stretching a small cached
 * picture. The widget asks its look function for a look from the current palette at each paint and
 * hands it to the direct painter. The stretched way keeps pictures in the application's pixmap
 * cache and their middle colours in a static table, both under the caller's key, and draws a
 * picture again when either entry is gone.
 */
#include "core/theme/painted_box.h"

#include <cmath>

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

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
        // The pen is centred on its path, so the path moves in by half the width to keep the
        // stroke inside rect: a width of 1 insets it by 0.5.
        const double half = look.borderWidth / 2;
        if (look.topLineOnly)
            painter.drawLine(QPointF(rect.left(), rect.top() + half), QPointF(rect.right(), rect.top() + half));
        else
            painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), look.radius, look.radius);
    }
    painter.restore();
}

void paintStretchedBox(QPainter& painter, const QRect& rect, int corner, const QString& key,
                       const std::function<void(QPainter& painter, const QRect& rect)>& draw)
{
    // Corner 10 gives a picture 21 pixels square with its middle at index 10. The key must stand
    // for everything draw depends on, corner included, because a picture found under it is used
    // without a look at its size.
    const int side = 2 * corner + 1;
    const QTransform& transform = painter.transform();
    // Copied pixels match the direct drawing only on whole pixels, so a shift of 0.5 is drawn
    // directly too.
    const bool whole = transform.type() <= QTransform::TxTranslate && transform.dx() == std::floor(transform.dx())
        && transform.dy() == std::floor(transform.dy());
    if (corner <= 0 || rect.width() <= side || rect.height() <= side || !whole || !painter.device()
        || painter.device()->devicePixelRatioF() != 1.0) {
        draw(painter, rect);
        return;
    }
    // The middle's colour of each picture, read once.
    static QHash<QString, QRgb> middles;
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture) || !middles.contains(key)) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            draw(p, QRect(0, 0, side, side));
        }
        picture = QPixmap::fromImage(image);
        QPixmapCache::insert(key, picture);
        // Keeps the table bounded; a key dropped here has its picture drawn again at its next use.
        if (middles.size() > 256)
            middles.clear();
        // In this format pixel() gives the premultiplied value, hence qUnpremultiply before the
        // fill below.
        middles.insert(key, image.pixel(corner, corner));
    }
    const QRgb middle = middles.value(key);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const int inner = rect.width() - 2 * corner;
    const int innerHeight = rect.height() - 2 * corner;
    const int left = rect.left();
    const int top = rect.top();
    // With corner 10 and a width of 100, inner is 80 and the right corners start at left + 90,
    // copied from picture columns 11 to 20.
    const int right = rect.left() + corner + inner;
    const int bottom = rect.top() + corner + innerHeight;
    // The corners as drawn.
    painter.drawPixmap(QPoint(left, top), picture, QRect(0, 0, corner, corner));
    painter.drawPixmap(QPoint(right, top), picture, QRect(corner + 1, 0, corner, corner));
    painter.drawPixmap(QPoint(left, bottom), picture, QRect(0, corner + 1, corner, corner));
    painter.drawPixmap(QPoint(right, bottom), picture, QRect(corner + 1, corner + 1, corner, corner));
    // The edges, each stretched from its middle line.
    painter.drawPixmap(QRect(left + corner, top, inner, corner), picture, QRect(corner, 0, 1, corner));
    painter.drawPixmap(QRect(left + corner, bottom, inner, corner), picture, QRect(corner, corner + 1, 1, corner));
    painter.drawPixmap(QRect(left, top + corner, corner, innerHeight), picture, QRect(0, corner, corner, 1));
    painter.drawPixmap(QRect(right, top + corner, corner, innerHeight), picture, QRect(corner + 1, corner, corner, 1));
    // The middle: one colour.
    if (qAlpha(middle) > 0)
        painter.fillRect(QRect(left + corner, top + corner, inner, innerHeight),
                         QColor::fromRgba(qUnpremultiply(middle)));
    painter.restore();
}

PaintedBox::PaintedBox(LookOf look, QWidget* parent) : QWidget(parent), m_look(std::move(look)) {}

void PaintedBox::setLook(LookOf look)
{
    m_look = std::move(look);
    update();
}

// An empty look function gives a BoxLook with invalid colours, which paints nothing.
BoxLook PaintedBox::look() const { return m_look ? m_look(ThemeManager::instance().palette()) : BoxLook{}; }

void PaintedBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintBoxLook(p, QRectF(rect()), look());
}

} // namespace tallyra
