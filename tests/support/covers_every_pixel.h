#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace tallyra::test {

// What a view shows drawn with its children over a plain fill, without the window's background.
inline QImage drawnOver(QWidget& view, const QColor& fill)
{
    QImage out(view.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(fill);
    view.render(&out, QPoint(), QRegion(), QWidget::DrawChildren);
    return out;
}

// The pixels a view leaves as they were when drawn over a colour it never uses: a view that says
// it paints opaque must leave none, since Qt paints nothing under it.
inline int uncoveredPixels(QWidget& view)
{
    const QColor probe(255, 0, 255);
    const QImage shown = drawnOver(view, probe);
    int uncovered = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            uncovered += shown.pixelColor(x, y) == probe;
    return uncovered;
}

// The pixels inside rect that are nearly white, such as those of a light text.
inline int nearWhitePixels(const QImage& image, const QRect& rect)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += image.pixelColor(x, y).lightness() > 220;
    return count;
}

} // namespace tallyra::test
