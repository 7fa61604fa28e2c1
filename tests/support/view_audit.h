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

#include "support/drawn_text.h"
#include "support/text_contrast.h"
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

// The texts that painted table rows under root draw themselves: (with cuts) a part cut short whose row does
// not give it whole in its tool tip, and (with contrast) a text below 4.5:1 on the fill under it
// (a chip's, the row's, its focus tint), measured on image; a part of runs takes its runs' colours.
inline QStringList unreadablePaintedCells(QWidget* root, const QImage& grabbed, bool contrast = true,
                                          const ContrastAllowed& allowed = {}, bool cuts = true)
{
    QStringList found;
    const QImage image = grabbed.convertToFormat(QImage::Format_ARGB32);
    const qreal scale = grabbed.devicePixelRatio();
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
                    if (cuts && cell.block.partCut(part.name, box.size()) && !cell.wholeWhenCut.contains(part.name))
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
                    if (ratio < kReadableContrast && !(allowed && allowed(row, ink, ratio)))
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
