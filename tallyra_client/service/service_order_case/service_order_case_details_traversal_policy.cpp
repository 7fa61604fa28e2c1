/*
 * Takes plain Up and Down for a fields area and a footer area through one key attachment on each,
 * which passes the focused control to inDirection. That asks target for the next control, sets the
 * focus and then scrolls it into view. The row list is worked out afresh from the live widgets at
 * every key press, so controls may appear, hide or move without telling the policy. Widgets and
 * focus nodes are held through guarded pointers, and a missing one just drops its part of the
 * walk.
 */
#include "service/service_order_case/service_order_case_details_traversal_policy.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "core/keyboard/key_router.h"
#include "core/ui/focus_node.h"

namespace tallyra {

namespace {

QRect globalRectOf(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Reading order: line by line from the top, left to right on a line. A control whose middle
// lies within the height of a line's first control stands on that line.
void sortInReadingOrder(QList<QWidget*>& nodes)
{
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](QWidget* a, QWidget* b) { return globalRectOf(a).top() < globalRectOf(b).top(); });
    QList<std::pair<int, QWidget*>> lined;
    int line = -1;
    QRect lineRect;
    for (QWidget* node : nodes) {
        const QRect r = globalRectOf(node);
        const int middle = r.center().y();
        // The test is against the line's first control, not the one before, so a run of slightly
        // lower controls cannot drag the line downwards.
        if (line < 0 || middle < lineRect.top() || middle > lineRect.bottom()) {
            ++line;
            lineRect = r;
        }
        lined.append({line, node});
    }
    std::stable_sort(lined.begin(), lined.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return globalRectOf(a.second).left() < globalRectOf(b.second).left();
    });
    nodes.clear();
    for (const auto& [l, node] : lined)
        nodes.append(node);
}

// The search starts at the parent: a scroll area passed as w is not its own answer.
QScrollArea* enclosingScrollArea(QWidget* w)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p))
            return area;
    return nullptr;
}

// Shows the end of w, then its start.
void revealInScrollArea(QWidget* w)
{
    QScrollArea* area = enclosingScrollArea(w);
    if (!area || !area->widget())
        return;
    QScrollBar* bar = area->verticalScrollBar();
    // Measured in the coordinates of the scrolled content, the same scale as the bar's value.
    const int top = w->mapTo(area->widget(), QPoint(0, 0)).y();
    const int bottom = top + w->height();
    const int viewHeight = area->viewport()->height();
    int value = bar->value();
    // The start is tested last so that it wins when both ends cannot fit. With a view of 100 at
    // value 0 and a control from 50 to 250, the first step gives 150 and the second brings it back
    // to 50.
    if (bottom > value + viewHeight)
        value = bottom - viewHeight;
    if (top < value)
        value = top;
    bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
}

} // namespace

class ServiceOrderCaseDetailsTraversalPolicy::Keys : public KeyChainAttachment {
public:
    Keys(QWidget* host, ServiceOrderCaseDetailsTraversalPolicy* policy) : KeyChainAttachment(host), m_policy(policy) {}
    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        // Arrows from the number pad count, so that modifier is masked out; with any other
        // modifier the key passes on.
        const bool down = event.type() == QEvent::KeyPress || event.type() == QEvent::ShortcutOverride;
        if (!down || !m_policy || (event.modifiers() & ~Qt::KeypadModifier))
            return KeyResult::ignored;
        if (event.key() != Qt::Key_Up && event.key() != Qt::Key_Down)
            return KeyResult::ignored;
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return KeyResult::ignored;
        // Handled also covers a target equal to the focused control, so Up on the first row is
        // used up and does not reach the ordinary move.
        return m_policy->inDirection(focus, event.key() == Qt::Key_Down ? FocusDirection::down : FocusDirection::up)
            ? KeyResult::handled
            : KeyResult::ignored;
    }

private:
    QPointer<ServiceOrderCaseDetailsTraversalPolicy> m_policy;
};

ServiceOrderCaseDetailsTraversalPolicy::ServiceOrderCaseDetailsTraversalPolicy(QWidget* fieldsNode, QWidget* footerNode,
                                                                               FocusNode* saveNode,
                                                                               FocusNode* readyDayNode,
                                                                               FocusNode* readyTimeNode,
                                                                               QObject* parent)
    : QObject(parent), m_fields(fieldsNode), m_footer(footerNode), m_save(saveNode), m_readyDay(readyDayNode),
      m_readyTime(readyTimeNode)
{
    for (QWidget* area : {fieldsNode, footerNode})
        if (area)
            new Keys(area, this);
}

