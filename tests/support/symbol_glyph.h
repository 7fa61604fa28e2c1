#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>

#include "core/theme/symbol_icon.h"

namespace tallyra::test {

// One glyph as the symbols font draws it, centred in a transparent box; empty without the font.
inline QImage symbolGlyphImage(char32_t codePoint, int pixelSize, const QColor& color, const QSize& box,
                               bool rounded = false)
{
    QImage image(box, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const std::optional<QFont> font = symbolIconFont(pixelSize, rounded);
    if (!font)
        return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(*font);
    p.setPen(color);
    p.drawText(QRectF(QPointF(), QSizeF(box)), Qt::AlignCenter, QString::fromUcs4(&codePoint, 1));
    return image;
}

} // namespace tallyra::test
