#include "widgets/dialog_host.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <utility>

#include "core/extensions/focus_extensions.h"
#include "core/extensions/late_focus.h"
#include "core/keyboard/focus_moves.h"
#include "core/theme/color_theme.h"
#include "core/time/heap_trim.h"

namespace tallyra {

namespace {
const char* const kAboveDialogs = "tallyraAboveDialogs";

QWidget* windowOf(const QWidget* context) { return context ? const_cast<QWidget*>(context)->window() : nullptr; }

DialogHost* hostOf(const QWidget* context)
{
    QWidget* window = windowOf(context);
    return window ? window->findChild<DialogHost*>(QStringLiteral("tallyraDialogHost"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

// The last control of a layer (or of the pages, on the host) turned away from a late focus move
// while a layer above it was open.
class FocusAsked : public QObject {
public:
    explicit FocusAsked(QObject* owner) : QObject(owner) { setObjectName(QStringLiteral("tallyraFocusAsked")); }
    QPointer<QWidget> widget;
};

FocusAsked* focusAskedOf(QObject* owner)
{
    if (auto* asked = owner->findChild<QObject*>(QStringLiteral("tallyraFocusAsked"), Qt::FindDirectChildrenOnly))
        return static_cast<FocusAsked*>(asked);
    return new FocusAsked(owner);
}

QWidget* takeFocusAsked(QObject* owner)
{
    auto* asked = owner->findChild<QObject*>(QStringLiteral("tallyraFocusAsked"), Qt::FindDirectChildrenOnly);
    return asked ? std::exchange(static_cast<FocusAsked*>(asked)->widget, nullptr).data() : nullptr;
}

// A late focus move lands only in the top layer of its window (or above every layer: the loading
// overlay, the banner); beneath it, the layer (or the pages) keeps it for when it is on top again.
bool isAboveDialogs(const QWidget* widget);

bool inTopLayer(const QWidget* widget)
{
    DialogHost* host = hostOf(widget);
    DialogLayer* top = host ? host->top() : nullptr;
    if (!top || widget == top || top->isAncestorOf(widget))
        return true;
    return isAboveDialogs(widget);
}

void keepTurnedAway(QWidget* widget)
{
    if (DialogHost* host = hostOf(widget)) {
        DialogLayer* layer = host->layerHolding(widget);
        focusAskedOf(layer ? static_cast<QObject*>(layer) : host)->widget = widget;
    }
}

// The loading overlay and the banner, which stay above every layer.
bool isAboveDialogs(const QWidget* widget)
{
    const QWidget* w = widget;
    while (w && w->parentWidget() && !w->parentWidget()->isWindow())
        w = w->parentWidget();
    return w && w->property(kAboveDialogs).toBool();
}

// Whether the control can still hold the focus: Qt lets go of one hidden or turned off.
bool canHoldFocus(const QWidget* widget) { return widget && widget->isVisible() && widget->isEnabled(); }

// Sees every event of the app for its owner; consumes none.
class EventTap : public QObject {
public:
    EventTap(QObject* owner, std::function<void(QObject*, QEvent*)> seen) : QObject(owner), m_seen(std::move(seen))
    {
        qApp->installEventFilter(this);
    }
    ~EventTap() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        m_seen(watched, event);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> m_seen;
};

bool isUserInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}
} // namespace

bool DialogLayer::Awaiter::await_ready() const noexcept { return state->finished; }

void DialogLayer::Awaiter::await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }

std::optional<QVariant> DialogLayer::Awaiter::await_resume() const noexcept { return state->result; }

DialogLayer::DialogLayer(QWidget* parent)
    : QWidget(parent), m_state(std::make_shared<LayerState>()), m_movesAtMaking(FocusNodeX::lateFocusMoves())
{
    // The layer never takes the focus itself (a click on the barrier would otherwise pull it out of
    // the dialog, where the dialog's keys no longer reach it); push gives it to the dialog.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoMousePropagation);
}

DialogLayer::~DialogLayer()
{
    // A layer destroyed with its window still completes whoever waits for it.
    m_destroying = true;
    finish();
}

void DialogLayer::setDialog(QWidget* dialog, Qt::Alignment alignment)
{
    if (m_dialog)
        m_dialog->deleteLater();
    m_dialog = dialog;
    m_alignment = alignment;
    dialog->setParent(this);
    dialog->installEventFilter(this);
    dialog->show();
    place();
}

void DialogLayer::finish(std::optional<QVariant> result)
{
    if (m_state->finished)
        return;
    m_state->finished = true;
    m_state->result = std::move(result);
    if (auto* host = qobject_cast<DialogHost*>(parentWidget()))
        host->remove(this);
    hide();
    if (!QObject::signalsBlocked())
        Q_EMIT finished();
    if (parent() && !m_destroying)
        deleteLater();
    // A closed dialog of many rows would otherwise leave its megabytes with the process.
    if (!m_destroying)
        trimHeapSoon();
    if (auto waiter = std::exchange(m_state->waiter, {}))
        waiter.resume();
}

void DialogLayer::focusInside()
{
    QWidget* target = nullptr;
    // Only while the control is still one of the layer's: a view that builds its rows anew deletes it.
    auto* initial = property("tallyraInitialFocus").value<QWidget*>();
    if (initial && findChildren<QWidget*>().contains(initial) && canTakeKeyboardFocus(initial))
        target = initial;
    if (!target) {
        const auto controls = focusableControls(this);
        if (!controls.isEmpty())
            target = controls.first();
        else
            target = m_dialog ? m_dialog.data() : this;
    }
    FocusNodeX::requestFocus(target);
}

void DialogLayer::paintEvent(QPaintEvent*)
{
    if (!m_drawn) {
        m_drawn = true;
        place();
    }
    if (!dimmed)
        return;
    QPainter p(this);
    p.fillRect(rect(), dialogBarrier());
}

void DialogLayer::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (m_dialog && m_dialog->geometry().contains(event->position().toPoint()))
        return;
    if (!barrierDismissible)
        return;
    if (m_barrierHandler)
        m_barrierHandler();
    else
        finish();
}

void DialogLayer::resizeEvent(QResizeEvent*) { place(); }

bool DialogLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dialog && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        if (event->type() == QEvent::LayoutRequest)
            place();
    return QWidget::eventFilter(watched, event);
}

