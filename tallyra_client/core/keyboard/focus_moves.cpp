#include "core/keyboard/focus_moves.h"

#include <QApplication>
#include <QScrollArea>
#include <QSet>
#include <algorithm>
#include <limits>

#include "core/keyboard/key_router.h"
#include "core/keyboard/tab_stops.h"

namespace tallyra {

bool isFocusExcluded(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* scope = dynamic_cast<const FocusExclusionScope*>(w); scope && scope->isExcludingFocus())
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

bool canTakeKeyboardFocus(const QWidget* widget)
{
    return widget && widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)
        && !widget->focusProxy() && !isFocusExcluded(widget);
}

QWidget* enclosingFocusArea(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (dynamic_cast<FocusArea*>(w))
            return w;
        if (w->isWindow())
            return w;
    }
    return widget;
}

QList<QWidget*> focusableControls(QWidget* area)
{
    QList<QWidget*> result;
    if (!area)
        return result;
    QWidget* w = area;
    do {
        // The focus policy first: most widgets of a window take no focus, and the ancestry walk is the dear part.
        if (w != area && (w->focusPolicy() & Qt::TabFocus) && area->isAncestorOf(w) && canTakeKeyboardFocus(w))
            result.append(w);
        w = w->nextInFocusChain();
    } while (w && w != area);
    if (canTakeKeyboardFocus(area) && !area->isWindow())
        result.prepend(area);
    return result;
}

namespace {
const char* const kFocusRecord = "tallyraFocusRecord";

QWidget* focusRecordRowAt(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (!w->property(kFocusRecord).toString().isEmpty())
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}
// The controls of a row that can hold the focus when it is shown (a row button that Tab passes by
// among them), in chain order: the same list whether the row is shown or already hidden (its place
// noted as it goes).
bool canHoldInRow(const QWidget* w) { return w->focusPolicy() != Qt::NoFocus && w->isEnabled() && !w->focusProxy(); }

QList<QWidget*> rowControls(QWidget* row)
{
    QList<QWidget*> result;
    if (canHoldInRow(row))
        result.append(row);
    for (QWidget* w = row->nextInFocusChain(); w && w != row; w = w->nextInFocusChain())
        if (row->isAncestorOf(w) && w->isVisibleTo(row) && canHoldInRow(w))
            result.append(w);
    return result;
}
} // namespace

void markFocusRecord(QWidget* row, const QString& key)
{
    if (row && !key.isEmpty())
        row->setProperty(kFocusRecord, key);
}

QString focusRecordOf(const QWidget* widget)
{
    QWidget* row = focusRecordRowAt(const_cast<QWidget*>(widget));
    return row ? row->property(kFocusRecord).toString() : QString();
}

QWidget* focusRecordRowIn(QWidget* bound, const QString& key)
{
    if (!bound || key.isEmpty())
        return nullptr;
    for (QWidget* w : bound->findChildren<QWidget*>())
        if (w->isVisible() && w->property(kFocusRecord).toString() == key)
            return w;
    return nullptr;
}

FocusTrail FocusTrail::of(QWidget* widget)
{
    FocusTrail trail;
    if (!widget)
        return trail;
    trail.widget = widget;
    QWidget* window = widget->window();
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        trail.parents.append(w);
        if (w == window)
            break;
    }
    trail.rect = QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    if (QWidget* row = focusRecordRowAt(widget)) {
        trail.record = row->property(kFocusRecord).toString();
        trail.recordControl = int(rowControls(row).indexOf(widget));
    }
    return trail;
}

QWidget* sameControlOfRecord(const FocusTrail& trail, QWidget* bound,
                             const std::function<bool(const QWidget*)>& allowed)
{
    QWidget* row = focusRecordRowIn(bound, trail.record);
    if (!row)
        return nullptr;
    // Controls made this turn stand where their layout puts them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<QWidget*> controls = rowControls(row);
    controls.removeAll(trail.widget.data());
    if (controls.isEmpty())
        return nullptr;
    QWidget* same = controls.at(std::clamp(trail.recordControl, 0, int(controls.size()) - 1));
    const auto usable = [&](const QWidget* c) {
        return c->isVisible() && !isFocusExcluded(c) && (!allowed || allowed(c));
    };
    if (usable(same))
        return same;
    controls.removeIf([&](const QWidget* c) { return !usable(c); });
    return controls.isEmpty() ? nullptr : controls.first();
}

