/*
 * Lets a row be moved through a list with the keys, and scrolls the row or drop place into view.
 * The mixin keeps only where the drag began and where it stands; the move itself is left to the
 * callbacks given with each key. initKeyboardDrag comes first, startDragging opens a drag, and
 * handleKeyEvent moves, drops or cancels it. Each step rebuilds the view at once and scrolls a
 * turn of the event loop later.
 */
#include "backoffice/purchase_orders/open/items/purchase_order_keyboard_drag.h"

#include <QApplication>
#include <QEasingCurve>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "core/ui/focus_node.h"
#include "widgets/tween.h"

namespace tallyra {

namespace {

// The one scroll run of an area; a new target replaces the running one.
ClockTween* poDragScrollTween(QScrollArea* area)
{
    // The tween is a child of the area and goes with it. Looking only at direct children keeps a
    // scroll area nested inside from lending its own.
    const QString name = QStringLiteral("purchaseOrderRowScroll");
    if (auto* tween = area->findChild<ClockTween*>(name, Qt::FindDirectChildrenOnly))
        return tween;
    auto* tween = new ClockTween(150, QEasingCurve::OutCubic, 0, area);
    tween->setObjectName(name);
    QPointer<QScrollArea> guard(area);
    QObject::connect(tween, &ClockTween::valueChanged, area, [guard](double v) {
        if (guard)
            guard->verticalScrollBar()->setValue(int(v + 0.5));
    });
    return tween;
}

void poDragScrollTo(QScrollArea* area, int target)
{
    QScrollBar* bar = area->verticalScrollBar();
    // A row near either end asks for a position outside the bar's range; the run then stops at the
    // end.
    target = std::clamp(target, bar->minimum(), bar->maximum());
    ClockTween* tween = poDragScrollTween(area);
    if (bar->value() == target)
        return;
    // Starts from where the bar stands now, since it may have been scrolled by other means after
    // the last run.
    tween->jumpTo(bar->value());
    tween->animateTo(target);
}

} // namespace

void purchaseOrderScrollIntoView(QScrollArea* area, QWidget* widget)
{
    // mapTo works only towards an ancestor, so a widget outside the area's content is passed over.
    if (!area || !widget || !area->widget() || !area->widget()->isAncestorOf(widget))
        return;
    const int top = widget->mapTo(area->widget(), QPoint(0, 0)).y();
    // Puts the row's middle at the middle of the viewport: top 500, height 40 and a viewport of
    // 300 give 370. A top of 40 gives -90, which is clamped.
    poDragScrollTo(area, top + widget->height() / 2 - area->viewport()->height() / 2);
}

void purchaseOrderScrollToEnd(QScrollArea* area)
{
    if (area)
        poDragScrollTo(area, area->verticalScrollBar()->maximum());
}

// Defined here, where FocusNode is a complete type, as deleting the node needs.
PurchaseOrderKeyboardDragMixin::~PurchaseOrderKeyboardDragMixin() = default;

void PurchaseOrderKeyboardDragMixin::initKeyboardDrag(const QHash<QString, QPointer<QWidget>>* rowKeys,
                                                      QScrollArea* scrollController,
                                                      std::function<void()> onDragStateChanged)
{
    // Only the pointer is kept: the caller's hash must outlive the mixin's use of it, and rows put
    // into it later are found.
    m_rowKeys = rowKeys;
    m_dragScrollController = scrollController;
    m_onDragStateChanged = std::move(onDragStateChanged);
    m_keyboardDragFocusNode = std::make_unique<FocusNode>();
    m_keyboardDragFocusNode->setObjectName(QStringLiteral("PurchaseOrderKeyboardDrag"));
}

void PurchaseOrderKeyboardDragMixin::disposeKeyboardDrag() { m_keyboardDragFocusNode.reset(); }

// The step waits for the event loop, so it doesn't measure rows in the middle of a rebuild. It is
// dropped if the view is destroyed meanwhile, or is no longer shown when its turn comes.
void PurchaseOrderKeyboardDragMixin::afterNextFrame(std::function<void()> step)
{
    QWidget* view = keyboardDragView();
    QTimer::singleShot(0, view, [this, step = std::move(step)] {
        if (keyboardDragIsShown())
            step();
    });
}

void PurchaseOrderKeyboardDragMixin::startDragging(const QString& uid, const QStringList& uids)
{
    // A line that is not in the list starts no drag and leaves the state as it was.
    const qsizetype index = uids.indexOf(uid);
    if (index < 0)
        return;
    isKeyboardDragging = true;
    draggedIndex = int(index);
    dragStartIndex = int(index);
    keyboardDragRebuild();
    if (m_onDragStateChanged)
        m_onDragStateChanged();
    // The node's widget is asked for only after the rebuild and the callback, so one attached by
    // them is found.
    if (m_keyboardDragFocusNode && m_keyboardDragFocusNode->widget())
        m_keyboardDragFocusNode->widget()->setFocus(Qt::OtherFocusReason);
    scheduleEnsureVisible(uids);
}

// The dragged index runs from 0 to n, where n is the place after the last line: with three lines,
// Down goes from 2 to 3 and then stays. An arrow at either end is still handled, so it does not go
// on to move something else during a drag.
KeyResult PurchaseOrderKeyboardDragMixin::handleKeyEvent(const QKeyEvent& event,
                                                         const std::function<bool(int)>& isDropAllowed, int n,
                                                         const QStringList& uids,
                                                         const std::function<void()>& onCancelled,
                                                         const std::function<void()>& onCompleted)
{
    const int key = event.key();
    const bool control = event.modifiers().testFlag(Qt::ControlModifier);
    const bool relevant = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter
        || (key == Qt::Key_M && control);
    if (!isKeyboardDragging || !relevant)
        return KeyResult::ignored;
    const bool down = event.type() != QEvent::KeyRelease && !event.isAutoRepeat();
    // Repeats and releases are let pass, so a held key acts once.
    if (!down)
        return KeyResult::ignored;
    // M gets this far only with Control held, as the check above lets a plain M pass.
    if (key == Qt::Key_M) {
        cancelDragging(onCancelled);
        return KeyResult::handled;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A refused drop uses up the key and the drag goes on. Without a check every place is
        // allowed.
        if (draggedIndex && isDropAllowed && !isDropAllowed(*draggedIndex))
            return KeyResult::handled;
        // finishDragging takes the two callbacks in the opposite order to this method. They have
        // the same type, so the compiler would not notice a swap.
        finishDragging(onCompleted, onCancelled);
        return KeyResult::handled;
    }
    if (!draggedIndex)
        return KeyResult::ignored;
    if (key == Qt::Key_Up) {
        if (*draggedIndex > 0)
            draggedIndex = *draggedIndex - 1;
    } else if (*draggedIndex < n) {
        draggedIndex = *draggedIndex + 1;
    }
    keyboardDragRebuild();
    scheduleEnsureVisible(uids);
    return KeyResult::handled;
}

// Clears the state only; the callers rebuild and send the notice themselves.
void PurchaseOrderKeyboardDragMixin::resetKeyboardDrag()
{
    isKeyboardDragging = false;
    draggedIndex.reset();
    dragStartIndex.reset();
}

void PurchaseOrderKeyboardDragMixin::finishDragging(const std::function<void()>& onCompleted,
                                                    const std::function<void()>& onCancelled)
{
    // A drop on the starting place counts as cancelled. Either callback runs before the reset, so
    // onCompleted can still read both indexes.
    if (!draggedIndex || !dragStartIndex || *draggedIndex == *dragStartIndex) {
        if (onCancelled)
            onCancelled();
    } else if (onCompleted) {
        onCompleted();
    }
    resetKeyboardDrag();
    keyboardDragRebuild();
    if (m_onDragStateChanged)
        m_onDragStateChanged();
}

void PurchaseOrderKeyboardDragMixin::cancelDragging(const std::function<void()>& onCancelled)
{
    // Here the reset comes before onCancelled, unlike in finishDragging, so a cancel callback
    // can't count on the indexes being set.
    resetKeyboardDrag();
    keyboardDragRebuild();
    if (m_onDragStateChanged)
        m_onDragStateChanged();
    if (onCancelled)
        onCancelled();
}

void PurchaseOrderKeyboardDragMixin::scheduleEnsureVisible(const QStringList& uids)
{
    if (!isKeyboardDragging)
        return;
    // The uids are copied, but the index is read when the step runs: after two quick presses both
    // steps go to the later place, and after a drop they do nothing.
    afterNextFrame([this, uids] { ensureDraggedIndexVisibleForItems(uids); });
}

void PurchaseOrderKeyboardDragMixin::ensureDraggedIndexVisibleForItems(const QStringList& uids)
{
    if (!draggedIndex || !m_dragScrollController || !m_dragScrollController->widget())
        return;
    // With three uids, index 2 shows the last row; index 3 has no row, so the area scrolls to its
    // end.
    if (*draggedIndex < uids.size())
        ensureUidVisible(uids[*draggedIndex]);
    else
        purchaseOrderScrollToEnd(m_dragScrollController);
}

void PurchaseOrderKeyboardDragMixin::ensureUidVisible(const QString& uid)
{
    if (!m_rowKeys || !m_dragScrollController)
        return;
    // An unknown uid, or a row destroyed since, gives null and no scrolling.
    if (QWidget* row = m_rowKeys->value(uid))
        purchaseOrderScrollIntoView(m_dragScrollController, row);
}

// True only when there was a target in the direction itself. After the fallback, which steps
// forward for down and else back, the answer is false even if the focus moved.
bool PurchaseOrderKeyboardDragMixin::focusInDirectionWithFallback(FocusDirection direction)
{
    QWidget* from = QApplication::focusWidget();
    if (!from)
        return false;
    if (moveFocusInDirection(from, direction))
        return true;
    moveFocusInOrder(from, direction == FocusDirection::down);
    return false;
}

} // namespace tallyra
