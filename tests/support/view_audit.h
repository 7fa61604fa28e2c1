#pragma once

// What a user cannot read on a shown view: texts cut off or cut short with an ellipsis, blank
// rows of its dropdowns, and texts on a fill below 4.5:1. For the view tests of any area above the
// shared controls (the workshop, the back office): each finding is one line naming the text.

#include <QAbstractButton>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "core/theme/readable_colors.h"
#include "support/drawn_text.h"
#include "widgets/choice_controls.h"
#include "widgets/dropdown_button.h"
#include "widgets/elided_label.h"
#include "widgets/table/painted_table_row.h"

namespace tallyra::test {

// Labels under root that show their text cut short with an ellipsis.
inline QStringList elidedTexts(QWidget* root)
{
    QStringList elided;
    for (GlobalElidedLabel* label : root->findChildren<GlobalElidedLabel*>()) {
        if (!label->isVisibleTo(root) || shownRect(label, root).isEmpty())
            continue;
        if (label->text() != label->fullText())
            elided << QStringLiteral("\"%1\" (%2): shown as \"%3\"")
                          .arg(label->fullText(), label->objectName(), label->text());
    }
    return elided;
}

// Dropdowns under root with an entry whose row would show no text.
inline QStringList blankDropdownRows(QWidget* root)
{
    QStringList blank;
    for (GlobalDropDownButtonBase* dropdown : root->findChildren<GlobalDropDownButtonBase*>()) {
        if (!dropdown->isVisibleTo(root))
            continue;
        const QString name = dropdown->objectName().isEmpty() ? dropdown->settings().label : dropdown->objectName();
        for (int i = 0; i < dropdown->listCount(); ++i)
            if (dropdown->listLabel(i).trimmed().isEmpty() && !dropdown->listSuffix(i))
                blank << QStringLiteral("dropdown %1: row %2 is blank").arg(name).arg(i);
        if (dropdown->hasPinnedSlot() && dropdown->pinnedLabel().trimmed().isEmpty() && !dropdown->pinnedSuffix())
            blank << QStringLiteral("dropdown %1: the pinned row is blank").arg(name);
    }
    return blank;
}

// The colour most pixels of rect have in image: the fill a text stands on.
inline QRgb fillUnder(const QImage& image, const QRect& rect)
{
    QHash<QRgb, int> counts;
    const QRect area = rect.intersected(image.rect());
    QRgb best = 0;
    int most = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y) | 0xFF000000u;
            const int n = ++counts[pixel];
            if (n > most) {
                most = n;
                best = pixel;
            }
        }
    return best;
}

