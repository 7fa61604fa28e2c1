/*
 * Moves the keyboard focus through the header, lookup, fixed fields, placements and footer of the
 * intake form. Two key attachments on each area catch the keys: Tab follows the order in which the
 * layouts place the controls, while arrows go by where the controls stand on the screen. For an
 * arrow, target() finds the area of the current node and targetFrom() applies the shared line
 * rules, with a fallback for each edge of that area. A null target hands the arrow to the standard
 * directional move, and a target equal to the current node means the focus stays. Successful moves
 * end in requestFocusShowingScrollEnds(), which scrolls the node into view. Geometry and node
 * lists are read afresh for each key, so rebuilt or moved controls need no registration.
 */
#include "service/service_order_intake/service_order_intake_traversal_policy.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>

#include "core/keyboard/key_router.h"
#include "widgets/choice_controls.h"

namespace tallyra {

namespace {

// Rectangles on the screen; right and bottom lie just past the last pixel.
struct IntakeTraversalRect {
    // Doubles keep the half pixel of a centre: a control from top 0 to bottom 25 has its centre at
    // 12.5.
    double left, top, right, bottom;
    double centerX() const { return (left + right) / 2; }
    double centerY() const { return (top + bottom) / 2; }
};

// Screen coordinates let nodes from different areas and scroll contents be compared directly. The
// position moves with scrolling, so a rectangle must not be kept across a scroll.
IntakeTraversalRect intakeTraversalRectOf(const QWidget* w)
{
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return {double(at.x()), double(at.y()), double(at.x() + w->width()), double(at.y() + w->height())};
}

// Two rectangles overlap vertically.
bool intakeTraversalOnLine(const IntakeTraversalRect& a, const IntakeTraversalRect& b)
{
    // The comparisons are strict, so rectangles that merely touch are on different lines: 0 to 20
    // and 20 to 40 do not overlap. The relation is not transitive either, since a tall control can
    // share a line with two others that do not share one with each other.
    return a.top < b.bottom && a.bottom > b.top;
}

bool intakeTraversalOnLineOf(const QWidget* node, const QWidget* lineNode)
{
    return intakeTraversalOnLine(intakeTraversalRectOf(node), intakeTraversalRectOf(lineNode));
}

// Judged by the centre, so a slight overlap still counts as above. With r.top at 100, a node from
// 80 to 110 has its centre at 95 and is taken, although the two overlap by 10 pixels.
QList<QWidget*> intakeTraversalAbove(const IntakeTraversalRect& r, const QList<QWidget*>& nodes)
{
    QList<QWidget*> out;
    for (QWidget* n : nodes)
        if (intakeTraversalRectOf(n).centerY() <= r.top)
            out.append(n);
    return out;
}

// Mirrors the test above: the centre must lie at or past the lower edge. A node that shares r's
// line and has its centre between r's two edges is in neither list.
QList<QWidget*> intakeTraversalBelow(const IntakeTraversalRect& r, const QList<QWidget*>& nodes)
{
    QList<QWidget*> out;
    for (QWidget* n : nodes)
        if (intakeTraversalRectOf(n).centerY() >= r.bottom)
            out.append(n);
    return out;
}

// Goes by the lower edge, not the centre, so a tall control can define the bottom line. On a tie
// the earlier node in the list wins; an empty list gives null.
QWidget* intakeTraversalBottomLineNode(const QList<QWidget*>& nodes)
{
    QWidget* best = nullptr;
    for (QWidget* n : nodes)
        if (!best || intakeTraversalRectOf(n).bottom > intakeTraversalRectOf(best).bottom)
            best = n;
    return best;
}

// An empty list passes a null line node on, which leftmostOnLineOf answers with null, so callers
// need no check of their own beforehand.
QWidget* intakeTraversalFirstOnBottomLine(const QList<QWidget*>& nodes)
{
    return ServiceOrderIntakeTraversalPolicy::leftmostOnLineOf(nodes, intakeTraversalBottomLineNode(nodes));
}

// The first node on the line node's line that lies across the rectangle's centre.
QWidget* intakeTraversalStraightOnLineOf(const QList<QWidget*>& nodes, QWidget* lineNode, const IntakeTraversalRect& r)
{
    if (!lineNode)
        return nullptr;
    // Both edges count in the test below. For a centre at 300, a node from 250 to 400 matches and
    // one from 0 to 200 does not; when several match, list order decides.
    const double x = r.centerX();
    for (QWidget* n : nodes) {
        const IntakeTraversalRect nr = intakeTraversalRectOf(n);
        if (intakeTraversalOnLineOf(n, lineNode) && nr.left <= x && x <= nr.right)
            return n;
    }
    return nullptr;
}

// The nearest other node on the current's line to the left or right.
QWidget* intakeTraversalNextOnLine(QWidget* current, const QList<QWidget*>& nodes, FocusDirection direction)
{
    if (direction != FocusDirection::left && direction != FocusDirection::right)
        return nullptr;
    // Nearness is measured by the facing edge: to the left the greatest right edge wins, to the
    // right the smallest left edge. The candidate's centre must lie past the current's edge, so a
    // control that covers the current one is not taken as a neighbour.
    const IntakeTraversalRect c = intakeTraversalRectOf(current);
    QWidget* best = nullptr;
    for (QWidget* n : nodes) {
        if (n == current || !intakeTraversalOnLineOf(n, current))
            continue;
        const IntakeTraversalRect r = intakeTraversalRectOf(n);
        if (direction == FocusDirection::left) {
            if (r.centerX() <= c.left && (!best || r.right > intakeTraversalRectOf(best).right))
                best = n;
        } else if (r.centerX() >= c.right && (!best || r.left < intakeTraversalRectOf(best).left)) {
            best = n;
        }
    }
    return best;
}

// The node at the nearest height, then the leftmost on its line.
QWidget* intakeTraversalClosestTo(const IntakeTraversalRect& r, const QList<QWidget*>& nodes)
{
    // The nearest node only selects the line; the result is the leftmost node on it. For a centre
    // at 200 and candidates at 150 and 230, the distances are 50 and 30, so the second one's line
    // is used. Equal distances keep the earlier node.
    QWidget* best = nullptr;
    double bestDistance = 0;
    for (QWidget* n : nodes) {
        const double d = qAbs(intakeTraversalRectOf(n).centerY() - r.centerY());
        if (!best || d < bestDistance) {
            best = n;
            bestDistance = d;
        }
    }
    return ServiceOrderIntakeTraversalPolicy::leftmostOnLineOf(nodes, best);
}

// The segmented question a node is an option of, and the option's position in it.
struct IntakeTraversalAnswer {
    const GlobalSegmentedRadioButtonsBase* group = nullptr;
    qsizetype position = -1;
};

// Climbs in two stages, since the node may be a part inside the option: first to the radio button,
// then to the group around it. Both climbs stop at the window, and a node outside such a group
// gives nullopt.
std::optional<IntakeTraversalAnswer> intakeTraversalAnswerOf(const QWidget* node)
{
    const GlobalRadioButtonWidget* button = nullptr;
    const QWidget* w = node;
    for (; w && !w->isWindow(); w = w->parentWidget()) {
        if ((button = qobject_cast<const GlobalRadioButtonWidget*>(w)))
            break;
    }
    if (!button)
        return std::nullopt;
    for (w = button->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        if (auto* group = qobject_cast<const GlobalSegmentedRadioButtonsBase*>(w)) {
            // The position counts among the group's segments, not among the focusable ones, so it
            // stays comparable between two questions when an option cannot take the focus. The
            // nearest group decides: if it does not list the button, no outer group is tried.
            const qsizetype at = group->segments().indexOf(const_cast<GlobalRadioButtonWidget*>(button));
            if (at < 0)
                return std::nullopt;
            return IntakeTraversalAnswer{group, at};
        }
    }
    return std::nullopt;
}

// On the line: the question of the leftmost option there, at the current's own position, else
// its first option there.
QWidget* intakeTraversalAnswerOnLineOf(const QList<QWidget*>& nodes, QWidget* lineNode, QWidget* current)
{
    if (!lineNode)
        return nullptr;
    // The first pass collects the options on the line and settles which question is meant, namely
    // that of the leftmost option. The position can be matched only after that, as several
    // questions may share the line.
    QList<QPair<QWidget*, IntakeTraversalAnswer>> options;
    QWidget* leftmost = nullptr;
    const GlobalSegmentedRadioButtonsBase* group = nullptr;
    for (QWidget* n : nodes) {
        if (!intakeTraversalOnLineOf(n, lineNode))
            continue;
        const auto answer = intakeTraversalAnswerOf(n);
        if (!answer)
            continue;
        options.append({n, *answer});
        if (!leftmost || intakeTraversalRectOf(n).left < intakeTraversalRectOf(leftmost).left) {
            leftmost = n;
            group = answer->group;
        }
    }
    if (!group)
        return nullptr;
    // From an option at position 2, a question that also has position 2 on this line receives the
    // focus there. If it has only positions 0 and 1, or the current node is no option, the lowest
    // position present is taken.
    const auto own = intakeTraversalAnswerOf(current);
    QWidget* lowest = nullptr;
    qsizetype lowestPosition = 0;
    for (const auto& [n, answer] : options) {
        if (answer.group != group)
            continue;
        if (own && answer.position == own->position)
            return n;
        if (!lowest || answer.position < lowestPosition) {
            lowest = n;
            lowestPosition = answer.position;
        }
    }
    return lowest;
}

// Finds the nearest scroll area whose content holds the node. Testing the content widget matters
// because the area's own scroll bars are also its descendants but do not move with the content.
// The window itself is still tested before the climb ends.
QScrollArea* intakeTraversalScrollAreaOf(const QWidget* node)
{
    for (QWidget* p = node ? node->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(p))
            if (scroll->widget() && scroll->widget()->isAncestorOf(node))
                return scroll;
        if (p->isWindow())
            break;
    }
    return nullptr;
}

// Controls that use the arrow keys themselves; the policy leaves their arrows alone.
bool intakeTraversalUsesArrows(const QWidget* w)
{
    return qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QTabBar*>(w);
}

// The area itself when it is a focus area, else the one around it.
QWidget* intakeTraversalScopeOf(QWidget* area)
{
    if (dynamic_cast<FocusArea*>(area))
        return area;
    return enclosingFocusArea(area);
}

// When the node stands on the first or last focusable line of its scroll content, goes right to
// that end, so that content beyond the line, which cannot take focus itself, comes into view too.
void intakeTraversalScrollToEndWhenOnEdgeLine(QWidget* node)
{
    QWidget* scope = intakeTraversalScopeOf(node);
    QScrollArea* scroll = intakeTraversalScrollAreaOf(node);
    if (!scope || !scroll)
        return;
    QList<QWidget*> inScroll;
    for (QWidget* w : focusableControls(scope))
        if (intakeTraversalScrollAreaOf(w) == scroll)
            inScroll.append(w);
    QWidget* topmost = ServiceOrderIntakeTraversalPolicy::topLineNode(inScroll);
    QWidget* bottommost = intakeTraversalBottomLineNode(inScroll);
    // Extents are known once the content is laid out in the view.
    if (!topmost || !scroll->widget()->isVisible())
        return;
    // The top is tested first, so where one line is both first and last the view goes to the
    // start. Nodes on lines in between leave the bar as it is.
    QScrollBar* bar = scroll->verticalScrollBar();
    if (intakeTraversalOnLineOf(node, topmost))
        bar->setValue(bar->minimum());
    else if (intakeTraversalOnLineOf(node, bottommost))
        bar->setValue(bar->maximum());
}

// The widgets under w in reading order: the children its layouts hold in the order they place
// them (a control made anew keeps the place of the one it replaces), then any other child in the
// order it was made, each followed by its own.
void intakeReadingOrderUnder(QWidget* w, QList<QWidget*>& out)
{
    // Nested layouts place their widgets under the same parent w, so the walk descends into them
    // but accepts only direct children of w. Deeper widgets are reached by the recursion at the
    // end, which keeps each widget directly ahead of its own descendants.
    QList<QWidget*> placed;
    const std::function<void(QLayout*)> walk = [&](QLayout* layout) {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (QWidget* child = item->widget()) {
                if (child->parentWidget() == w && !placed.contains(child))
                    placed.append(child);
            } else if (QLayout* inner = item->layout()) {
                walk(inner);
            }
        }
    };
    if (QLayout* layout = w->layout())
        walk(layout);
    // Picks up children that no layout of w holds. Windows are left out: a dialog parented to a
    // control is not part of the form's reading order.
    for (QObject* o : w->children())
        if (auto* child = qobject_cast<QWidget*>(o); child && !child->isWindow() && !placed.contains(child))
            placed.append(child);
    for (QWidget* child : placed) {
        out.append(child);
        intakeReadingOrderUnder(child, out);
    }
}

