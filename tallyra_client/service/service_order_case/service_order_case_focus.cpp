/*
 * Moves the keyboard focus around a case page by arrows and Tab, choosing targets from the global
 * rectangles of the live controls. Keys come in through the attachment that attachTo puts on the
 * root; onKeyEvent hands an arrow to the move method of the region holding the focus, and Tab to
 * moveInOrder. Every move ends in revealFocus, which requests the focus and scrolls the enclosing
 * views. Remembered controls for the rail, the work and the parts, and the place the body was left
 * from, let a later move come back to where the user was. All pointers to controls are guarded, as
 * controls may vanish between two keys.
 */
#include "service/service_order_case/service_order_case_focus.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/extensions/focus_extensions.h"
#include "core/extensions/late_focus.h"
#include "core/keyboard/focus_moves.h"
#include "core/ui/focus_node.h"
#include "widgets/tween.h"

namespace tallyra {

namespace {

constexpr int kCaseFocusRevealMs = 100;

// Made without a parent; dispose deletes the node unless a parent has done so before. The region
// itself takes no focus, only the controls placed in it do.
QWidget* caseFocusRegionNode(const char* name)
{
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    w->setFocusPolicy(Qt::NoFocus);
    return w;
}

// Scrolls one bar of a scroll view to value over the reveal time; a new reveal takes over.
void caseFocusScrollTo(QScrollBar* bar, int value)
{
    if (!bar || bar->value() == value)
        return;
    // Each bar owns one tween, found again by its name, so a second reveal redirects the running
    // one rather than having two write to the same bar.
    auto* tween = bar->findChild<ClockTween*>(QStringLiteral("ServiceOrderCaseReveal"), Qt::FindDirectChildrenOnly);
    if (!tween) {
        tween = new ClockTween(kCaseFocusRevealMs, QEasingCurve::InOutCubic, bar->value(), bar);
        tween->setObjectName(QStringLiteral("ServiceOrderCaseReveal"));
        QPointer<QScrollBar> guarded(bar);
        QObject::connect(tween, &ClockTween::valueChanged, bar, [guarded](double v) {
            if (guarded)
                guarded->setValue(int(std::lround(v)));
        });
    }
    // At rest the tween still holds the end of its last run, while the bar may have been scrolled
    // since; without this jump the view would leap back first. A running tween goes on from where
    // it is.
    if (!tween->isRunning())
        tween->jumpTo(bar->value());
    tween->animateTo(value);
}

// The new value of a bar that shows [start, end) of the content in a viewport of length span:
// the start when the node begins before the viewport, else its end.
int caseFocusRevealValue(int value, int span, int start, int end)
{
    if (start < value)
        return start;
    // With value 0 and span 100, a node from 150 to 180 gives 80, its end flush with the
    // viewport's. A node from 150 to 400 would give 300 and hide its own start, so the minimum
    // keeps 150.
    if (end > value + span)
        return std::min(start, end - span);
    return value;
}

} // namespace

// The object name is what of() searches for. The attachment may outlive the focus object; the
// guarded pointer is then null and keys pass on as ignored.
class ServiceOrderCaseFocus::Keys : public KeyChainAttachment {
public:
    Keys(QWidget* host, ServiceOrderCaseFocus* focus) : KeyChainAttachment(host), focus(focus)
    {
        setObjectName(QStringLiteral("ServiceOrderCaseFocusKeys"));
    }
    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        return focus ? focus->onKeyEvent(event) : KeyResult::ignored;
    }
    QPointer<ServiceOrderCaseFocus> focus;
};

ServiceOrderCaseFocus::ServiceOrderCaseFocus(QObject* parent)
    : QObject(parent), m_header(caseFocusRegionNode("ServiceOrderCaseHeader")),
      m_headerTitle(caseFocusRegionNode("ServiceOrderCaseHeaderTitle")),
      m_rail(caseFocusRegionNode("ServiceOrderCaseRail")), m_work(caseFocusRegionNode("ServiceOrderCaseWork")),
      m_parts(caseFocusRegionNode("ServiceOrderCaseParts"))
{
    connect(qApp, &QApplication::focusChanged, this, &ServiceOrderCaseFocus::onFocusChanged);
}

ServiceOrderCaseFocus::~ServiceOrderCaseFocus() { dispose(); }