// The text colour of w drawn on fill: what a segment names, its palette's text colour when enough
// pixels show it (for a label, one pixel near it: a small font's strokes never reach it), else the
// drawn pixel that stands out most from the fill (a view that paints its text itself).
inline QColor inkOf(const QWidget* w, const QImage& image, const QRect& rect, QRgb fill)
{
    // A segment paints its thin label in the colour it names; its glyphs' edges never reach it.
    if (const auto* segment = qobject_cast<const GlobalRadioButtonWidget*>(w))
        return segment->foregroundColor();
    const QColor said = w->palette().color(w->foregroundRole());
    const QRect area = rect.intersected(image.rect());
    int near = 0;
    int roughlyNear = 0;
    QColor outmost = QColor::fromRgb(fill);
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = QColor::fromRgb(image.pixel(x, y));
            const int off =
                qAbs(pixel.red() - said.red()) + qAbs(pixel.green() - said.green()) + qAbs(pixel.blue() - said.blue());
            near += off < 24;
            roughlyNear += off < 48;
            const double c = contrastRatio(pixel, QColor::fromRgb(fill));
            if (c > best) {
                best = c;
                outmost = pixel;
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

// Labels and buttons under root whose text reads below 4.5:1 on the fill it is drawn on, measured
// on image (root grabbed as shown), one that leaves no ink on it by the colour its palette names.
// Texts shown disabled are left out, as the guidelines do.
inline QStringList unreadableTexts(QWidget* root, const QImage& image)
{
    QStringList unreadable;
    const qreal scale = image.devicePixelRatio();
    const auto check = [&](QWidget* w, const QString& text) {
        if (text.trimmed().isEmpty() || !w->isVisibleTo(root) || !w->isEnabled())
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
            if (likeItsFill && ratio < kReadableContrast)
                unreadable << QStringLiteral("\"%1\" (%2): %3 on %4 is %5:1, it leaves no ink")
                                  .arg(text, w->objectName(), said.name(), QColor::fromRgb(fill).name())
                                  .arg(ratio, 0, 'f', 2);
            return;
        }
        const QColor ink = inkOf(w, image, pixels, fill);
        const double ratio = contrastRatio(ink, QColor::fromRgb(fill));
        if (ratio < kReadableContrast)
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

// The texts that painted table rows under root draw themselves: a part cut short whose row does
// not give it whole in its tool tip, and (with contrast) a text below 4.5:1 on the fill under it
// (a chip's, the row's, its focus tint), measured on image; a part of runs takes its runs' colours.
inline QStringList unreadablePaintedCells(QWidget* root, const QImage& image, bool contrast = true)
{
    QStringList found;
    const qreal scale = image.devicePixelRatio();
    for (GlobalPaintedTableRowWidget* row : root->findChildren<GlobalPaintedTableRowWidget*>()) {
        if (!row->isVisibleTo(root) || shownRect(row, root).isEmpty())
            continue;
        const QColor rowText = row->defaultTextStyle().color;
        const QPoint at = row->mapTo(root, QPoint(0, 0));
        for (qsizetype i = 0; i < row->paintedCellCount(); ++i) {
            const GlobalPaintedTableCell& cell = row->paintedCell(i);
            const QRect box = row->contentRect(i);
            for (const ListCellLine& line : cell.block.lines())
                for (const ListCellPart& part : line.parts) {
                    if (part.hidden || part.text.trimmed().isEmpty() || part.kind == ListCellPart::Kind::glyph)
                        continue;
                    const QRect rect = cell.block.partRect(part.name, box.size()).translated(box.topLeft() + at);
                    const QRect shown = rect & shownRect(row, root);
                    if (shown.width() < 4 || shown.height() < 4)
                        continue;
                    if (cell.block.partCut(part.name, box.size()) && !cell.wholeWhenCut.contains(part.name))
                        found << QStringLiteral("\"%1\" (%2): cut short in its cell").arg(part.text, part.name);
                    if (!contrast)
                        continue;
                    const QRect pixels(QPoint(qRound(shown.left() * scale), qRound(shown.top() * scale)),
                                       QSize(qRound(shown.width() * scale), qRound(shown.height() * scale)));
                    const QRgb fill = fillUnder(image, pixels);
                    // The colour the part names (the row's when none); of runs, the one that reads least.
                    const QColor own = part.style.color.isValid() ? part.style.color : rowText;
                    QColor ink = own;
                    for (const ListCellRun& run : part.runs) {
                        const QColor c = run.style.color.isValid() ? run.style.color : own;
                        if (contrastRatio(c, QColor::fromRgb(fill)) < contrastRatio(ink, QColor::fromRgb(fill)))
                            ink = c;
                    }
                    const double ratio = contrastRatio(ink, QColor::fromRgb(fill));
                    if (ratio < kReadableContrast)
                        found << QStringLiteral("\"%1\" (%2): %3 on %4 is %5:1")
                                     .arg(part.text, part.name, ink.name(), QColor::fromRgb(fill).name())
                                     .arg(ratio, 0, 'f', 2);
                }
        }
    }
    return found;
}

// Everything a user cannot read on root as it shows now, grabbed once.
inline QStringList unreadableOnScreen(QWidget* root, const QList<DrawnTextCheck>& drawn = {})
{
    const QImage image = root->grab().toImage();
    QStringList found = clippedTexts(root, drawn);
    found += elidedTexts(root);
    found += blankDropdownRows(root);
    found += unreadableTexts(root, image);
    return found;
}

} // namespace tallyra::test