void DialogLayer::setAnchor(QWidget* anchor, Qt::Edge side)
{
    m_anchor = anchor;
    m_anchorSide = side;
    place();
}

void DialogLayer::place()
{
    if (!m_dialog)
        return;
    if (m_anchor && m_anchor->window() == window()) {
        // Next to the anchor on its side, kept inside the layer.
        const QSize size = m_dialog->sizeHint()
                               .expandedTo(m_dialog->minimumSizeHint())
                               .expandedTo(m_dialog->minimumSize())
                               .boundedTo(this->size());
        // The anchor lies beside the layer, not inside it: map through the window.
        const QRect a(mapFrom(window(), m_anchor->mapTo(window(), QPoint(0, 0))), m_anchor->size());
        QPoint at;
        switch (m_anchorSide) {
        case Qt::TopEdge:
        case Qt::BottomEdge: {
            // On the asked side, or on the other one when only that has the room: a menu under a
            // field at the window's bottom opens above it instead of covering it.
            const int aboveY = a.top() - size.height() - 4, belowY = a.bottom() + 5;
            const bool roomAbove = aboveY >= 0, roomBelow = belowY + size.height() <= height();
            const bool above = m_anchorSide == Qt::TopEdge ? roomAbove || !roomBelow : !roomBelow && roomAbove;
            at = QPoint(a.left() + (a.width() - size.width()) / 2, above ? aboveY : belowY);
            break;
        }
        case Qt::LeftEdge:
            at = QPoint(a.left() - size.width() - 4, a.center().y() - size.height() / 2);
            break;
        case Qt::RightEdge:
            at = QPoint(a.right() + 5, a.center().y() - size.height() / 2);
            break;
        }
        at.setX(std::clamp(at.x(), 0, std::max(0, width() - size.width())));
        at.setY(std::clamp(at.y(), 0, std::max(0, height() - size.height())));
        m_dialog->setGeometry(QRect(at, size));
        return;
    }
    QSize hint = m_dialog->sizeHint().expandedTo(m_dialog->minimumSize());
    if (m_dialog->maximumWidth() < QWIDGETSIZE_MAX)
        hint.setWidth(m_dialog->maximumWidth());
    if (m_dialog->maximumHeight() < QWIDGETSIZE_MAX)
        hint.setHeight(m_dialog->maximumHeight());
    if (m_dialog->hasHeightForWidth())
        hint.setHeight(std::max(hint.height(), m_dialog->heightForWidth(hint.width())));
    const QMargins inset = m_dialog->property("tallyraInset").isValid()
        ? m_dialog->property("tallyraInset").value<QMargins>()
        : QMargins(24, 24, 24, 24);
    const QRect area = rect().marginsRemoved(inset);
    const QSize size(std::min(hint.width(), area.width()), std::min(hint.height(), area.height()));
    int x = area.left() + (area.width() - size.width()) / 2;
    int y = area.top() + (area.height() - size.height()) / 2;
    if (m_alignment & Qt::AlignLeft)
        x = area.left();
    else if (m_alignment & Qt::AlignRight)
        x = area.right() - size.width() + 1;
    if (m_dialog->property("tallyraFullHeight").toBool()) {
        y = area.top();
        m_dialog->setGeometry(x, y, size.width(), area.height());
        return;
    }
    // Once drawn, the dialog grows and shrinks from its top edge, moved up only as far as it
    // must to stay inside the window; a new window size centres it again.
    if (m_keptTop && m_keptFor == this->size())
        y = std::clamp(*m_keptTop, area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    if (m_drawn) {
        m_keptTop = y;
        m_keptFor = this->size();
    }
    m_dialog->setGeometry(x, y, size.width(), size.height());
}

DialogHost::DialogHost(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("tallyraDialogHost"));
    setAttribute(Qt::WA_NoSystemBackground);
    window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &DialogHost::onFocusChanged);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &DialogHost::onFocusWindowChanged);
    static const bool gated = [] {
        FocusNodeX::setLateFocusGate({.mayTake = inTopLayer, .keep = keepTurnedAway, .chosen = [](QWidget* widget) {
                                          if (DialogHost* host = hostOf(widget))
                                              host->noteChosen(widget);
                                      }});
        return true;
    }();
    Q_UNUSED(gated);
    fit();
    hide();
}