// The nearest attachment above the widget wins, and one whose focus object is gone is passed over.
// The climb ends at the widget's own window, so a control in a separate dialog does not find the
// case behind it.
ServiceOrderCaseFocus* ServiceOrderCaseFocus::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // The keys are no QObject type of their own: look at the attachments by name.
        for (QObject* child : w->children())
            if (child->objectName() == QLatin1String("ServiceOrderCaseFocusKeys"))
                if (auto* keys = dynamic_cast<Keys*>(child); keys && keys->focus)
                    return keys->focus;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

void ServiceOrderCaseFocus::attachTo(QWidget* root)
{
    // The root also bounds what Tab walks through: without it moveInOrder finds nothing.
    m_root = root;
    new Keys(root, this);
}

void ServiceOrderCaseFocus::setAreaOrder(QWidget* area, double order)
{
    // An area has one entry, so a second call changes its order and keeps its place in the list,
    // which matters to areaOrderOf.
    for (auto& entry : m_areaOrders)
        if (entry.first == area) {
            entry.second = order;
            return;
        }
    m_areaOrders.append({QPointer<QWidget>(area), order});
}

void ServiceOrderCaseFocus::dispose()
{
    if (m_disposed)
        return;
    // Set before anything is deleted, so a call that comes back in during the clean-up, or later
    // from the destructor, does nothing. Afterwards m_work is null, so isUsable refuses every node
    // and onKeyEvent ignores the keys.
    m_disposed = true;
    for (QPointer<QWidget>* node : {&m_header, &m_headerTitle, &m_rail, &m_work, &m_parts})
        delete node->data();
    for (const QPointer<FocusNode>& node : std::as_const(m_tileNodes)) {
        if (node) {
            // The node lets go of its widget before it is deleted.
            node->attach(nullptr);
            delete node.data();
        }
    }
    m_tileNodes.clear();
    m_railStops.clear();
}

// ---- registries -------------------------------------------------------------------------------

FocusNode* ServiceOrderCaseFocus::tileFocusNode(int position)
{
    // Fills the list up to the position asked for: position 2 on an empty list makes the nodes 0,
    // 1 and 2. Existing nodes are kept, so a caller may hold on to its node until dispose. The
    // position must not be negative.
    while (m_tileNodes.size() <= position) {
        auto* node = new FocusNode(this);
        node->setObjectName(QStringLiteral("ServiceOrderCaseTile%1").arg(m_tileNodes.size()));
        m_tileNodes.append(node);
    }
    return m_tileNodes.at(position);
}

void ServiceOrderCaseFocus::registerRailStop(QWidget* node)
{
    if (node && !m_railStops.contains(node))
        m_railStops.append(node);
}

void ServiceOrderCaseFocus::unregisterRailStop(QWidget* node) { m_railStops.removeAll(node); }

void ServiceOrderCaseFocus::registerRowOnlyStop(QWidget* node)
{
    if (node && !m_rowOnly.contains(node))
        m_rowOnly.append(node);
}

void ServiceOrderCaseFocus::unregisterRowOnlyStop(QWidget* node) { m_rowOnly.removeAll(node); }

void ServiceOrderCaseFocus::registerStateChip(QWidget* node)
{
    if (node && !m_stateChips.contains(node))
        m_stateChips.append(node);
}

void ServiceOrderCaseFocus::unregisterStateChip(QWidget* node) { m_stateChips.removeAll(node); }

// The last registration under a key wins.
void ServiceOrderCaseFocus::registerEntry(const QString& key, QWidget* node) { m_entries.insert(key, node); }

void ServiceOrderCaseFocus::unregisterEntry(const QString& key, QWidget* node)
{
    const auto found = m_entries.constFind(key);
    // When a control is rebuilt, the new one may register under the key before the old one signs
    // off. Comparing the node keeps the old control from removing its successor's entry.
    if (found != m_entries.cend() && found->data() == node)
        m_entries.remove(key);
}

QWidget* ServiceOrderCaseFocus::entryFocusNode(const QString& key) const
{
    QWidget* node = m_entries.value(key).data();
    return isUsable(node) ? node : nullptr;
}

int ServiceOrderCaseFocus::railStopCount() const
{
    int n = 0;
    // A deleted control stays in the list as a null pointer until it is unregistered, so the
    // list's size would count too many.
    for (const auto& node : m_railStops)
        n += node ? 1 : 0;
    return n;
}

int ServiceOrderCaseFocus::stateChipCount() const
{
    int n = 0;
    for (const auto& node : m_stateChips)
        n += node ? 1 : 0;
    return n;
}