ServiceOrderCaseDetailsTraversalPolicy::~ServiceOrderCaseDetailsTraversalPolicy()
{
    for (QWidget* area : {m_fields.data(), m_footer.data()})
        if (area)
            for (QObject* child : area->children())
                if (auto* keys = dynamic_cast<Keys*>(child))
                    delete keys;
}

QList<QWidget*> ServiceOrderCaseDetailsTraversalPolicy::focusableNodesIn(QWidget* area) const
{
    QList<QWidget*> out;
    if (!area)
        return out;
    // Controls of a nested focus area (an open pop-up) are no rows.
    QWidget* scope = enclosingFocusArea(area);
    // Visibility is judged relative to the window, so the list is right even while the window
    // itself is not yet shown.
    for (QWidget* w : area->findChildren<QWidget*>())
        if (canTakeKeyboardFocus(w) && w->isVisibleTo(area->window()) && enclosingFocusArea(w) == scope)
            out.append(w);
    sortInReadingOrder(out);
    return out;
}

// The parts are the controls from the day up to, but not including, the time. In the order name,
// day, month, year, time the indexes 1 to 3 are parts and the time is a row of its own. If either
// end is missing or the time does not follow the day, nothing is a part and every control counts
// as a row.
bool ServiceOrderCaseDetailsTraversalPolicy::isDayPart(QWidget* node, const QList<QWidget*>& readingOrder) const
{
    QWidget* day = m_readyDay ? m_readyDay->widget() : nullptr;
    QWidget* time = m_readyTime ? m_readyTime->widget() : nullptr;
    const qsizetype from = day ? readingOrder.indexOf(day) : -1;
    const qsizetype to = time ? readingOrder.indexOf(time) : -1;
    if (from < 0 || to <= from)
        return false;
    const qsizetype at = readingOrder.indexOf(node);
    return at >= from && at < to;
}

// The list must be the complete reading order, since isDayPart finds the range by position in it.
QList<QWidget*> ServiceOrderCaseDetailsTraversalPolicy::withoutDayParts(const QList<QWidget*>& nodes) const
{
    QWidget* day = m_readyDay ? m_readyDay->widget() : nullptr;
    QList<QWidget*> out;
    for (QWidget* node : nodes)
        if (node == day || !isDayPart(node, nodes))
            out.append(node);
    return out;
}

QList<QWidget*> ServiceOrderCaseDetailsTraversalPolicy::rows() const
{
    return withoutDayParts(focusableNodesIn(m_fields));
}

// Null means that current is no row, which leaves the key to others; returning current itself
// means that the key is taken but the focus stays.
QWidget* ServiceOrderCaseDetailsTraversalPolicy::target(QWidget* current, bool down) const
{
    const QList<QWidget*> all = focusableNodesIn(m_fields);
    const QList<QWidget*> rowList = withoutDayParts(all);
    if (m_footer && focusableNodesIn(m_footer).contains(current)) {
        if (down)
            return current;
        return rowList.isEmpty() ? current : rowList.last();
    }
    // Any part of the date stands for its day, so Down from the year goes to the row after the
    // date and Up to the row before it.
    QWidget* node = isDayPart(current, all) && m_readyDay ? m_readyDay->widget() : current;
    const qsizetype at = rowList.indexOf(node);
    if (at < 0)
        return nullptr;
    if (down) {
        if (at + 1 < rowList.size())
            return rowList.at(at + 1);
        QWidget* save = m_save ? m_save->widget() : nullptr;
        // A Save button that cannot take the focus keeps the user on the last row.
        return save && canTakeKeyboardFocus(save) ? save : current;
    }
    return at > 0 ? rowList.at(at - 1) : current;
}

bool ServiceOrderCaseDetailsTraversalPolicy::inDirection(QWidget* current, FocusDirection direction)
{
    if (!current || !current->hasFocus() || (direction != FocusDirection::up && direction != FocusDirection::down))
        return false;
    QWidget* to = target(current, direction == FocusDirection::down);
    if (!to)
        return false;
    if (to != current)
        moveFocusTo(to);
    return true;
}

void ServiceOrderCaseDetailsTraversalPolicy::moveFocusTo(QWidget* node)
{
    node->setFocus(Qt::OtherFocusReason);
    revealRowOf(node);
}

void ServiceOrderCaseDetailsTraversalPolicy::revealRowOf(QWidget* node)
{
    if (!node)
        return;
    QWidget* row = node;
    // The walk begins at node itself, so a control that carries the row property is its own row.
    for (QWidget* w = node; w; w = w->parentWidget())
        if (w->property("serviceOrderCaseDetailRow").toBool()) {
            row = w;
            break;
        }
    revealInScrollArea(row);
    // Needed for a row taller than the view: the first call shows the row's top, which may leave
    // the control itself further down.
    if (row != node)
        revealInScrollArea(node);
}

} // namespace tallyra