QWidget* nearestFocusableTo(const FocusTrail& trail, QWidget* bound, const std::function<bool(const QWidget*)>& allowed)
{
    if (!bound)
        return nullptr;
    // The row made anew for the same record, wherever it stands now.
    if (QWidget* same = sameControlOfRecord(trail, bound, allowed))
        return same;
    // Controls made this turn (a row made anew) stand where their layout puts them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<QWidget*> levels;
    for (const QPointer<QWidget>& p : trail.parents)
        if (p && p->isVisible())
            levels.append(p);
    QWidget* window = bound->window();
    const QPoint at = trail.rect.center();
    QWidget* best = nullptr;
    qsizetype bestLevel = 0;
    qint64 bestDistance = 0;
    for (QWidget* c : focusableControls(bound)) {
        if (c == trail.widget || (allowed && !allowed(c)))
            continue;
        qsizetype level = 0;
        while (level < levels.size() && levels.at(level) != c && !levels.at(level)->isAncestorOf(c))
            ++level;
        const QRect r(c->mapTo(window, QPoint(0, 0)), c->size());
        const qint64 dx = std::max({r.left() - at.x(), at.x() - r.right(), 0});
        const qint64 dy = std::max({r.top() - at.y(), at.y() - r.bottom(), 0});
        const qint64 distance = dx * dx + dy * dy;
        if (!best || level < bestLevel || (level == bestLevel && distance < bestDistance)) {
            best = c;
            bestLevel = level;
            bestDistance = distance;
        }
    }
    return best;
}

namespace {

bool isTabStop(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy(); }

// The widget and the widgets inside it that Tab stops at, in chain order.
QList<QWidget*> tabStopsIn(QWidget* widget)
{
    QList<QWidget*> stops;
    const auto inside = [widget](const QWidget* w) { return w == widget || widget->isAncestorOf(w); };
    qsizetype expected = isTabStop(widget) ? 1 : 0;
    QWidget* any = expected ? widget : nullptr;
    for (QWidget* w : widget->findChildren<QWidget*>())
        if (isTabStop(w)) {
            ++expected;
            if (!any)
                any = w;
        }
    if (expected == 0)
        return stops;
    // Mostly the stops stand together in the chain: from the first of that run to its end.
    QWidget* from = any;
    for (QWidget* w = any->previousInFocusChain(); w && w != any && inside(w); w = w->previousInFocusChain())
        from = w;
    for (QWidget* w = from; w && inside(w) && stops.size() < expected; w = w->nextInFocusChain()) {
        if (isTabStop(w))
            stops.append(w);
        if (w->nextInFocusChain() == from)
            break;
    }
    if (stops.size() == expected)
        return stops;
    // Else the whole chain; the walk ends once all are seen.
    stops.clear();
    QWidget* w = widget;
    do {
        if (isTabStop(w) && inside(w))
            stops.append(w);
        w = w->nextInFocusChain();
    } while (w && w != widget && stops.size() < expected);
    return stops;
}

} // namespace

QWidget* previousTabStopOutside(QWidget* widget)
{
    if (!widget)
        return nullptr;
    for (QWidget* w = widget->previousInFocusChain(); w && w != widget; w = w->previousInFocusChain())
        if (!w->isWindow() && isTabStop(w) && !widget->isAncestorOf(w))
            return w;
    return nullptr;
}

QWidget* lastTabStopIn(QWidget* widget)
{
    if (!widget)
        return nullptr;
    const QList<QWidget*> stops = tabStopsIn(widget);
    return stops.isEmpty() ? nullptr : stops.last();
}

namespace {

// The next widget Tab stops at after `from` in the focus chain, looked for over a few steps only:
// null when it lies further.
QWidget* nearNextTabStop(QWidget* from)
{
    int steps = 0;
    for (QWidget* w = from->nextInFocusChain(); w && w != from && steps < 64; w = w->nextInFocusChain(), ++steps)
        if (isTabStop(w))
            return w;
    return nullptr;
}

} // namespace

QWidget* placeTabStopsAfter(QWidget* after, QWidget* widget)
{
    if (!after || !widget || after->window() != widget->window())
        return after;
    QWidget* last = after;
    for (QWidget* w : tabStopsIn(widget)) {
        // Already next for Tab: the chain stays as it is (a move walks the chain, the dear part).
        if (nearNextTabStop(last) != w)
            QWidget::setTabOrder(last, w);
        last = w;
    }
    return last;
}

namespace {

// Depth first from root: the last tab stop met before `target`; stops at target.
bool lastTabStopBefore(QWidget* root, QWidget* target, QWidget*& last)
{
    for (QObject* child : root->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow())
            continue;
        if (w == target)
            return true;
        if (isTabStop(w))
            last = w;
        if (lastTabStopBefore(w, target, last))
            return true;
    }
    return false;
}

} // namespace

QWidget* previousTabStopInTree(QWidget* widget)
{
    if (!widget)
        return nullptr;
    QWidget* root = enclosingFocusArea(widget->parentWidget() ? widget->parentWidget() : widget);
    QWidget* last = nullptr;
    return root && lastTabStopBefore(root, widget, last) ? last : nullptr;
}

