#pragma once

// Texts on a fill below 4.5:1: the labels and buttons of a shown view measured on its picture, and
// what the views of the layers above draw themselves (painted rows, a segment's thin label), which
// those layers add to the check (support/painted_contrast.cpp). Every picture of the suite runs it.

#include <QAbstractButton>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <optional>

#include "core/theme/readable_colors.h"
#include "support/control_places.h"
#include "support/drawn_text.h"

namespace tallyra::test {

// Whether a view's text in the colour ink, at ratio to its fill, is of a kind allowed.
using ContrastAllowed = std::function<bool(const QWidget* view, const QColor& ink, double ratio)>;

// What a layer above adds to the check: the ink colour a view of it names for its own text (none:
// not such a view), and the unreadable texts its painted views under root draw on image.
struct PaintedContrast {
    std::function<std::optional<QColor>(const QWidget*)> namedInk;
    std::function<QStringList(QWidget* root, const QImage& image, const ContrastAllowed& allowed)> paintedTexts;
};

inline QList<PaintedContrast>& paintedContrastChecks()
{
    static QList<PaintedContrast> checks;
    return checks;
}

// The colour most pixels of rect have in image: the fill a text stands on.
inline QRgb fillUnder(const QImage& image, const QRect& rect)
{
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32)
        return fillUnder(image.convertToFormat(QImage::Format_ARGB32), rect);
    QHash<QRgb, int> counts;
    const QRect area = rect.intersected(image.rect());
    QRgb best = 0;
    int most = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = line[x] | 0xFF000000u;
            const int n = ++counts[pixel];
            if (n > most) {
                most = n;
                best = pixel;
            }
        }
    }
    return best;
}

// The text colour of w drawn on fill: what the view names, its palette's text colour when enough
// pixels show it (for a label, one pixel near it: a small font's strokes never reach it), else the
// drawn pixel that stands out most from the fill (a view that paints its text itself).
inline QColor inkOf(const QWidget* w, const QImage& image, const QRect& rect, QRgb fill)
{
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32)
        return inkOf(w, image.convertToFormat(QImage::Format_ARGB32), rect, fill);
    // A segment paints its thin label in the colour it names; its glyphs' edges never reach it.
    for (const PaintedContrast& check : paintedContrastChecks())
        if (check.namedInk)
            if (const std::optional<QColor> named = check.namedInk(w))
                return *named;
    const QColor said = w->palette().color(w->foregroundRole());
    const QRect area = rect.intersected(image.rect());
    int near = 0;
    int roughlyNear = 0;
    QColor outmost = QColor::fromRgb(fill);
    double best = 1.0;
    QHash<QRgb, double> ratios;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb rgb = line[x] | 0xFF000000u;
            const QColor pixel = QColor::fromRgb(rgb);
            const int off =
                qAbs(pixel.red() - said.red()) + qAbs(pixel.green() - said.green()) + qAbs(pixel.blue() - said.blue());
            near += off < 24;
            roughlyNear += off < 48;
            if (rgb == fill)
                continue;
            auto known = ratios.constFind(rgb);
            if (known == ratios.constEnd())
                known = ratios.insert(rgb, contrastRatio(pixel, QColor::fromRgb(fill)));
            if (*known > best) {
                best = *known;
                outmost = pixel;
            }
        }
    }
    // A label draws its text in its palette's colour; a small one's thin strokes only come near it,
    // or, light on a strong fill, stop on the way to it from the fill.
    const bool label = qobject_cast<const QLabel*>(w) != nullptr;
    const QColor under = QColor::fromRgb(fill);
    const auto between = [](int v, int a, int b) { return v >= qMin(a, b) - 8 && v <= qMax(a, b) + 8; };
    const bool onTheWay = between(outmost.red(), under.red(), said.red())
        && between(outmost.green(), under.green(), said.green()) && between(outmost.blue(), under.blue(), said.blue());
    return near >= 3 || (label && (roughlyNear >= 1 || onTheWay)) ? said : outmost;
}

// The dialog layer drawn over all others under root, none when no layer shows: a layer covers
// what is below it (behind its barrier, dimmed by design, or under its dialog).
inline const QWidget* topLayerUnder(QWidget* root)
{
    const QWidget* top = nullptr;
    for (const QWidget* w : root->findChildren<QWidget*>())
        if (w->inherits("tallyra::DialogLayer") && w->isVisibleTo(root) && !shownRect(w, root).isEmpty())
            top = w;
    return top;
}

// Whether w is drawn below the top layer: in another layer, or under all layers in its window.
// The banner and the loading overlay stand above every layer.
inline bool belowTheTopLayer(const QWidget* w, const QWidget* top)
{
    if (!top)
        return false;
    const QWidget* layer = drawingLayerOf(w);
    return layer != top && !(layer && layer->property("tallyraAboveDialogs").toBool()) && !top->isAncestorOf(layer);
}