DialogHost* DialogHost::of(const QWidget* context)
{
    QWidget* window = windowOf(context);
    if (!window)
        return nullptr;
    if (auto* host = window->findChild<DialogHost*>(QStringLiteral("tallyraDialogHost"), Qt::FindDirectChildrenOnly))
        return host;
    return new DialogHost(window);
}

void DialogHost::push(DialogLayer* layer)
{
    // The control that had the keys; the last one the window saw while the loading overlay has
    // them or no control has.
    QWidget* focus = QApplication::focusWidget();
    layer->m_opener =
        focus && focus->window() == parentWidget() && !isAboveDialogs(focus) ? FocusTrail::of(focus) : m_trail;
    layer->setParent(this);
    layer->setGeometry(rect());
    m_layers.append(layer);
    show();
    raise();
    // The loading overlay and the banner stay above every layer.
    if (auto* window = parentWidget())
        for (auto* sibling : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (sibling->property(kAboveDialogs).toBool())
                sibling->raise();
    layer->show();
    layer->raise();
    // Controls made to take the keys (autofocus) asked for them as the layer was made and shown:
    // the first of them in the layer's order has them; the layer's first control only when none
    // asked.
    QWidget* asked = nullptr;
    if (!layer->property("tallyraInitialFocus").value<QWidget*>())
        for (QWidget* control : focusableControls(layer)) {
            for (QWidget* w = control; w && w != this && !asked; w = w->parentWidget())
                if (FocusNodeX::lateFocusMoveOf(w) > layer->m_movesAtMaking)
                    asked = w;
            if (asked)
                break;
        }
    if (asked)
        FocusNodeX::requestFocus(asked);
    else
        layer->focusInside();
    Q_EMIT layersChanged();
    noteTop();
}

bool DialogHost::isInFront(const QWidget* widget) { return widget && inTopLayer(widget); }

void DialogHost::noteTop()
{
    DialogLayer* now = top();
    if (now == m_shownTop)
        return;
    m_shownTop = now;
    Q_EMIT topLayerChanged();
}

QList<DialogLayer*> DialogHost::layers() const
{
    QList<DialogLayer*> out;
    for (const auto& l : m_layers)
        if (l)
            out.append(l);
    return out;
}

DialogLayer* DialogHost::layerHolding(const QWidget* widget) const
{
    if (!widget)
        return nullptr;
    for (const auto& l : m_layers)
        if (l && l->isAncestorOf(widget))
            return l;
    return nullptr;
}

DialogLayer* DialogHost::top() const
{
    const auto all = layers();
    return all.isEmpty() ? nullptr : all.last();
}

void DialogHost::closeAll()
{
    while (auto* layer = top())
        layer->finish();
}

void DialogHost::endLayersAbove(const DialogLayer* layer)
{
    if (!layers().contains(const_cast<DialogLayer*>(layer)))
        return;
    while (DialogLayer* above = top()) {
        if (above == layer)
            break;
        above->finish();
    }
}

bool DialogHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_windowOver && event->type() == QEvent::Hide) {
        m_windowOver->removeEventFilter(this);
        m_windowOver = nullptr;
        QTimer::singleShot(0, this, [this] { windowOverClosed(); });
        return QWidget::eventFilter(watched, event);
    }
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fit();
    if (watched == parentWidget() && event->type() == QEvent::WindowActivate) {
        // Qt gives the focus back to the control the window last had once it is active again,
        // after this event: one hidden or gone meanwhile (the loading overlay that covered a
        // print) would leave the keys nowhere or on the next control of the window.
        QWidget* kept = parentWidget()->focusWidget();
        m_activationFocus = kept;
        const bool keptUsable = canHoldFocus(kept) && (isAboveDialogs(kept) || inTopArea(kept));
        if (QWidget* on = turnedOnAgain(); on && kept != on && !(keptUsable && isAboveDialogs(kept))) {
            forgetTurnedOff();
            QTimer::singleShot(0, this, [this, trail = FocusTrail::of(on)] { settleActivation(trail); });
        } else if (!keptUsable) {
            QTimer::singleShot(0, this, [this, trail = m_trail] { settleActivation(trail); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool DialogHost::inTopArea(const QWidget* widget) const
{
    if (!widget || widget->window() != parentWidget())
        return false;
    if (DialogLayer* layer = top())
        return layer->isAncestorOf(widget);
    return !isAncestorOf(widget) && !isAboveDialogs(widget);
}

QWidget* DialogHost::focusTargetFor(const FocusTrail& trail, DialogLayer* layer) const
{
    const DialogHost* host = this;
    if (QWidget* w = trail.widget; canHoldFocus(w) && (layer ? layer->isAncestorOf(w) : !isAncestorOf(w)))
        return w;
    if (layer)
        return nearestFocusableTo(trail, layer);
    return nearestFocusableTo(trail, parentWidget(),
                              [host](const QWidget* c) { return !host->isAncestorOf(c) && !isAboveDialogs(c); });
}

void DialogHost::steer(QWidget* target, bool placed)
{
    if (!target || QApplication::focusWidget() == target)
        return;
    const bool steering = std::exchange(m_steering, true);
    FocusNodeX::requestFocus(target);
    m_steering = steering;
    m_trail = FocusTrail::of(target);
    if (placed && QApplication::focusWidget() == target)
        m_placed = target;
}

bool DialogHost::isPlacedFocus(const QWidget* widget)
{
    DialogHost* host = widget ? hostOf(widget) : nullptr;
    return host && host->m_placed && host->m_placed == widget && QApplication::focusWidget() == widget;
}

void DialogHost::onFocusChanged(QWidget* old, QWidget* now)
{
    if (m_steering)
        return;
    // Qt passing a placed focus on by itself (its control hidden, and any further move Qt makes
    // in the same turn, as a stack showing its next page) leaves it placed.
    if (now) {
        const bool passedOn = m_placed && old == m_placed;
        if (passedOn && !canHoldFocus(old) && !m_placedPassing) {
            m_placedPassing = true;
            QTimer::singleShot(0, this, [this] { m_placedPassing = false; });
        }
        m_placed = passedOn && m_placedPassing ? now : nullptr;
    }
    QWidget* window = parentWidget();
    const bool oldHere = old && (old == m_trail.widget || (isAboveDialogs(old) && old->window() == window));
    if (now && now->window() == window) {
        if (isAboveDialogs(now))
            return;
        // A layer that closes hands the focus on itself.
        if (oldHere && !canHoldFocus(old) && isAncestorOf(old) && !layerHolding(old))
            return;
        if (oldHere && !canHoldFocus(old)) {
            // Turned off but still shown: a control at work, which has the keys back once it is on.
            if (old->isVisible() && !isAboveDialogs(old))
                noteTurnedOff(old);
            else if (isAboveDialogs(old) && turnedOnAgain())
                giveBackTurnedOnSoon();
            // The overlay that goes hands the keys on from there to where they were before it.
            m_passedFromAbove = isAboveDialogs(old) ? now : nullptr;
            // Qt let go of a control hidden or turned off and took the next one of the window's
            // chain, which may lie beneath the top layer: once the views have had their turn, the
            // control of the same layer (or page) nearest to the one that went has the keys,
            // unless a view gave them to one of its own meanwhile.
            if (m_lost.isEmpty()) {
                m_lost = isAboveDialogs(old) ? m_trail : lostTrailOf(old);
                m_lostLayer = layerHolding(m_lost.widget);
                m_lostOnPages = !m_lostLayer;
                m_lostWasGivenBack = m_givenBack && m_givenBack == old;
                settleLostFocusSoon();
            }
            m_trail = FocusTrail::of(now);
            return;
        }
        // The loading overlay handing the keys back, or the window giving them back as it comes
        // back, moves them where they were, not where the user chose.
        const bool handedBack =
            (old && (isAboveDialogs(old) || old == m_passedFromAbove)) || (!old && now == m_activationFocus);
        m_activationFocus = nullptr;
        m_passedFromAbove = nullptr;
        if (handedBack) {
            m_notChosen = now;
            if (turnedOnAgain())
                giveBackTurnedOnSoon();
        } else {
            forgetTurnedOff();
        }
        // Moved on purpose: by the keys, a click or a view.
        m_lost = {};
        m_givenBack = nullptr;
        m_trail = FocusTrail::of(now);
        return;
    }
    if (!now && oldHere && m_lost.isEmpty() && window->isActiveWindow()) {
        // Nothing has the keys: the focused control was deleted (or a view cleared the focus, which
        // stays cleared while the control is still there).
        // The control is going: only its trail is read, not the control.
        m_lost = m_trail;
        m_lostWasGivenBack = m_givenBack && m_givenBack == old;
        m_lostLayer = nullptr;
        for (const QPointer<QWidget>& p : m_lost.parents)
            if (auto* layer = qobject_cast<DialogLayer*>(p.data()); layer && m_layers.contains(layer)) {
                m_lostLayer = layer;
                break;
            }
        m_lostOnPages = !m_lostLayer;
        settleLostFocusSoon();
    }
}

void DialogHost::onFocusWindowChanged(QWindow* now)
{
    // A window of its own over this one (a system dialog) is watched until it closes.
    QWindow* own = parentWidget()->windowHandle();
    if (!now || !own || now == own || now->transientParent() != own || now == m_windowOver)
        return;
    if (m_windowOver)
        m_windowOver->removeEventFilter(this);
    m_windowOver = now;
    now->installEventFilter(this);
}

void DialogHost::windowOverClosed()
{
    // Where no window manager makes this window active again, the keys would go nowhere: it
    // takes them back itself, and the control it had gets them as on any activation.
    QWidget* window = parentWidget();
    const QWidget* active = QApplication::activeWindow();
    if ((!active || !active->isVisible()) && window->isVisible() && !window->isMinimized())
        window->activateWindow();
}

void DialogHost::noteChosen(QWidget* widget)
{
    if (m_steering || widget->window() != parentWidget() || isAboveDialogs(widget))
        return;
    // The loading overlay handing the keys back is no choice of the user's.
    if (widget != std::exchange(m_notChosen, nullptr))
        forgetTurnedOff();
    // The view's choice is the newest place of the keys: a focus Qt let go of before it is the
    // view's to place, so a row the view moved on from never gets the keys back.
    m_lost = {};
    m_lostLayer = nullptr;
    m_lostOnPages = false;
    m_lostWasGivenBack = false;
    m_givenBack = nullptr;
    m_placed = nullptr;
    m_trail = FocusTrail::of(widget);
}

FocusTrail DialogHost::lostTrailOf(QWidget* old) const
{
    FocusTrail trail = FocusTrail::of(old);
    // Where it stood in its row, as noted when the focus came to it while the row was shown.
    if (old == m_trail.widget && trail.record == m_trail.record && m_trail.recordControl >= 0)
        trail.recordControl = m_trail.recordControl;
    return trail;
}

void DialogHost::settleLostFocusSoon()
{
    // After what the views asked for on the next turn (a row made anew, a view's own choice).
    QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [this] { settleLostFocus(); }); });
}

void DialogHost::settleLostFocus()
{
    const FocusTrail lost = std::exchange(m_lost, {});
    const QPointer<DialogLayer> layer = std::exchange(m_lostLayer, nullptr);
    const bool onPages = std::exchange(m_lostOnPages, false);
    const bool wasGivenBack = std::exchange(m_lostWasGivenBack, false);
    if (lost.isEmpty() || !parentWidget()->isActiveWindow())
        return;
    QWidget* focus = QApplication::focusWidget();
    if (focus && isAboveDialogs(focus))
        return;
    // A view that cleared the focus from a control still there keeps it cleared.
    if (!focus && canHoldFocus(lost.widget))
        return;
    if (layer && (layer != top() || layer->isFinished()))
        return;
    if (!layer && (!onPages || top()))
        return;
    // None that can take it yet (a view about to show the one it asked for): left as it is.
    QWidget* target = focusTargetFor(lost, layer);
    if (!target || !focus || wasGivenBack) {
        steer(target, true);
        return;
    }
    // A row made anew for the control's record has it back, wherever Qt put the focus.
    if (QWidget* row = focusRecordRowIn(layer ? static_cast<QWidget*>(layer) : parentWidget(), lost.record);
        row && row->isAncestorOf(target)) {
        // The same control of it: Qt's pick may be another one of that row (its Delete).
        if (focus != target)
            steer(target, true);
        return;
    }
    // Qt's pick stands where it lies beside the control that went: inside its layer, or, on the
    // pages, inside the nearest parent of it that holds the nearest control.
    if (layer) {
        if (!layer->isAncestorOf(focus))
            steer(target, true);
        return;
    }
    for (const QPointer<QWidget>& p : lost.parents)
        if (p && p->isVisible() && (p == target || p->isAncestorOf(target))) {
            if (p != focus && !p->isAncestorOf(focus))
                steer(target, true);
            return;
        }
}

void DialogHost::settleActivation(const FocusTrail& trail)
{
    if (!parentWidget()->isActiveWindow())
        return;
    QWidget* focus = QApplication::focusWidget();
    if (canHoldFocus(focus) && (isAboveDialogs(focus) || inTopArea(focus)) && focus == trail.widget)
        return;
    DialogLayer* layer = top();
    if (QWidget* target = focusTargetFor(trail, layer))
        steer(target);
    else if (layer)
        layer->focusInside();
}

void DialogHost::remove(DialogLayer* layer)
{
    const FocusTrail opener = layer->m_opener;
    if (m_turnedOff && layer->isAncestorOf(m_turnedOff))
        forgetTurnedOff();
    m_layers.removeAll(layer);
    m_layers.removeAll(nullptr);
    auto* next = top();
    // A control turned away from a late move meanwhile has the keys when it lies inside the
    // opener (a view holding the keys until its first control comes) or the opener is gone.
    QWidget* asked = takeFocusAsked(next ? static_cast<QObject*>(next) : this);
    const bool askedUsable = canHoldFocus(asked) && (next ? next->isAncestorOf(asked) : !isAncestorOf(asked));
    QWidget* back = askedUsable && (!canHoldFocus(opener.widget) || opener.widget->isAncestorOf(asked))
        ? asked
        : focusTargetFor(opener, next);
    // A layer closing drops any focus Qt let go of inside it.
    if (m_lostLayer == layer) {
        m_lost = {};
        m_lostLayer = nullptr;
    }
    if (back)
        steer(back);
    else if (next && !next->isAncestorOf(QApplication::focusWidget()))
        next->focusInside();
    // Until the keys move on, a going of that control (its row made anew once the dialog's
    // change is read) is the opener gone: the nearest control has the keys, whatever Qt picks.
    m_givenBack = back;
    // An opener gone already may be made anew right after (the dialog's answer read): the nearest
    // control is looked for again once the views have had their turn.
    if (!opener.isEmpty() && back != opener.widget && !(asked && back == asked)) {
        m_lost = opener;
        m_lostLayer = next;
        m_lostOnPages = !next;
        m_lostWasGivenBack = true;
        settleLostFocusSoon();
    }
    // Hidden only once the focus has left the layer, so Qt does not pass it on to the next
    // control of the window first.
    if (m_layers.isEmpty())
        hide();
    Q_EMIT layersChanged();
    noteTop();
}

void DialogHost::noteTurnedOff(QWidget* control)
{
    if (m_turnedOff == control)
        return;
    forgetTurnedOff();
    m_turnedOff = control;
    // Every event of the app while a control is watched: its turning on, and the user's input.
    m_turnedOffTap = new EventTap(this, [this](QObject* watched, QEvent* event) {
        if (!m_turnedOff) {
            forgetTurnedOff();
            return;
        }
        if (watched == m_turnedOff && event->type() == QEvent::EnabledChange && m_turnedOff->isEnabled())
            giveBackTurnedOnSoon();
        // The user acting in the window where the keys went chose that place.
        if (isUserInput(event))
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() == parentWidget() && !isAboveDialogs(w))
                forgetTurnedOff();
    });
}