bool ServiceOrderCaseFocus::isRailStop(const QWidget* w) const
{
    if (!w)
        return false;
    for (const auto& node : m_railStops)
        if (node == w)
            return true;
    // Tiles are not registered as rail stops; they count through the widget their focus node is
    // attached to.
    for (const auto& tile : m_tileNodes)
        if (tile && tile->widget() == w)
            return true;
    return false;
}

bool ServiceOrderCaseFocus::isRowOnly(const QWidget* w) const
{
    for (const auto& node : m_rowOnly)
        if (node && node == w)
            return true;
    return false;
}

bool ServiceOrderCaseFocus::isStateChip(const QWidget* w) const
{
    for (const auto& node : m_stateChips)
        if (node && node == w)
            return true;
    return false;
}

void ServiceOrderCaseFocus::onFocusChanged(QWidget*, QWidget* now)
{
    // This also catches focus set by mouse or by code, not just by this class's moves. A null
    // widget, as when the application loses the focus, leaves the memory as it was.
    if (now && isRailStop(now))
        m_lastRail = now;
}

// ---- geometry ---------------------------------------------------------------------------------

ServiceOrderCaseFocus::Rect ServiceOrderCaseFocus::rectOf(const QWidget* w)
{
    // Global coordinates make controls under different parents comparable. Right and bottom are
    // exclusive, one more than QRect would give.
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return {double(at.x()), double(at.y()), double(at.x() + w->width()), double(at.y() + w->height())};
}

// Looks at horizontal distance alone, so the candidates should already belong to the place aimed
// at. Overlapping controls have gap 0 and the nearer left edge decides: from 100 to 200, a
// candidate at 110 to 130 beats one at 150 to 300, and both beat one at 0 to 90 with its gap of
// 10. No candidates give null.
QWidget* ServiceOrderCaseFocus::nearestAcrossRows(const Rect& r, const QList<QWidget*>& candidates)
{
    QWidget* best = nullptr;
    double bestGap = 0, bestLeft = 0;
    for (QWidget* c : candidates) {
        const Rect cr = rectOf(c);
        const double gap = std::max({cr.left - r.right, r.left - cr.right, 0.0});
        const double left = std::abs(cr.left - r.left);
        if (!best || gap < bestGap || (gap == bestGap && left < bestLeft)) {
            best = c;
            bestGap = gap;
            bestLeft = left;
        }
    }
    return best;
}

