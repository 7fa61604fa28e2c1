#pragma once

// Where the controls of a shown view stand: a control that another one covers, or that stands
// partly outside its dialog or window, a view between them that clips it, or its scroll area's
// viewport where no scrolling brings it into view, cannot be pressed or read whole. One line each.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedLayout>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <functional>

#include "support/accessible_tree.h"
#include "support/drawn_text.h"

namespace tallyra::test {

// Whether w is a control a user presses, ticks or types into: by its class, or by the role it
// says of itself (a painted tile read as a button).
inline bool isInteractiveControl(const QWidget* w)
{
    if (qobject_cast<const QScrollBar*>(w))
        return false;
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w))
        return true;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(w));
    return iface && iface->object() == w && isNamedControlRole(iface->role());
}

// How a control is named in a finding: its class, object name and text or accessible name.
inline QString placedControlName(const QWidget* w)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text();
    if (text.isEmpty())
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(w)))
            text = iface->text(QAccessible::Name);
    QString what = QStringLiteral("%1 \"%2\"").arg(QLatin1String(w->metaObject()->className()), w->objectName());
    const QObject* at = w->parent();
    while (at && at->objectName().isEmpty())
        at = at->parent();
    if (w->objectName().isEmpty() && at)
        what += QStringLiteral(" in \"%1\"").arg(at->objectName());
    if (!text.trimmed().isEmpty())
        what += QStringLiteral(" (\"%1\")").arg(text.simplified());
    return what;
}

// The layer a widget is drawn in: the dialog layer it stands on (a layer covers all below it, a
// popover too), the banner or loading overlay above every layer, else its window (a popup is
// one). Controls of different layers lie over each other by design.
inline const QWidget* drawingLayerOf(const QWidget* w)
{
    for (const QWidget* at = w; at; at = at->parentWidget())
        if (at->isWindow() || at->inherits("tallyra::DialogLayer") || at->property("tallyraAboveDialogs").toBool())
            return at;
    return nullptr;
}

// The child of ancestor that holds w (w itself when it is one).
inline const QWidget* branchUnder(const QWidget* ancestor, const QWidget* w)
{
    const QWidget* at = w;
    while (at && at->parentWidget() != ancestor)
        at = at->parentWidget();
    return at;
}

// Whether the two branches of one parent are pages of a stack laid over each other (a stacked
// layout that shows them all: an overlay on its page).
inline bool stackedOverEachOther(const QWidget* parent, const QWidget* a, const QWidget* b)
{
    const auto* stack = qobject_cast<const QStackedLayout*>(parent->layout());
    return stack && stack->stackingMode() == QStackedLayout::StackAll && stack->indexOf(const_cast<QWidget*>(a)) >= 0
        && stack->indexOf(const_cast<QWidget*>(b)) >= 0;
}

// The shown controls under root (shown on screen, not only to root).
inline QList<QWidget*> shownControls(QWidget* root)
{
    QList<QWidget*> controls;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (w->isVisibleTo(root) && !shownRect(w, root).isEmpty() && isInteractiveControl(w))
            controls << w;
    return controls;
}

// Every pair of shown controls under root that stand over each other: siblings or cousins of one
// layer whose shown parts share pixels. A control on or in another (a field's clear button, a
// button's corner) is part of it; pages stacked over each other and layers over the pages are
// drawn over each other by design. allowed, when given, leaves out the controls it holds.
inline QStringList overlappingControls(QWidget* root, const std::function<bool(const QWidget*)>& allowed = {})
{
    QList<QWidget*> controls = shownControls(root);
    if (allowed)
        controls.removeIf([&allowed](const QWidget* w) { return allowed(w); });
    QList<QRect> shown;
    for (const QWidget* w : controls)
        shown << shownRect(w, root);
    QStringList found;
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QWidget* a = controls.at(i);
            const QWidget* b = controls.at(j);
            const QRect common = shown.at(i) & shown.at(j);
            if (common.isEmpty() || a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            if (drawingLayerOf(a) != drawingLayerOf(b))
                continue;
            const QWidget* parent = a->parentWidget();
            while (parent && !parent->isAncestorOf(b))
                parent = parent->parentWidget();
            if (parent && stackedOverEachOther(parent, branchUnder(parent, a), branchUnder(parent, b)))
                continue;
            found << QStringLiteral("%1 and %2 stand over each other in %3x%4 pixels")
                         .arg(placedControlName(a), placedControlName(b))
                         .arg(common.width())
                         .arg(common.height());
        }
    return found;
}

