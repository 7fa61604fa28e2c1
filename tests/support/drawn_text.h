#pragma once

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QVariant>
#include <QWidget>
#include <QtMath>
#include <algorithm>
#include <functional>
#include <optional>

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

// Whether the views around w cut what it draws (ink, in w's coordinates; all of w when none): up
// to the nearest scrolling view's viewport, where only a view that does not scroll sideways cuts
// it (it may scroll up and down). A view wider than its text may stick out where it draws nothing.
inline bool cutByTheViewsAround(const QWidget* w, const QWidget* root, std::optional<QRect> ink = std::nullopt)
{
    const QWidget* viewport = nullptr;
    const QAbstractScrollArea* area = nullptr;
    for (const QWidget* p = w->parentWidget(); p && p != root && !area; p = p->parentWidget())
        if ((area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget())) && area->viewport() == p)
            viewport = p;
        else
            area = nullptr;
    const QWidget* top = viewport ? viewport : root;
    const QRect whole(w->mapTo(top, QPoint(0, 0)), w->size());
    QRect shown = shownRect(w, top);
    if (viewport) {
        shown = whole;
        for (const QWidget* p = w->parentWidget(); p && p != viewport; p = p->parentWidget()) {
            if (p->parentWidget() == viewport)
                break;
            shown &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
        }
        if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            shown &= QRect(0, whole.top(), viewport->width(), whole.height());
    }
    const QRect drawn = ink ? ink->translated(whole.topLeft()) & whole : whole;
    return !drawn.isEmpty() && !shown.contains(drawn);
}

// Where a plain label draws its text: its contents box as its alignment places the text in it.
// A rich text's place is not measured: all of the contents box.
inline QRect labelInk(const QLabel* label, const QRect& contents, bool rich)
{
    if (rich)
        return contents;
    int flags = int(QStyle::visualAlignment(label->layoutDirection(), label->alignment()));
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    return label->fontMetrics().boundingRect(contents, flags, label->text()) & contents;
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
        // Not on screen at all (a label that only lends its width): nothing of it is shown cut.
        if (shownRect(label, root).isEmpty())
            continue;
        const QRect contents =
            label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        const QString name = QStringLiteral("\"%1\" (%2)").arg(label->text(), label->objectName());
        if (label->wordWrap()) {
            // A word longer than the width does not wrap: it runs out at the side.
            int widestWord = 0;
            if (!rich)
                for (const QString& word :
                     label->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                    widestWord = std::max(widestWord, label->fontMetrics().horizontalAdvance(word));
            if (widestWord > contents.width() + 1)
                clipped << name
                        + QStringLiteral(": a word needs %1 of %2 pixels in width")
                              .arg(widestWord)
                              .arg(contents.width());
            else if (label->heightForWidth(label->width()) > label->height())
                clipped << name
                        + QStringLiteral(": its lines need %1 of %2 pixels in height")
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
            // A label that draws its text smaller to fit its room says at what share.
            if (const QVariant scale = label->property("shownScale"); scale.isValid())
                needed = QSize(qCeil(needed.width() * scale.toReal()), qCeil(needed.height() * scale.toReal()));
            if (needed.width() > contents.width() + 1)
                clipped << name
                        + QStringLiteral(": needs %1 of %2 pixels in width").arg(needed.width()).arg(contents.width());
            else if (needed.height() > contents.height() + 1)
                clipped << name
                        + QStringLiteral(": needs %1 of %2 pixels in height")
                              .arg(needed.height())
                              .arg(contents.height());
        }
        if (cutByTheViewsAround(label, root, labelInk(label, contents, rich)))
            clipped << name + QStringLiteral(": cut by the views around it");
    }
    return clipped;
}

// A check of a view that draws its text itself: what is cut of it (text and why), or none.
using DrawnTextCheck = std::function<std::optional<QString>(QWidget*)>;

