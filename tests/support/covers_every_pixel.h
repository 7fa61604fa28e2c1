#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace tallyra::test {

// The pixels a view leaves as they were when drawn with its children over a colour it never uses:
// a view that says it paints opaque must leave none, since Qt paints nothing under it.
inline int uncoveredPixels(QWidget& view)
{
    const QColor probe(255, 0, 255);
    QImage shown(view.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(probe);
    view.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    int uncovered = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            uncovered += shown.pixelColor(x, y) == probe;
    return uncovered;
}

} // namespace tallyra::test