// Whether part of rect (in viewport's coordinates) is out of the viewport of area where scrolling
// does not bring it in: sideways or up and down, by the scroll bar's range left on that side.
inline bool outOfScrollReach(const QAbstractScrollArea* area, const QRect& rect)
{
    const QWidget* viewport = area->viewport();
    // Only a scroll area's bars count in pixels; an item view may count in rows.
    const bool inPixels = qobject_cast<const QScrollArea*>(area) != nullptr;
    const auto reach = [inPixels](const QScrollBar* bar, Qt::ScrollBarPolicy policy, int before, int after) {
        const int back = bar->value() - bar->minimum();
        const int on = bar->maximum() - bar->value();
        if (before > 0 && (policy == Qt::ScrollBarAlwaysOff || back <= 0 || (inPixels && before > back)))
            return false;
        if (after > 0 && (policy == Qt::ScrollBarAlwaysOff || on <= 0 || (inPixels && after > on)))
            return false;
        return true;
    };
    const bool sideways = reach(area->horizontalScrollBar(), area->horizontalScrollBarPolicy(), -rect.left(),
                                rect.right() - (viewport->width() - 1));
    const bool upAndDown = reach(area->verticalScrollBar(), area->verticalScrollBarPolicy(), -rect.top(),
                                 rect.bottom() - (viewport->height() - 1));
    return !sideways || !upAndDown;
}

// Whether w is on the move: a tween of its own runs (a box that grows to its rows' height clips
// them on the way; under a virtual clock a test may picture it halfway on purpose).
inline bool movesNow(const QWidget* w)
{
    const QObjectList& children = w->children();
    return std::any_of(children.begin(), children.end(),
                       [](const QObject* o) { return o->property("tweenRunning").toBool(); });
}

// Every shown control under root that stands partly outside a view around it: its dialog, its
// window, a frame, group or fixed box between them (each clips what it holds), or its scroll
// area's viewport where scrolling does not bring it into view; that part is never drawn. What
// stands out of a scrolling view is judged by it, and the view by what holds it; a control's own
// parts by the control. The dialog or window is named when it cuts too, else the nearest view.
inline QStringList controlsOutside(QWidget* root, const std::function<bool(const QWidget*)>& allowed = {})
{
    QStringList found;
    // A scrolling view that stands out is named once, for all the controls in it.
    QSet<const QWidget*> named;
    const auto outside = [](const QString& what, const QString& around, const QRect& rect, const QRect& shown) {
        return QStringLiteral("%1 stands outside %2: %3x%4 of its %5x%6 pixels shown")
            .arg(what, around)
            .arg(shown.width())
            .arg(shown.height())
            .arg(rect.width())
            .arg(rect.height());
    };
    for (const QWidget* control : shownControls(root)) {
        if (allowed && allowed(control))
            continue;
        // What is measured against the views around: the control, or the scroll area it is in.
        const QWidget* placed = control;
        // The nearest view between that cuts it: (the view, the placed rect in it).
        const QWidget* cutBy = nullptr;
        QRect cutRect;
        const auto what = [&] {
            return placed == control ? placedControlName(control)
                                     : QStringLiteral("the scroll area %1 holding %2")
                                           .arg(placedControlName(placed), placedControlName(control));
        };
        // Names the cut once for a scrolling view, for all the controls in it.
        const auto name = [&](const QString& around, const QRect& rect, const QRect& shown) {
            if (placed != control && named.contains(placed))
                return;
            named.insert(placed);
            found << outside(what(), around, rect, shown);
        };
        const auto nameCut = [&] {
            name(QStringLiteral("the %1 \"%2\" around it")
                     .arg(QLatin1String(cutBy->metaObject()->className()), cutBy->objectName()),
                 cutRect, cutRect & cutBy->rect());
        };
        for (const QWidget* p = control->parentWidget(); p; p = p->parentWidget()) {
            const QRect rect(placed->mapTo(p, QPoint(0, 0)), placed->size());
            const auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
            if (area && area->viewport() == p) {
                if (cutBy) {
                    nameCut();
                    break;
                }
                if (outOfScrollReach(area, rect)) {
                    found << QStringLiteral("%1 stands out of the scroll area %2 where scrolling does not reach")
                                 .arg(placedControlName(control), placedControlName(area));
                    break;
                }
                placed = area;
                continue;
            }
            // A view on the move cuts it on the way, and so do the views sized to that view.
            if (!cutBy && !p->rect().contains(rect) && movesNow(p))
                break;
            const bool boundary = p->isWindow() || p->inherits("tallyra::GlobalDialog");
            if (boundary && !p->rect().contains(rect)) {
                name(QStringLiteral("%1 \"%2\"")
                         .arg(p->isWindow() ? QStringLiteral("its window") : QStringLiteral("its dialog"),
                              p->objectName()),
                     rect, rect & p->rect());
                break;
            }
            if (boundary && cutBy) {
                nameCut();
                break;
            }
            if (p->isWindow())
                break;
            // A control's own parts are the control's; any other view clips what it holds.
            if (!cutBy && !isInteractiveControl(p) && !p->rect().contains(rect)) {
                cutBy = p;
                cutRect = rect;
            }
        }
    }
    return found;
}

// The controls under root that cover another or stand where they are not drawn whole.
inline QStringList misplacedControls(QWidget* root, const std::function<bool(const QWidget*)>& allowed = {})
{
    return overlappingControls(root, allowed) + controlsOutside(root, allowed);
}

} // namespace tallyra::test