QWidget* ServiceOrderCaseFocus::nearestInRow(const Rect& r, const QList<QWidget*>& candidates, bool rightwards)
{
    QWidget* best = nullptr;
    double bestDistance = 0;
    for (QWidget* c : candidates) {
        const Rect cr = rectOf(c);
        if (!overlapsVertically(cr, r))
            continue;
        // The centre must lie strictly on the wanted side; a control with the same centre is
        // reached by neither Left nor Right.
        if (rightwards ? !(cr.centerX() > r.centerX()) : !(cr.centerX() < r.centerX()))
            continue;
        const double d = std::abs(cr.centerX() - r.centerX());
        if (!best || d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

// Works in three steps: keep what lies wholly beyond r on the wanted side, find the closest row
// among it, then choose within that row by centre. Choosing by distance straight away could jump
// over a near row to a better aligned control in a far one.
QWidget* ServiceOrderCaseFocus::nearestInAdjacentRow(const Rect& r, const QList<QWidget*>& candidates, bool downwards)
{
    QList<std::pair<QWidget*, Rect>> kept;
    for (QWidget* c : candidates) {
        const Rect cr = rectOf(c);
        if (overlapsVertically(cr, r))
            continue;
        if (downwards ? cr.centerY() > r.centerY() : cr.centerY() < r.centerY())
            kept.append({c, cr});
    }
    if (kept.isEmpty())
        return nullptr;
    // Points into kept, which must not change until the rectangle has been copied below. The
    // anchor is the topmost control going down and the one reaching lowest going up.
    const auto* anchor = &kept.first();
    for (const auto& k : kept)
        if (downwards ? k.second.top < anchor->second.top : k.second.bottom > anchor->second.bottom)
            anchor = &k;
    const Rect anchorRect = anchor->second;
    QList<std::pair<QWidget*, Rect>> row;
    double d = std::numeric_limits<double>::max();
    for (const auto& k : kept)
        if (overlapsVertically(k.second, anchorRect)) {
            row.append(k);
            d = std::min(d, std::abs(k.second.centerX() - r.centerX()));
        }
    QWidget* best = nullptr;
    double bestLeft = 0;
    // Half a pixel of slack treats nearly equal distances as equal, and the leftmost then wins.
    // With r centred at 200 and candidates centred at 150 and 250, both are 50 away and the left
    // one is taken.
    for (const auto& k : row)
        if (std::abs(k.second.centerX() - r.centerX()) <= d + 0.5 && (!best || k.second.left < bestLeft)) {
            best = k.first;
            bestLeft = k.second.left;
        }
    return best;
}

// ---- stops ------------------------------------------------------------------------------------

QWidget* ServiceOrderCaseFocus::caseScope() const { return m_work ? enclosingFocusArea(m_work) : nullptr; }

// Besides taking the focus, a node must share the focus area of the work region; controls in a
// nested area, such as an open pop-up, are no targets.
bool ServiceOrderCaseFocus::isUsable(const QWidget* node) const
{
    if (!node || !m_work || !canTakeKeyboardFocus(node))
        return false;
    return enclosingFocusArea(const_cast<QWidget*>(node)) == caseScope();
}

bool ServiceOrderCaseFocus::inCaseScope(QWidget* focus) const
{
    return focus && m_work && enclosingFocusArea(focus) == caseScope();
}

// These keep the arrows for their own cursor. Line edits and spin boxes count even when read-only,
// text views only while they can be edited, and a combo box only with an editable field.
bool ServiceOrderCaseFocus::isTextInput(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return !plain->isReadOnly();
    if (auto* rich = qobject_cast<const QTextEdit*>(w))
        return !rich->isReadOnly();
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->isEditable();
    return false;
}

QList<QWidget*> ServiceOrderCaseFocus::stopsWithin(QWidget* region) const
{
    QList<QWidget*> out;
    // A hidden region has no stops, which is how the moves come to pass over it.
    if (!region || !region->isVisible())
        return out;
    QWidget* scope = caseScope();
    const QList<QWidget*> all = region->findChildren<QWidget*>();
    QList<std::pair<Rect, QWidget*>> found;
    for (QWidget* w : all)
        if (canTakeKeyboardFocus(w) && enclosingFocusArea(w) == scope)
            found.append({rectOf(w), w});
    // Orders by exact top and then left, without gathering lines as Tab does. The first entry is
    // where focusRemembered lands when nothing is remembered.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.first.top != b.first.top)
            return a.first.top < b.first.top;
        return a.first.left < b.first.left;
    });
    out.reserve(found.size());
    for (const auto& f : found)
        out.append(f.second);
    return out;
}

QList<QWidget*> ServiceOrderCaseFocus::withoutRowOnly(QList<QWidget*> nodes) const
{
    // Applied to the row searches of Up and Down in the rail and the parts; Left, Right and Tab
    // still reach these controls.
    nodes.removeIf([this](QWidget* w) { return isRowOnly(w); });
    return nodes;
}

QList<QWidget*> ServiceOrderCaseFocus::stateChipStops() const
{
    // Chips come from their registry and not from a region, so they are found wherever on the page
    // they are placed.
    QList<std::pair<Rect, QWidget*>> found;
    for (const auto& node : m_stateChips)
        if (isUsable(node))
            found.append({rectOf(node), node.data()});
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.first.top != b.first.top)
            return a.first.top < b.first.top;
        return a.first.left < b.first.left;
    });
    QList<QWidget*> out;
    for (const auto& f : found)
        out.append(f.second);
    return out;
}

namespace {
QList<QWidget*> caseFocusLeftToRight(QList<QWidget*> nodes)
{
    std::stable_sort(nodes.begin(), nodes.end(), [](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapToGlobal(QPoint(0, 0)), pb = b->mapToGlobal(QPoint(0, 0));
        if (pa.x() != pb.x())
            return pa.x() < pb.x();
        return pa.y() < pb.y();
    });
    return nodes;
}
} // namespace

QList<QWidget*> ServiceOrderCaseFocus::headerTitleRowStops() const
{
    return caseFocusLeftToRight(stopsWithin(m_headerTitle));
}

QList<QWidget*> ServiceOrderCaseFocus::headerBottomRowStops() const
{
    QList<QWidget*> out = stopsWithin(m_header);
    // The title row lies inside the header, so its controls have to be taken out to leave the
    // lower row.
    out.removeIf(
        [this](QWidget* w) { return m_headerTitle && (w == m_headerTitle || m_headerTitle->isAncestorOf(w)); });
    return caseFocusLeftToRight(out);
}