// The shown views under root drawn above every dialog layer: the loading overlay, which dims the
// view it covers while it works, and the banner, which hides what it stands over.
inline QList<const QWidget*> shownOverlaysUnder(QWidget* root)
{
    QList<const QWidget*> overlays;
    for (const QWidget* w : root->findChildren<QWidget*>())
        if (w->property("tallyraAboveDialogs").toBool() && w->isVisibleTo(root) && !shownRect(w, root).isEmpty())
            overlays << w;
    return overlays;
}

// Whether w stands under one of overlays (dimmed or hidden by it), not in it.
inline bool underAnOverlay(const QWidget* w, const QList<const QWidget*>& overlays, const QWidget* root)
{
    const QRect shown = shownRect(w, root);
    return std::any_of(overlays.begin(), overlays.end(), [&](const QWidget* o) {
        return o != w && !o->isAncestorOf(w) && shownRect(o, root).intersects(shown);
    });
}

// Whether w's text is dimmed or hidden where it stands: below the top dialog layer, or under the
// loading overlay or the banner.
inline bool dimmedByWhatCoversIt(const QWidget* w, const QWidget* top, const QList<const QWidget*>& overlays,
                                 const QWidget* root)
{
    return belowTheTopLayer(w, top) || underAnOverlay(w, overlays, root);
}

// Labels and buttons under root whose text reads below 4.5:1 on the fill it is drawn on, measured
// on image (root grabbed as shown), one that leaves no ink on it by the colour its palette names.
// Texts shown disabled are left out, as the guidelines do, and so are the texts below the top
// dialog layer or under the loading overlay or the banner, and the kinds allowed.
inline QStringList unreadableTexts(QWidget* root, const QImage& grabbed, const ContrastAllowed& allowed = {})
{
    QStringList unreadable;
    const QImage image = grabbed.convertToFormat(QImage::Format_ARGB32);
    const qreal scale = grabbed.devicePixelRatio();
    const QWidget* top = topLayerUnder(root);
    const QList<const QWidget*> overlays = shownOverlaysUnder(root);
    const auto check = [&](QWidget* w, const QString& text) {
        if (text.trimmed().isEmpty() || !w->isVisibleTo(root) || !w->isEnabled()
            || dimmedByWhatCoversIt(w, top, overlays, root))
            return;
        const QRect shown = shownRect(w, root);
        if (shown.width() < 4 || shown.height() < 4)
            return;
        const QRect pixels(QPoint(qRound(shown.left() * scale), qRound(shown.top() * scale)),
                           QSize(qRound(shown.width() * scale), qRound(shown.height() * scale)));
        const QRgb fill = fillUnder(image, pixels);
        // A text that leaves no ink is either not drawn or drawn in (nearly) the colour of its
        // fill, white on white: its palette's colour tells which.
        if (inkPixels(image, pixels) < 3) {
            const QColor said = w->palette().color(w->foregroundRole());
            const QColor seen =
                QColor::fromRgbF(float(said.redF() * said.alphaF() + qRed(fill) / 255.0 * (1 - said.alphaF())),
                                 float(said.greenF() * said.alphaF() + qGreen(fill) / 255.0 * (1 - said.alphaF())),
                                 float(said.blueF() * said.alphaF() + qBlue(fill) / 255.0 * (1 - said.alphaF())));
            const bool likeItsFill = qAbs(qGray(seen.rgb()) - qGray(fill)) <= 48;
            const double ratio = contrastRatio(said, QColor::fromRgb(fill));
            if (likeItsFill && ratio < kReadableContrast && !(allowed && allowed(w, said, ratio)))
                unreadable << QStringLiteral("\"%1\" (%2): %3 on %4 is %5:1, it leaves no ink")
                                  .arg(text, w->objectName(), said.name(), QColor::fromRgb(fill).name())
                                  .arg(ratio, 0, 'f', 2);
            return;
        }
        const QColor ink = inkOf(w, image, pixels, fill);
        const double ratio = contrastRatio(ink, QColor::fromRgb(fill));
        if (ratio < kReadableContrast && !(allowed && allowed(w, ink, ratio)))
            unreadable << QStringLiteral("\"%1\" (%2): %3 on %4 is %5:1")
                              .arg(text, w->objectName(), ink.name(), QColor::fromRgb(fill).name())
                              .arg(ratio, 0, 'f', 2);
    };
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->pixmap().isNull())
            check(label, label->text());
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
        check(button, button->text());
    return unreadable;
}

// Every text under root that reads below 4.5:1 on image: its labels and buttons, and what the
// layers above paint themselves; but for the views allowed names.
inline QStringList unreadableInPicture(QWidget* root, const QImage& image, const ContrastAllowed& allowed = {})
{
    QStringList found = unreadableTexts(root, image, allowed);
    for (const PaintedContrast& check : paintedContrastChecks())
        if (check.paintedTexts)
            found += check.paintedTexts(root, image, allowed);
    return found;
}

} // namespace tallyra::test