namespace {

// The focusable control that stands for `from`: itself or its nearest focusable ancestor.
QWidget* standIn(QWidget* from, const QList<QWidget*>& controls)
{
    for (QWidget* w = from; w; w = w->parentWidget())
        if (controls.contains(w))
            return w;
    return nullptr;
}

QRect windowRect(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// A control the keys moved the focus to is scrolled into view in every scroll view around it.
void revealFocused(QWidget* target)
{
    for (QWidget* w = target->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget() && area->widget()->isAncestorOf(target))
            area->ensureWidgetVisible(target, 0, 0);
}

} // namespace

bool moveFocusInOrder(QWidget* from, bool forward)
{
    if (!from)
        return false;
    return moveFocusInOrderWithin(enclosingFocusArea(from->parentWidget() ? from->parentWidget() : from), from,
                                  forward);
}

bool moveFocusInOrderWithin(QWidget* area, QWidget* from, bool forward)
{
    if (!from)
        return false;
    const QList<QWidget*> controls = focusableControls(area);
    if (controls.isEmpty())
        return false;
    QWidget* current = standIn(from, controls);
    qsizetype index = current ? controls.indexOf(current) : -1;
    qsizetype next;
    if (index < 0)
        next = forward ? 0 : controls.size() - 1;
    else
        next = (index + (forward ? 1 : controls.size() - 1)) % controls.size();
    QWidget* target = controls.at(next);
    if (target == current)
        return false;
    target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    revealFocused(target);
    return true;
}

bool moveFocusInDirection(QWidget* from, FocusDirection direction)
{
    if (!from)
        return false;
    const QList<QWidget*> controls =
        focusableControls(enclosingFocusArea(from->parentWidget() ? from->parentWidget() : from));
    const QRect origin = windowRect(from);
    const bool vertical = direction == FocusDirection::up || direction == FocusDirection::down;
    // Controls around or inside the origin never count; known up front, each is a look-up.
    QSet<const QWidget*> related;
    for (const QWidget* w = from; w && !w->isWindow(); w = w->parentWidget())
        if (w->parentWidget())
            related.insert(w->parentWidget());
    for (const QWidget* w : from->findChildren<QWidget*>())
        if (from->isAncestorOf(w))
            related.insert(w);

    QWidget* best = nullptr;
    bool bestInBand = false;
    qint64 bestMain = std::numeric_limits<qint64>::max();
    qint64 bestCross = std::numeric_limits<qint64>::max();
    for (QWidget* c : controls) {
        if (c == from || related.contains(c) || isTabStopOnly(c))
            continue;
        const QRect r = windowRect(c);
        // The candidate must lie past the origin's centre in the direction of the move.
        qint64 main = 0;
        switch (direction) {
        case FocusDirection::down:
            if (r.center().y() <= origin.center().y() || r.top() < origin.center().y())
                continue;
            main = r.top() - origin.bottom();
            break;
        case FocusDirection::up:
            if (r.center().y() >= origin.center().y() || r.bottom() > origin.center().y())
                continue;
            main = origin.top() - r.bottom();
            break;
        case FocusDirection::right:
            if (r.center().x() <= origin.center().x() || r.left() < origin.center().x())
                continue;
            main = r.left() - origin.right();
            break;
        case FocusDirection::left:
            if (r.center().x() >= origin.center().x() || r.right() > origin.center().x())
                continue;
            main = origin.left() - r.right();
            break;
        }
        const bool inBand = vertical ? (r.left() <= origin.right() && r.right() >= origin.left())
                                     : (r.top() <= origin.bottom() && r.bottom() >= origin.top());
        const qint64 cross =
            vertical ? qAbs(r.center().x() - origin.center().x()) : qAbs(r.center().y() - origin.center().y());
        main = qMax<qint64>(main, 0);
        const bool better = !best || (inBand && !bestInBand)
            || (inBand == bestInBand && (main < bestMain || (main == bestMain && cross < bestCross)));
        if (better) {
            best = c;
            bestInBand = inBand;
            bestMain = main;
            bestCross = cross;
        }
    }
    if (!best)
        return false;
    best->setFocus(Qt::OtherFocusReason);
    revealFocused(best);
    return true;
}

namespace {
const char* const kTabStopOnly = "tallyraTabStopOnly";
} // namespace

void markTabStopOnly(QWidget* control)
{
    if (control)
        control->setProperty(kTabStopOnly, true);
}

bool isTabStopOnly(const QWidget* control) { return control && control->property(kTabStopOnly).toBool(); }

} // namespace tallyra