// ---- moves ------------------------------------------------------------------------------------

bool ServiceOrderCaseFocus::go(QWidget* node)
{
    // Accepting null lets callers pass a search result straight in and try the next choice on
    // false. True means that a target was found, even if revealFocus then drops the move.
    if (!node)
        return false;
    revealFocus(node);
    return true;
}

bool ServiceOrderCaseFocus::focusRemembered(QWidget* region, QPointer<QWidget>& remembered)
{
    // The remembered control may have been deleted, disabled or moved to another region since;
    // then the region's first stop takes its place.
    if (remembered && isUsable(remembered) && region && region->isAncestorOf(remembered))
        return go(remembered);
    const QList<QWidget*> stops = stopsWithin(region);
    if (stops.isEmpty())
        return false;
    return go(stops.first());
}

bool ServiceOrderCaseFocus::focusWork() { return focusRemembered(m_work, m_lastWork); }

void ServiceOrderCaseFocus::focusRail() { focusRemembered(m_rail, m_lastRail); }

bool ServiceOrderCaseFocus::focusParts() { return focusRemembered(m_parts, m_lastParts); }

void ServiceOrderCaseFocus::focusWorkOrRailAfterFrame(std::function<bool()> isStillShown)
{
    // The work is put off to a later turn of the event loop, when a control that is being removed
    // is gone and its replacement may be there. By then this object or the work region may be gone
    // too, hence the checks.
    QPointer<ServiceOrderCaseFocus> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, isStillShown = std::move(isStillShown)] {
            if (!self || !self->m_work || !self->m_work->isVisible())
                return;
            // A true answer means that the focus is already where it belongs and must not be
            // pulled away.
            if (isStillShown && isStillShown())
                return;
            // A dialog opened over the case meanwhile keeps the keys.
            if (!FocusNodeX::mayTakeLateFocus(self->m_work))
                return;
            if (!self->focusWork())
                self->focusRail();
        },
        Qt::QueuedConnection);
}

bool ServiceOrderCaseFocus::focusBodyReturnOrRail()
{
    // The place is kept after use, so further trips to the header come back to it until the body
    // is left from elsewhere.
    if (m_bodyReturn && isUsable(m_bodyReturn))
        return go(m_bodyReturn);
    focusRail();
    return true;
}

bool ServiceOrderCaseFocus::focusAboveBody(QWidget* from)
{
    const Rect r = rectOf(from);
    // Tries what lies above the body from the nearest upwards: chips, the lower header row, the
    // title row.
    QWidget* target = nearestAcrossRows(r, stateChipStops());
    if (!target)
        target = nearestAcrossRows(r, headerBottomRowStops());
    if (!target)
        target = nearestAcrossRows(r, headerTitleRowStops());
    if (!target)
        return false;
    // Stored only once a target is known, so a failed move does not overwrite the earlier place.
    m_bodyReturn = from;
    return go(target);
}

void ServiceOrderCaseFocus::revealFocus(QWidget* node, Qt::FocusReason reason)
{
    // A dialog opened over the case keeps the keys: a move of the case's that comes later (a turn
    // or a frame after it was asked for) is dropped.
    if (!node || !FocusNodeX::mayTakeLateFocus(node))
        return;
    FocusNodeX::requestFocus(node, reason);
    // A hidden control can be asked to take the focus, but has no useful position to scroll to.
    if (!node->isVisible())
        return;
    // Goes through all enclosing scroll views from the inside out, since an inner view may itself
    // be scrolled out of an outer one.
    for (QWidget* w = node->parentWidget(); w; w = w->parentWidget()) {
        auto* scroll = qobject_cast<QAbstractScrollArea*>(w);
        if (!scroll || !scroll->viewport()->isAncestorOf(node))
            continue;
        QWidget* viewport = scroll->viewport();
        const QPoint at = node->mapTo(viewport, QPoint(0, 0));
        if (QScrollBar* bar = scroll->verticalScrollBar(); bar && bar->maximum() > bar->minimum()) {
            // Adding the bar's value turns a viewport position into a content position. With the
            // bar at 200 and a viewport of 300, a node 40 high at 350 runs from 550 to 590, and
            // the new value is 290.
            const int top = at.y() + bar->value();
            const int target = caseFocusRevealValue(bar->value(), viewport->height(), top, top + node->height());
            caseFocusScrollTo(bar, std::clamp(target, bar->minimum(), bar->maximum()));
        }
        if (QScrollBar* bar = scroll->horizontalScrollBar(); bar && bar->maximum() > bar->minimum()) {
            const int left = at.x() + bar->value();
            const int target = caseFocusRevealValue(bar->value(), viewport->width(), left, left + node->width());
            caseFocusScrollTo(bar, std::clamp(target, bar->minimum(), bar->maximum()));
        }
        if (w->isWindow())
            break;
    }
}