// Tab and Shift+Tab: the next control in reading order within the focus area of from, round at
// the ends; false when there is none other.
bool intakeMoveFocusInReadingOrder(QWidget* from, bool forward)
{
    QWidget* scope = enclosingFocusArea(from->parentWidget() ? from->parentWidget() : from);
    QList<QWidget*> all;
    intakeReadingOrderUnder(scope, all);
    QList<QWidget*> controls;
    for (QWidget* w : all)
        if ((w->focusPolicy() & Qt::TabFocus) && canTakeKeyboardFocus(w))
            controls.append(w);
    if (controls.isEmpty())
        return false;
    // The focus may sit on a part inside a listed control, so the search climbs until an ancestor
    // is in the list. Without this, Tab from such a part would start again at the first control.
    qsizetype index = -1;
    for (QWidget* w = from; w && index < 0; w = w->parentWidget())
        index = controls.indexOf(w);
    // Going back adds size - 1 instead of subtracting 1, which keeps the remainder non-negative.
    // With five controls, back from 0 gives (0 + 4) % 5 = 4, and forward from 4 gives 5 % 5 = 0.
    // If the search found nothing, forward enters at the first control and backward at the last.
    const qsizetype next = index < 0 ? (forward ? 0 : controls.size() - 1)
                                     : (index + (forward ? 1 : controls.size() - 1)) % controls.size();
    // Equal indexes mean that the list holds just the current control. The focus is left alone and
    // the caller learns that nothing moved.
    if (next == index)
        return false;
    controls.at(next)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace

// Tab and Shift+Tab without Control, Alt or Meta.
bool intakeTraversalIsTab(const QKeyEvent& event)
{
    // The keypad flag tells where a key sits, not that a modifier is held, so it is masked out.
    // Shift is allowed through because it marks the backward direction.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab)
        && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// A multi-line editor that passes Tab on: it claims the key, then moves by the toolkit's own
// order, so the area takes Tab from it first.
bool intakeTraversalPassesTabOn(const QWidget* w)
{
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return plain->tabChangesFocus();
    if (auto* rich = qobject_cast<const QTextEdit*>(w))
        return rich->tabChangesFocus();
    return false;
}

// Attached to one area, this handles its arrows and ordinary Tab. It looks up the focus itself for
// each event, so the same instance serves whichever control in the area is focused.
class ServiceOrderIntakeTraversalPolicy::AreaKeys : public KeyChainAttachment {
public:
    AreaKeys(QWidget* area, ServiceOrderIntakeTraversalPolicy* policy) : KeyChainAttachment(area), m_policy(policy) {}
    Stage keyStage() const override { return Stage::binding; }

    // This and tab() are static and free of the policy pointer, so AreaTabKeys can share them and
    // Tab moves alike from editors and from other controls.
    static bool isTab(const QKeyEvent& event) { return intakeTraversalIsTab(event); }
    // Reading order as the layouts place the controls, then the scroll rule.
    static void tab(QWidget* focus, const QKeyEvent& event)
    {
        // Backtab goes backward whether or not Shift is reported with it; Tab goes backward only
        // with Shift.
        const bool forward = event.key() == Qt::Key_Tab && !(event.modifiers() & Qt::ShiftModifier);
        intakeMoveFocusInReadingOrder(focus, forward);
        // The focus has already moved here. The second request brings the scroll rules into play
        // and repeats the same focus reason; if the focus did not change, the view is not
        // scrolled.
        if (QWidget* now = QApplication::focusWidget(); now && now != focus)
            requestFocusShowingScrollEnds(
                now, forward ? ScrollAlignment::keepVisibleAtEnd : ScrollAlignment::keepVisibleAtStart,
                forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        const bool down = event.type() == QEvent::KeyPress || event.type() == QEvent::ShortcutOverride;
        QWidget* focus = QApplication::focusWidget();
        if (!down || !m_policy || !focus || focus->isWindow())
            return KeyResult::ignored;
        const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
        const int key = event.key();
        if (isTab(event)) {
            tab(focus, event);
            // Reported as handled even when there was no other control to go to, so that an area
            // with a single control keeps the focus on it.
            return KeyResult::handled;
        }
        std::optional<FocusDirection> direction;
        switch (key) {
        case Qt::Key_Up:
            direction = FocusDirection::up;
            break;
        case Qt::Key_Down:
            direction = FocusDirection::down;
            break;
        case Qt::Key_Left:
            direction = FocusDirection::left;
            break;
        case Qt::Key_Right:
            direction = FocusDirection::right;
            break;
        default:
            return KeyResult::ignored;
        }
        // The router's defaults decide for held keys, modifiers and controls that use arrows.
        if (mods != Qt::NoModifier || event.isAutoRepeat() || intakeTraversalUsesArrows(focus))
            return KeyResult::ignored;
        // The result is not consulted: the arrow counts as handled even where neither the rules
        // nor the standard move found a target.
        m_policy->inDirection(focus, *direction);
        return KeyResult::handled;
    }

    QPointer<ServiceOrderIntakeTraversalPolicy> m_policy;
};

// Tab from a multi-line editor, taken before the editor claims it.
class ServiceOrderIntakeTraversalPolicy::AreaTabKeys : public KeyChainAttachment {
public:
    AreaTabKeys(QWidget* area, ServiceOrderIntakeTraversalPolicy* policy) : KeyChainAttachment(area), m_policy(policy)
    {}
    // The earlier stage applies to editors that pass Tab on; everything else is ignored here and
    // remains for AreaKeys. An editor that takes Tab as text is not matched, so its Tab is not
    // claimed at this stage.
    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        const bool down = event.type() == QEvent::KeyPress || event.type() == QEvent::ShortcutOverride;
        QWidget* focus = QApplication::focusWidget();
        if (!down || !m_policy || !focus || !AreaKeys::isTab(event) || !intakeTraversalPassesTabOn(focus))
            return KeyResult::ignored;
        AreaKeys::tab(focus, event);
        return KeyResult::handled;
    }

    QPointer<ServiceOrderIntakeTraversalPolicy> m_policy;
};

// The area arguments share one type, so the compiler cannot notice a swap: the order is fixed
// fields, footer, header, lookup, placements, then the register node. Null areas are accepted and
// simply get no key attachments.
ServiceOrderIntakeTraversalPolicy::ServiceOrderIntakeTraversalPolicy(AccountOf accountOf, QWidget* fixedFieldsArea,
                                                                     QWidget* footerArea, QWidget* headerArea,
                                                                     QWidget* lookupArea, QWidget* placementsArea,
                                                                     QWidget* registerNode, QObject* parent)
    : QObject(parent), m_accountOf(std::move(accountOf)), m_fixedFields(fixedFieldsArea), m_footer(footerArea),
      m_header(headerArea), m_lookup(lookupArea), m_placements(placementsArea), m_register(registerNode)
{
    // The attachments become children of the area, not of the policy. An area that is deleted
    // first takes them with it, while the destructor below covers the opposite order.
    for (QWidget* area : {headerArea, lookupArea, fixedFieldsArea, placementsArea, footerArea})
        if (area) {
            new AreaKeys(area, this);
            new AreaTabKeys(area, this);
        }
}

// Removes this policy's attachments from the areas that still exist, leaving those of another
// policy in place. The comparison with this still works here, because a QPointer to a plain
// QObject is cleared only in the QObject destructor, which runs later.
ServiceOrderIntakeTraversalPolicy::~ServiceOrderIntakeTraversalPolicy()
{
    for (QWidget* area : {m_header.data(), m_lookup.data(), m_fixedFields.data(), m_placements.data(), m_footer.data()})
        if (area) {
            // Gathered first: deleting a child changes the list of children.
            QList<QObject*> mine;
            for (QObject* child : area->children())
                if (auto* keys = dynamic_cast<AreaKeys*>(child); keys && keys->m_policy == this)
                    mine.append(keys);
                else if (auto* tabs = dynamic_cast<AreaTabKeys*>(child); tabs && tabs->m_policy == this)
                    mine.append(tabs);
            qDeleteAll(mine);
        }
}

// Climbs from the widget to the nearest ancestor carrying area keys, so it answers for a control
// deep inside an area. A widget outside the areas gives null once its window has been checked.
ServiceOrderIntakeTraversalPolicy* ServiceOrderIntakeTraversalPolicy::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // The area keys are no QObject type of their own: findChildren would take any attachment.
        for (QObject* child : w->children())
            if (auto* keys = dynamic_cast<AreaKeys*>(child); keys && keys->m_policy)
                return keys->m_policy;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// The area widget itself counts as inside. Outside the five areas the answer is nullopt, on which
// target() leaves the arrow to the standard move.
std::optional<ServiceOrderIntakeTraversalPolicy::Area>
ServiceOrderIntakeTraversalPolicy::areaOf(const QWidget* node) const
{
    const std::pair<const QWidget*, Area> areas[] = {
        {m_header, Area::header},         {m_lookup, Area::lookup}, {m_fixedFields, Area::fixedFields},
        {m_placements, Area::placements}, {m_footer, Area::footer},
    };
    for (const auto& [area, which] : areas)
        if (area && (area == node || area->isAncestorOf(node)))
            return which;
    return std::nullopt;
}

// A missing area looks the same as one with nothing focusable: an empty list, from which the line
// helpers return null and the next fallback is tried.
QList<QWidget*> ServiceOrderIntakeTraversalPolicy::nodesOf(QWidget* area) const
{
    return area ? focusableNodesIn(area) : QList<QWidget*>{};
}

// Null while the register node is gone or cannot take the focus, so that an arrow is never aimed
// at a control that would refuse it.
QWidget* ServiceOrderIntakeTraversalPolicy::registerTarget() const
{
    return m_register && canTakeKeyboardFocus(m_register) ? m_register.data() : nullptr;
}

// The place Up leads to from the top of the footer. Placements come first because they follow the
// fixed fields; without a focusable placement the fixed fields serve.
QWidget* ServiceOrderIntakeTraversalPolicy::lastBeforeRegister() const
{
    if (QWidget* w = intakeTraversalFirstOnBottomLine(nodesOf(m_placements)))
        return w;
    return intakeTraversalFirstOnBottomLine(nodesOf(m_fixedFields));
}

// Compares the two area widgets, not their nodes, so a short column beside a long one still counts
// as side by side. With either list empty the answer is false, and the search for a sideways
// neighbour in the empty list then yields null.
bool ServiceOrderIntakeTraversalPolicy::areColumnsStacked(const QList<QWidget*>& fixedNodes,
                                                          const QList<QWidget*>& placementNodes) const
{
    if (fixedNodes.isEmpty() || placementNodes.isEmpty() || !m_fixedFields || !m_placements)
        return false;
    return !intakeTraversalOnLineOf(m_fixedFields, m_placements);
}

// Lets Up and Down skip a line that has nothing across the current centre, but only to a node with
// the same account value. A current node without an account value never skips a line.
QWidget* ServiceOrderIntakeTraversalPolicy::straightInBlock(QWidget* current, const QList<QWidget*>& beyond,
                                                            QWidget* lineNode) const
{
    const std::optional<QString> account = m_accountOf ? m_accountOf(current) : std::nullopt;
    if (!account || !lineNode)
        return nullptr;
    QWidget* straight = intakeTraversalStraightOnLineOf(beyond, lineNode, intakeTraversalRectOf(current));
    return straight && m_accountOf(straight) == account ? straight : nullptr;
}

// Picks the target within the current area, or the matching past argument at its edge. The past
// arguments may be null, which passes the move on to the standard one; others must not contain the
// current node.
QWidget* ServiceOrderIntakeTraversalPolicy::targetFrom(QWidget* current, const QList<QWidget*>& others,
                                                       FocusDirection direction, QWidget* pastBottom, QWidget* pastTop,
                                                       QWidget* pastLeft, QWidget* pastRight) const
{
    const IntakeTraversalRect c = intakeTraversalRectOf(current);
    switch (direction) {
    case FocusDirection::up:
    case FocusDirection::down: {
        const bool up = direction == FocusDirection::up;
        const QList<QWidget*> candidates = up ? intakeTraversalAbove(c, others) : intakeTraversalBelow(c, others);
        QWidget* lineNode = up ? intakeTraversalBottomLineNode(candidates) : topLineNode(candidates);
        QWidget* past = up ? pastTop : pastBottom;
        if (!lineNode)
            return past;
        // Lines further on than the nearest one. Nodes that still overlap the nearest line are
        // dropped, so that a slightly offset neighbour is not mistaken for the next line.
        QList<QWidget*> beyond;
        const IntakeTraversalRect line = intakeTraversalRectOf(lineNode);
        for (QWidget* n : up ? intakeTraversalAbove(line, candidates) : intakeTraversalBelow(line, candidates))
            if (!intakeTraversalOnLineOf(n, lineNode))
                beyond.append(n);
        // The order of these attempts is the rule: matching option, node straight across, node one
        // line further in the same account, then the leftmost. With the current centre at 300, a
        // next line covering 0 to 200 and a following one covering 250 to 400, the second is
        // chosen if the accounts match, otherwise the first.
        if (QWidget* t = intakeTraversalAnswerOnLineOf(candidates, lineNode, current))
            return t;
        if (QWidget* t = intakeTraversalStraightOnLineOf(candidates, lineNode, c))
            return t;
        if (QWidget* t =
                straightInBlock(current, beyond, up ? intakeTraversalBottomLineNode(beyond) : topLineNode(beyond)))
            return t;
        if (QWidget* t = leftmostOnLineOf(candidates, lineNode))
            return t;
        return past;
    }
    case FocusDirection::left:
    case FocusDirection::right: {
        const bool left = direction == FocusDirection::left;
        // The past argument applies only at the end of the line. One node further along in that
        // direction is enough to return null, whichever node the standard move then picks.
        for (QWidget* n : others) {
            if (!intakeTraversalOnLineOf(n, current))
                continue;
            const double x = intakeTraversalRectOf(n).centerX();
            if (left ? x <= c.left : x >= c.right)
                return nullptr; // the standard move stays on the line
        }
        return left ? pastLeft : pastRight;
    }
    }
    return nullptr;
}

// Falls back to the current node in each direction, so the standard move does not run from the
// footer. Left and Right stop at the ends of the line, and Down from the lowest line stays put.
QWidget* ServiceOrderIntakeTraversalPolicy::targetInFooter(QWidget* current, const QList<QWidget*>& footer,
                                                           FocusDirection direction) const
{
    if (direction == FocusDirection::left || direction == FocusDirection::right) {
        QWidget* next = intakeTraversalNextOnLine(current, footer, direction);
        return next ? next : current;
    }
    QList<QWidget*> others = footer;
    others.removeAll(current);
    QWidget* t = targetFrom(current, others, direction, current, lastBeforeRegister(), nullptr, nullptr);
    return t ? t : current;
}

QWidget* ServiceOrderIntakeTraversalPolicy::target(QWidget* current, FocusDirection direction) const
{
    const std::optional<Area> area = areaOf(current);
    if (!area)
        return nullptr;
    const QList<QWidget*> header = nodesOf(m_header);
    const QList<QWidget*> lookup = nodesOf(m_lookup);
    const QList<QWidget*> fixed = nodesOf(m_fixedFields);
    const QList<QWidget*> placements = nodesOf(m_placements);
    const IntakeTraversalRect c = intakeTraversalRectOf(current);
    // The order of the choices is their preference. They are all worked out before the first
    // non-null one is picked, so they must stay free of side effects.
    const auto firstOf = [](std::initializer_list<QWidget*> choices) -> QWidget* {
        for (QWidget* w : choices)
            if (w)
                return w;
        return nullptr;
    };
    const auto othersIn = [current](QList<QWidget*> nodes) {
        nodes.removeAll(current);
        return nodes;
    };
    switch (*area) {
    case Area::footer:
        return targetInFooter(current, nodesOf(m_footer), direction);
    case Area::header:
        // The header may stand beside the lookup or above it, so geometry decides. Down enters the
        // lookup only through nodes below the current one, else goes on to the fixed fields; Right
        // enters it only along the same line, else stays.
        return targetFrom(current, othersIn(header), direction,
                          firstOf({firstOnTopLine(intakeTraversalBelow(c, lookup)), firstOnTopLine(fixed),
                                   firstOnTopLine(placements)}),
                          nullptr, nullptr,
                          firstOf({intakeTraversalNextOnLine(current, lookup, FocusDirection::right), current}));
    case Area::lookup:
        // The counterpart of the header case: Up and Left reach the header only where it really
        // lies above or on the same line, and otherwise stay. Down skips empty areas and may end
        // at Register.
        return targetFrom(current, othersIn(lookup), direction,
                          firstOf({firstOnTopLine(fixed), firstOnTopLine(placements), registerTarget()}),
                          firstOf({intakeTraversalFirstOnBottomLine(intakeTraversalAbove(c, header)), current}),
                          firstOf({intakeTraversalNextOnLine(current, header, FocusDirection::left), current}),
                          current);
    case Area::fixedFields:
        // Right crosses to the placement nearest in height when the columns stand side by side,
        // and stays when they are stacked. Down past the last line goes to the first placement in
        // both arrangements.
        return targetFrom(current, othersIn(fixed), direction, firstOf({firstOnTopLine(placements), registerTarget()}),
                          intakeTraversalFirstOnBottomLine(lookup), nullptr,
                          areColumnsStacked(fixed, placements) ? current : intakeTraversalClosestTo(c, placements));
    case Area::placements:
        // Mirrors the fixed fields: Left crosses between side-by-side columns, Up past the top
        // goes to the bottom line of the fixed fields, and Down past the bottom goes to Register.
        return targetFrom(current, othersIn(placements), direction, registerTarget(),
                          intakeTraversalFirstOnBottomLine(fixed),
                          areColumnsStacked(fixed, placements) ? current : intakeTraversalClosestTo(c, fixed), nullptr);
    }
    return nullptr;
}

bool ServiceOrderIntakeTraversalPolicy::moveByRules(QWidget* current, FocusDirection direction)
{
    // Guards against acting for a node that has lost the focus in the meantime, since the rules
    // measure from the current node.
    if (!current || current != QApplication::focusWidget())
        return false;
    QWidget* to = target(current, direction);
    if (!to)
        return false;
    // The target may be the current node itself. That still returns true, which is what keeps
    // inDirection() from trying the standard move after a decision to stay.
    moveFocusTo(to, direction);
    return true;
}

bool ServiceOrderIntakeTraversalPolicy::inDirection(QWidget* current, FocusDirection direction)
{
    if (moveByRules(current, direction))
        return true;
    if (!moveFocusInDirection(current, direction))
        return false;
    // The standard move chose the node, so it is focused once more through the policy to get the
    // same scrolling as a move by the rules.
    if (QWidget* now = QApplication::focusWidget())
        moveFocusTo(now, direction);
    return true;
}

void ServiceOrderIntakeTraversalPolicy::moveFocusTo(QWidget* node, FocusDirection direction)
{
    // The policy keeps no traversal history of its own to forget.
    const bool towardsStart = direction == FocusDirection::up || direction == FocusDirection::left;
    requestFocusShowingScrollEnds(
        node, towardsStart ? ScrollAlignment::keepVisibleAtStart : ScrollAlignment::keepVisibleAtEnd);
}

void ServiceOrderIntakeTraversalPolicy::requestFocusShowingScrollEnds(QWidget* node, ScrollAlignment alignment,
                                                                      Qt::FocusReason reason)
{
    if (!node)
        return;
    // The focus goes first and the bar is read afterwards, so scrolling set off by the focus
    // change is already included in value.
    node->setFocus(reason);
    if (QScrollArea* scroll = intakeTraversalScrollAreaOf(node)) {
        QScrollBar* bar = scroll->verticalScrollBar();
        const int top = node->mapTo(scroll->widget(), QPoint(0, 0)).y();
        const int bottom = top + node->height();
        const int height = scroll->viewport()->height();
        const int value = bar->value();
        // Out of sight on the far side, it is brought in all the same (its top first when
        // moving towards the start).
        int to = value;
        // With the view showing 100 to 400, a node from 380 to 440 moves the bar to 140 in either
        // mode. They differ for a node taller than the view: from 450 to 800, the start mode takes
        // min(450, 500) = 450 and shows its top, while the end mode takes 500 and shows its
        // bottom.
        if (alignment == ScrollAlignment::keepVisibleAtStart) {
            if (top < value)
                to = top;
            else if (bottom > value + height)
                to = qMin(top, bottom - height);
        } else {
            if (bottom > value + height)
                to = bottom - height;
            else if (top < value)
                to = top;
        }
        bar->setValue(qBound(bar->minimum(), to, bar->maximum()));
    }
    // Must come last: on an edge line it replaces the position just set with the very start or end
    // of the content.
    intakeTraversalScrollToEndWhenOnEdgeLine(node);
}

// The area need not be a focus area itself: the controls are gathered from its scope and narrowed
// to the area. Comparing the enclosing focus area leaves out controls that belong to a nested one.
QList<QWidget*> ServiceOrderIntakeTraversalPolicy::focusableNodesIn(QWidget* area)
{
    QList<QWidget*> out;
    QWidget* scope = area ? intakeTraversalScopeOf(area) : nullptr;
    if (!scope)
        return out;
    for (QWidget* w : focusableControls(scope)) {
        if ((w == area || area->isAncestorOf(w)) && enclosingFocusArea(w) == scope)
            out.append(w);
    }
    return out;
}

// Goes by the upper edge; equal edges keep the earlier node, and an empty list gives null.
QWidget* ServiceOrderIntakeTraversalPolicy::topLineNode(const QList<QWidget*>& nodes)
{
    QWidget* best = nullptr;
    for (QWidget* n : nodes) {
        if (!best || intakeTraversalRectOf(n).top < intakeTraversalRectOf(best).top)
            best = n;
    }
    return best;
}

QWidget* ServiceOrderIntakeTraversalPolicy::leftmostOnLineOf(const QList<QWidget*>& nodes, QWidget* lineNode)
{
    if (!lineNode)
        return nullptr;
    QWidget* best = nullptr;
    for (QWidget* n : nodes) {
        if (intakeTraversalOnLineOf(n, lineNode)
            && (!best || intakeTraversalRectOf(n).left < intakeTraversalRectOf(best).left))
            best = n;
    }
    return best;
}

// Starts from the highest node but returns the leftmost on its line. Of two controls 30 high, one
// at x 200, top 10 and one at x 0, top 14, the second is returned.
QWidget* ServiceOrderIntakeTraversalPolicy::firstOnTopLine(const QList<QWidget*>& nodes)
{
    return leftmostOnLineOf(nodes, topLineNode(nodes));
}

// Returns false and leaves the focus where it is when the area is null or has nothing focusable,
// so a caller can try another area.
bool ServiceOrderIntakeTraversalPolicy::focusFirstIn(QWidget* area)
{
    QWidget* first = firstOnTopLine(focusableNodesIn(area));
    if (!first)
        return false;
    // A move upwards.
    requestFocusShowingScrollEnds(first, ScrollAlignment::keepVisibleAtStart, Qt::BacktabFocusReason);
    return true;
}

} // namespace tallyra