// A push button whose label and marks need more width than it has, or that the views around it
// cut: its label is cut.
inline std::optional<QString> buttonLabelCut(QWidget* w, const QWidget* root)
{
    auto* button = qobject_cast<QPushButton*>(w);
    if (!button || button->text().isEmpty())
        return std::nullopt;
    // A button that lays its label out in a row of views of its own (a label that wraps and ends
    // with an ellipsis after its lines, a suffix): those views size the label, a plain one is
    // checked as a label.
    for (const QWidget* child : button->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->layout() && child->isVisibleTo(button))
            return std::nullopt;
    // The label's room: the style's contents box (the frame and padding off), up to the shortcut
    // hint it sits beside. The size hint is no measure: it holds the style's minimum width, which a
    // button of one glyph does not need.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    for (const QLabel* hint : button->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (hint->isVisibleTo(button) && !hint->text().isEmpty())
            room.setRight(std::min(room.right(), hint->x() - 10 - 1));
    int needed = button->fontMetrics().horizontalAdvance(button->text());
    if (!button->icon().isNull())
        needed += button->iconSize().width() + 4;
    if (needed > room.width() + 1)
        return QStringLiteral("button \"%1\" (%2): its label needs %3 of %4 pixels in width")
            .arg(button->text(), button->objectName())
            .arg(needed)
            .arg(std::max(0, room.width()));
    // The label and its icon stand in the middle of their room.
    const int lineHeight = button->fontMetrics().height();
    const QRect ink(room.center().x() - needed / 2, room.center().y() - lineHeight / 2, needed, lineHeight);
    if (cutByTheViewsAround(button, root, ink))
        return QStringLiteral("button \"%1\" (%2): cut by the views around it")
            .arg(button->text(), button->objectName());
    return std::nullopt;
}

// Whether w is 0 px high or wide.
inline bool squeezedAway(const QWidget* w) { return w->width() <= 0 || w->height() <= 0; }

// The shown views under root squeezed to 0 px in height or width, each named with a few texts it
// would show: a scrolling view (a table, a list, a scroll area) or a view whose layout holds shown
// views (a form). Nothing of them is on screen, so no other check sees their texts. A view whose
// maximum is 0 is folded away on purpose, and so is what it holds; of views squeezed inside each
// other only the outermost is named.
inline QStringList squeezedViews(QWidget* root)
{
    QStringList squeezed;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || !squeezedAway(w) || w->maximumWidth() == 0 || w->maximumHeight() == 0)
            continue;
        bool holdsViews = qobject_cast<QAbstractScrollArea*>(w) != nullptr;
        if (!holdsViews && w->layout())
            for (int i = 0; i < w->layout()->count() && !holdsViews; ++i) {
                const QWidget* item = w->layout()->itemAt(i)->widget();
                holdsViews = item && item->isVisibleTo(w) && !item->sizeHint().isEmpty();
            }
        if (!holdsViews)
            continue;
        bool inSqueezed = false;
        for (const QWidget* p = w->parentWidget(); p && p != root && !inSqueezed; p = p->parentWidget())
            inSqueezed = squeezedAway(p);
        if (inSqueezed)
            continue;
        QStringList texts;
        for (const QLabel* label : w->findChildren<QLabel*>())
            if (label->isVisibleTo(w) && !label->text().trimmed().isEmpty() && texts.size() < 3)
                texts << QLatin1Char('"') + label->text() + QLatin1Char('"');
        squeezed << QStringLiteral("view %1 (%2) holding %3: squeezed to %4x%5 pixels")
                        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                             texts.isEmpty() ? QStringLiteral("no text") : texts.join(QStringLiteral(", ")))
                        .arg(w->width())
                        .arg(w->height());
    }
    return squeezed;
}

// The views of squeezedViews, the labels of clippedLabels and, of every shown view under root,
// what the checks find cut: push buttons always, and the caller's checks for the views that draw
// their own texts.
inline QStringList clippedTexts(QWidget* root, const QList<DrawnTextCheck>& checks = {})
{
    QStringList clipped = squeezedViews(root) + clippedLabels(root);
    QList<DrawnTextCheck> all{[root](QWidget* w) { return buttonLabelCut(w, root); }};
    all += checks;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || shownRect(w, root).isEmpty())
            continue;
        for (const DrawnTextCheck& check : all)
            if (const std::optional<QString> cut = check(w))
                clipped << *cut;
    }
    return clipped;
}

// A view that draws one text of its own at its natural size (its size hint): cut when it has
// less room than that.
template <class View>
DrawnTextCheck drawnAtSizeHint(std::function<QString(const View&)> text)
{
    return [text](QWidget* w) -> std::optional<QString> {
        auto* view = qobject_cast<View*>(w);
        if (!view || (view->width() >= view->sizeHint().width() && view->height() >= view->sizeHint().height()))
            return std::nullopt;
        return QStringLiteral("\"%1\" (%2): drawn in %3x%4 of the %5x%6 it needs")
            .arg(text(*view), QString::fromLatin1(view->metaObject()->className()))
            .arg(view->width())
            .arg(view->height())
            .arg(view->sizeHint().width())
            .arg(view->sizeHint().height());
    };
}

} // namespace tallyra::test