KeyResult ServiceOrderCaseFocus::onKeyEvent(const QKeyEvent& event)
{
    if (event.type() == QEvent::KeyRelease)
        return KeyResult::ignored;
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    const int key = event.key();
    QWidget* focus = QApplication::focusWidget();
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab)
        && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        if (!inCaseScope(focus))
            return KeyResult::ignored;
        // An editor that types tab characters keeps the key.
        if (auto* plain = qobject_cast<QPlainTextEdit*>(focus); plain && !plain->tabChangesFocus())
            return KeyResult::ignored;
        if (auto* rich = qobject_cast<QTextEdit*>(focus); rich && !rich->tabChangesFocus())
            return KeyResult::ignored;
        // Shift+Tab may arrive as Backtab or as Tab with Shift, and both go backwards. The key
        // counts as handled even if there is nowhere to go, so no other Tab handling follows.
        moveInOrder(focus, key == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        return KeyResult::handled;
    }
    if (mods & (Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
        return KeyResult::ignored;
    if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Left && key != Qt::Key_Right)
        return KeyResult::ignored;
    if (!focus || !inCaseScope(focus) || isTextInput(focus))
        return KeyResult::ignored;
    // Chips are asked first: one that lies inside the header or another region must still move as
    // a chip.
    if (isStateChip(focus))
        moveInChips(focus, key);
    else if (m_rail && m_rail->isAncestorOf(focus))
        moveInRail(focus, key);
    else if (m_work && m_work->isAncestorOf(focus))
        moveInWork(focus, key);
    else if (m_parts && m_parts->isAncestorOf(focus))
        moveInParts(focus, key);
    else if (m_header && m_header->isAncestorOf(focus))
        moveInHeader(focus, key);
    else
        return KeyResult::ignored;
    // Handled even when the move found no target, so an arrow at the edge of the page does nothing
    // instead of going on to other handlers.
    return KeyResult::handled;
}

bool ServiceOrderCaseFocus::moveInHeader(QWidget* node, int key)
{
    const QList<QWidget*> title = headerTitleRowStops();
    const QList<QWidget*> bottom = headerBottomRowStops();
    const bool inTitle = title.contains(node);
    const QList<QWidget*>& row = inTitle ? title : bottom;
    // The index is -1 for a control that is not in the row, which the conditions for Left and
    // Right allow for.
    const qsizetype i = row.indexOf(node);
    const Rect r = rectOf(node);
    switch (key) {
    case Qt::Key_Left:
        return i > 0 && go(row.at(i - 1));
    case Qt::Key_Right:
        return i >= 0 && i + 1 < row.size() && go(row.at(i + 1));
    case Qt::Key_Up:
        return !inTitle && go(nearestAcrossRows(r, title));
    case Qt::Key_Down:
        // Down goes from the title to the lower row, from there to the chips and then into the
        // body; an empty step is skipped.
        if (inTitle && !bottom.isEmpty())
            return go(nearestAcrossRows(r, bottom));
        if (QWidget* chip = nearestAcrossRows(r, stateChipStops()))
            return go(chip);
        return focusBodyReturnOrRail();
    }
    return false;
}

bool ServiceOrderCaseFocus::moveInChips(QWidget* node, int key)
{
    const QList<QWidget*> chips = stateChipStops();
    const qsizetype i = chips.indexOf(node);
    switch (key) {
    case Qt::Key_Left:
        // Left and Right follow the sorted list, so with chips on several lines Right at the end
        // of one line goes on to the next.
        return i > 0 && go(chips.at(i - 1));
    case Qt::Key_Right:
        return i >= 0 && i + 1 < chips.size() && go(chips.at(i + 1));
    case Qt::Key_Up: {
        const Rect r = rectOf(node);
        QWidget* target = nearestAcrossRows(r, headerBottomRowStops());
        return go(target ? target : nearestAcrossRows(r, headerTitleRowStops()));
    }
    case Qt::Key_Down:
        return focusBodyReturnOrRail();
    }
    return false;
}

