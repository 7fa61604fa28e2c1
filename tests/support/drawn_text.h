#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>
#include <QtMath>

namespace tallyra::test {

// How many pixels of rect in a grabbed image stand out from the colour at the rect's top left
// corner (its background) by more than a tint: the ink of drawn text or marks.
inline int inkPixels(const QImage& image, const QRect& rect)
{
    const QRect area = rect.intersected(image.rect());
    if (area.isEmpty())
        return 0;
    const int background = qGray(image.pixel(area.topLeft()));
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAbs(qGray(image.pixel(x, y)) - background) > 48)
                ++ink;
    return ink;
}

// The part of child that shows on screen inside root: the child's rectangle in root's
// coordinates, cut to each ancestor's rectangle on the way up.
inline QRect shownRect(const QWidget* child, const QWidget* root)
{
    QRect shown(child->mapTo(root, QPoint(0, 0)), child->size());
    for (const QWidget* w = child->parentWidget(); w && w != root; w = w->parentWidget())
        shown &= QRect(w->mapTo(root, QPoint(0, 0)), w->size());
    return shown & root->rect();
}

// The shown labels under root whose text is cut off, each as its text and why: a line wider than
// the label's contents, wrapped lines lower than the label, or a label its ancestors cut (labels
// in a scrolling view are only checked for their own size). Text the label itself cut with an
// ellipsis fits and passes.
inline QStringList clippedLabels(QWidget* root)
{
    QStringList clipped;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(root) || label->text().trimmed().isEmpty() || !label->pixmap().isNull())
            continue;
        const QRect contents = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                              -label->margin());
        const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        const QString name = QStringLiteral("\"%1\" (%2)").arg(label->text(), label->objectName());
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height())
                clipped << name + QStringLiteral(": its lines need %1 of %2 pixels in height")
                                      .arg(label->heightForWidth(label->width()))
                                      .arg(label->height());
        } else {
            QSize needed;
            if (rich) {
                QTextDocument document;
                document.setDefaultFont(label->font());
                document.setDocumentMargin(0);
                document.setHtml(label->text());
                needed = QSize(qCeil(document.idealWidth()), label->fontMetrics().height());
            } else {
                needed = label->fontMetrics().size(0, label->text());
            }
            if (needed.width() > contents.width() + 1)
                clipped << name
                        + QStringLiteral(": needs %1 of %2 pixels in width").arg(needed.width()).arg(contents.width());
            else if (needed.height() > contents.height() + 1)
                clipped << name
                        + QStringLiteral(": needs %1 of %2 pixels in height").arg(needed.height()).arg(contents.height());
        }
        // Cut by the views around it: up to the nearest scrolling view's viewport, where only a
        // view that does not scroll sideways cuts it (it may scroll up and down).
        const QWidget* viewport = nullptr;
        const QAbstractScrollArea* area = nullptr;
        for (const QWidget* w = label->parentWidget(); w && w != root && !area; w = w->parentWidget())
            if ((area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget())) && area->viewport() == w)
                viewport = w;
            else
                area = nullptr;
        const QWidget* top = viewport ? viewport : root;
        const QRect whole(label->mapTo(top, QPoint(0, 0)), label->size());
        QRect shown = shownRect(label, top);
        if (viewport) {
            shown = whole;
            for (const QWidget* w = label->parentWidget(); w && w != viewport; w = w->parentWidget()) {
                if (w->parentWidget() == viewport)
                    break;
                shown &= QRect(w->mapTo(top, QPoint(0, 0)), w->size());
            }
            if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                shown &= QRect(0, whole.top(), viewport->width(), whole.height());
        }
        if (shown != whole)
            clipped << name + QStringLiteral(": cut by the views around it");
    }
    return clipped;
}

} // namespace tallyra::test