void DialogHost::forgetTurnedOff()
{
    m_turnedOff = nullptr;
    // Also from inside its own call: it stops seeing events at once and goes later.
    if (QObject* tap = std::exchange(m_turnedOffTap, nullptr)) {
        qApp->removeEventFilter(tap);
        tap->deleteLater();
    }
}

QWidget* DialogHost::turnedOnAgain() const
{
    return canHoldFocus(m_turnedOff) && inTopArea(m_turnedOff) ? m_turnedOff.data() : nullptr;
}

void DialogHost::giveBackTurnedOnSoon()
{
    // Once the views have had their turn: what turned it on may move the keys on purpose, or
    // release the loading overlay.
    QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [this] { giveBackTurnedOn(); }); });
}

void DialogHost::giveBackTurnedOn()
{
    QWidget* control = turnedOnAgain();
    if (!control)
        return;
    // The loading overlay holds them: its going hands them back first, then they come here.
    if (QWidget* kept = parentWidget()->focusWidget(); kept && isAboveDialogs(kept) && kept->isVisible())
        return;
    forgetTurnedOff();
    m_lost = {};
    m_lostLayer = nullptr;
    // Also while another window is active: the window gives it the keys when it is active again.
    steer(control);
}

void DialogHost::fit()
{
    if (auto* window = parentWidget()) {
        setGeometry(window->rect());
        for (auto* layer : layers())
            layer->setGeometry(rect());
    }
}

QCoro::Task<std::optional<QVariant>> openLayer(const QWidget* context, DialogLayer* layer)
{
    DialogHost* host = DialogHost::of(context);
    if (!host) {
        delete layer;
        co_return std::nullopt;
    }
    host->push(layer);
    co_return co_await layer->result();
}

} // namespace tallyra