bool ServiceOrderCaseFocus::moveInRail(QWidget* node, int key)
{
    // Remembered before the move, so coming back from the work lands on this control.
    m_lastRail = node;
    QList<QWidget*> candidates = stopsWithin(m_rail);
    candidates.removeAll(node);
    const Rect r = rectOf(node);
    switch (key) {
    case Qt::Key_Left:
        return go(nearestInRow(r, candidates, false));
    case Qt::Key_Right:
        if (go(nearestInRow(r, candidates, true)))
            return true;
        // Work lies to the right only in the side-by-side layout; stacked, it is below and Right
        // stays put.
        return !isStacked() && focusWork();
    case Qt::Key_Up:
        if (go(nearestInAdjacentRow(r, withoutRowOnly(candidates), false)))
            return true;
        return focusAboveBody(node);
    case Qt::Key_Down:
        if (go(nearestInAdjacentRow(r, withoutRowOnly(candidates), true)))
            return true;
        if (!isStacked())
            return false;
        // Stacked, the order from the top is rail, parts, work. Going to the parts by position
        // keeps the column, and without a suitable part the work follows.
        if (go(nearestInAdjacentRow(r, withoutRowOnly(stopsWithin(m_parts)), true)))
            return true;
        return focusWork();
    }
    return false;
}

bool ServiceOrderCaseFocus::moveInWork(QWidget* node, int key)
{
    QList<QWidget*> candidates = stopsWithin(m_work);
    candidates.removeAll(node);
    const Rect r = rectOf(node);
    switch (key) {
    case Qt::Key_Left:
        if (go(nearestInRow(r, candidates, false)))
            return true;
        if (isStacked())
            return false;
        // Remembered only on the way out of the work, whereas the rail and the parts note the
        // control at every arrow key.
        m_lastWork = node;
        focusRail();
        return true;
    case Qt::Key_Right:
        if (go(nearestInRow(r, candidates, true)))
            return true;
        // Checked before remembering, so that a Right with no parts to go to changes nothing.
        if (isStacked() || stopsWithin(m_parts).isEmpty())
            return false;
        m_lastWork = node;
        return focusParts();
    case Qt::Key_Up:
        // Row-only stops are not left out here, unlike in the rail and the parts.
        if (go(nearestInAdjacentRow(r, candidates, false)))
            return true;
        m_lastWork = node;
        if (isStacked()) {
            // Stacked, the parts lie directly above the work and the rail above them; the header
            // is reached from there, not from here.
            if (go(nearestInAdjacentRow(r, withoutRowOnly(stopsWithin(m_parts)), false)))
                return true;
            focusRail();
            return true;
        }
        return focusAboveBody(node);
    case Qt::Key_Down:
        return go(nearestInAdjacentRow(r, candidates, true));
    }
    return false;
}

bool ServiceOrderCaseFocus::moveInParts(QWidget* node, int key)
{
    m_lastParts = node;
    QList<QWidget*> candidates = stopsWithin(m_parts);
    candidates.removeAll(node);
    const Rect r = rectOf(node);
    switch (key) {
    case Qt::Key_Left:
        if (go(nearestInRow(r, candidates, false)))
            return true;
        // Side by side, the work stands between the rail and the parts, so Left from the first
        // part leads into it.
        return !isStacked() && focusWork();
    case Qt::Key_Right:
        return go(nearestInRow(r, candidates, true));
    case Qt::Key_Up:
        if (go(nearestInAdjacentRow(r, withoutRowOnly(candidates), false)))
            return true;
        // Stacked, the rail comes before the header on the way up; side by side, the header is
        // directly above.
        if (isStacked() && go(nearestInAdjacentRow(r, withoutRowOnly(stopsWithin(m_rail)), false)))
            return true;
        return focusAboveBody(node);
    case Qt::Key_Down:
        if (go(nearestInAdjacentRow(r, withoutRowOnly(candidates), true)))
            return true;
        return isStacked() && focusWork();
    }
    return false;
}

// ---- Tab --------------------------------------------------------------------------------------

double ServiceOrderCaseFocus::areaOrderOf(const QWidget* w) const
{
    // The first matching entry wins, so an area nested in another has to be registered before the
    // outer one. Controls in no registered area get 100 and follow the areas with lower orders.
    for (const auto& entry : m_areaOrders)
        if (entry.first && (entry.first == w || entry.first->isAncestorOf(w)))
            return entry.second;
    return 100;
}

bool ServiceOrderCaseFocus::moveInOrder(QWidget* from, bool forward)
{
    if (!m_root)
        return false;
    QWidget* scope = caseScope();
    QList<std::pair<Rect, QWidget*>> all;
    for (QWidget* w : m_root->findChildren<QWidget*>())
        if (canTakeKeyboardFocus(w) && enclosingFocusArea(w) == scope)
            all.append({rectOf(w), w});
    if (all.isEmpty())
        return false;
    // By area, then in reading order: the topmost left control and the others on its line from
    // left to right, then the next line.
    QList<std::pair<double, QList<std::pair<Rect, QWidget*>>>> areas;
    for (const auto& entry : all) {
        const double order = areaOrderOf(entry.second);
        // Areas given the same order share one group, and their controls are sorted together by
        // position.
        auto it = std::find_if(areas.begin(), areas.end(), [order](const auto& a) { return a.first == order; });
        if (it == areas.end()) {
            areas.append(std::make_pair(order, QList<std::pair<Rect, QWidget*>>{}));
            it = areas.end() - 1;
        }
        it->second.append(entry);
    }
    std::stable_sort(areas.begin(), areas.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QWidget*> ordered;
    for (auto& area : areas) {
        auto rest = area.second;
        while (!rest.isEmpty()) {
            auto first = std::min_element(rest.begin(), rest.end(), [](const auto& a, const auto& b) {
                return a.first.top != b.first.top ? a.first.top < b.first.top : a.first.left < b.first.left;
            });
            // Copied because rest shrinks below, which would leave the iterator dangling. Only
            // overlap with this first control counts: after a first control at 10 to 40, one at 30
            // to 50 joins the line but one at 45 to 60 waits for the next.
            const Rect line = first->first;
            QList<std::pair<Rect, QWidget*>> band;
            for (const auto& e : rest)
                if (overlapsVertically(e.first, line))
                    band.append(e);
            std::stable_sort(band.begin(), band.end(),
                             [](const auto& a, const auto& b) { return a.first.left < b.first.left; });
            for (const auto& e : band) {
                ordered.append(e.second);
                rest.removeIf([&](const auto& x) { return x.second == e.second; });
            }
        }
    }
    QWidget* current = nullptr;
    // The focus may sit on an inner widget of a listed control, so the climb finds the control
    // that stands for it.
    for (QWidget* w = from; w && !current; w = w->parentWidget())
        if (ordered.contains(w))
            current = w;
    const qsizetype i = current ? ordered.indexOf(current) : -1;
    const qsizetype n = ordered.size();
    // Wraps at both ends, and adding n - 1 is a step back that avoids a negative remainder: with
    // five controls, back from 0 gives 4 and forward from 4 gives 0. From an unlisted control the
    // walk enters at the first or the last.
    const qsizetype next = i < 0 ? (forward ? 0 : n - 1) : (i + (forward ? 1 : n - 1)) % n;
    if (ordered.at(next) == current)
        return false;
    // The reason reaches the control's focus event; a line edit, for one, selects its text when
    // entered by Tab.
    revealFocus(ordered.at(next), forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// To be called while the host still exists and holds the focus; if the focus is elsewhere, its
// leaving needs no new place.
void serviceOrderCaseControlLeaving(QWidget* host, QPointer<ServiceOrderCaseFocus> focus)
{
    if (!focus || !host)
        return;
    QWidget* now = QApplication::focusWidget();
    if (!now || (now != host && !host->isAncestorOf(now)))
        return;
    // Name and root are taken now, since the host may be deleted before the callback runs.
    const QString name = host->objectName();
    QPointer<QWidget> root = focus->root();
    focus->focusWorkOrRailAfterFrame([name, root] {
        QWidget* holder = QApplication::focusWidget();
        // An unnamed host cannot be recognised again, so the focus then moves on to the work or
        // the rail.
        if (!root || !holder || name.isEmpty())
            return false;
        // A holder inside a widget of the same name under the root means that the control was
        // rebuilt and has the focus again, so it is left there.
        for (QWidget* w = holder; w; w = w->parentWidget())
            if (w->objectName() == name && root->isAncestorOf(w))
                return true;
        return false;
    });
}

} // namespace tallyra
