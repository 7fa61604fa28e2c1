/*
 * Keeps one row widget per case uid for a table, marks the row a scan answered for a while, and
 * applies the rows' keyboard rules. A row knows nothing of the table's logic: it paints its
 * background and focus frame and turns keys and presses into callbacks set from outside. The
 * shared rows object only records which uid is flashed and reports changes, while the colour
 * reaches a row through setBackground.
 */
#include "service/shipments/widgets/service_shipment_case_rows.h"
#include "core/extensions/focus_extensions.h"
#include "core/ui/accessible.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace tallyra {

ServiceShipmentCaseRowWidget::ServiceShipmentCaseRowWidget(const QString& uid, QWidget* parent)
    : QWidget(parent), m_uid(uid)
{
    setObjectName(QStringLiteral("ServiceShipmentCaseRow-") + uid);
    // Read by its cells' texts; a reader's press taps it.
    setAccessibleAs(this, {.role = QAccessible::Row, .press = [this] {
                               if (onTap)
                                   onTap();
                           }});
    setFocusPolicy(Qt::StrongFocus);
}

void ServiceShipmentCaseRowWidget::setBackground(std::optional<QColor> color)
{
    if (color == m_background)
        return;
    m_background = color;
    update();
}

// The order of the checks matters: repeats are handled before modifiers, so a held Enter is
// swallowed even with Control down. A key without a callback is ignored and can travel on.
KeyResult ServiceShipmentCaseRowWidget::onChainKey(const QKeyEvent& event)
{
    if (event.type() == QEvent::KeyRelease)
        return KeyResult::ignored;
    if (event.isAutoRepeat())
        return ServiceShipmentCaseRows::onRowKeyRepeated(event);
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return KeyResult::ignored;
    if ((event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) && onEnter)
        return onEnter();
    if (event.key() == Qt::Key_Space && onSpace)
        return onSpace();
    return KeyResult::ignored;
}

void ServiceShipmentCaseRowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the row is no tap, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) {
        // Called through a copy, because the tap may replace onTap or delete the row while it
        // runs. Nothing of the row is touched afterwards.
        auto tap = onTap;
        tap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ServiceShipmentCaseRowWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_background)
        p.fillRect(rect(), *m_background);
    if (hasFocus()) {
        QPen pen(palette().color(QPalette::Highlight));
        // A pen 2 wide reaches 1 to each side of its path, so the rectangle is inset by 1 to keep
        // the frame from being clipped.
        pen.setWidth(2);
        p.setPen(pen);
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

ServiceShipmentCaseRows::ServiceShipmentCaseRows(QWidget* table) : m_table(table) {}

// The timer's callback uses this object, so it must not fire after destruction.
ServiceShipmentCaseRows::~ServiceShipmentCaseRows() { m_flashTimer.cancel(); }

ServiceShipmentCaseRowWidget* ServiceShipmentCaseRows::row(const QString& uid)
{
    // An unknown uid and a row that has been deleted both read as null here, and both lead to a
    // new row.
    if (ServiceShipmentCaseRowWidget* existing = m_rows.value(uid))
        return existing;
    // Made without a parent: the caller has to place it in the table, which then owns it.
    auto* made = new ServiceShipmentCaseRowWidget(uid);
    m_rows.insert(uid, made);
    return made;
}

void ServiceShipmentCaseRows::flashScanned(const std::optional<ServiceShipmentScanFeedback>& feedback)
{
    // Returns before the turn is recorded, so an answer without a case neither uses up its turn
    // nor ends a running flash.
    if (!feedback || !feedback->serviceOrderUid || (m_lastTurn && *m_lastTurn == feedback->turn))
        return;
    m_lastTurn = feedback->turn;
    // A new scan restarts the time: with flashes begun at 0 and 1000 ms, the mark goes at 2500 ms,
    // not at 1500.
    m_flashTimer.cancel();
    const QString uid = *feedback->serviceOrderUid;
    m_flashed = uid;
    QPointer<QWidget> table = m_table;
    m_flashTimer = appClock().singleShot(kFlashMs, [this, table] {
        if (!table)
            return;
        m_flashed.reset();
        if (onFlashChanged)
            onFlashChanged();
    });
    if (onFlashChanged)
        onFlashChanged();
    // Waits for the next pass of the event loop, so changes made by the callback above can settle
    // before the row's position is read.
    QTimer::singleShot(0, m_table, [this, table, uid] {
        if (table)
            scrollToRow(uid);
    });
}

void ServiceShipmentCaseRows::scrollToRow(const QString& uid)
{
    ServiceShipmentCaseRowWidget* r = m_rows.value(uid);
    // The ancestor check is needed because mapTo is only valid towards a parent of the row.
    if (!r || !m_scroll || !r->isVisible() || !m_scroll->widget() || !m_scroll->widget()->isAncestorOf(r))
        return;
    const QPoint at = r->mapTo(m_scroll->widget(), QPoint(0, 0));
    // Brings the row's middle to the viewport's middle: a row at 900, 40 high, in a viewport of
    // 400 gives 720. The scroll bar clamps values beyond its range, so the first rows simply
    // scroll to the top.
    const int centre = at.y() + r->height() / 2 - m_scroll->viewport()->height() / 2;
    m_scroll->verticalScrollBar()->setValue(centre);
}

QCoro::Task<void> ServiceShipmentCaseRows::openCaseByKeyboard(QString uid, QCoro::Task<void> open)
{
    QPointer<QWidget> table = m_table;
    co_await std::move(open);
    // Members are used after the wait only once the table is known to exist, as this object lives
    // as long as the table.
    if (!table || !table->isVisible())
        co_return;
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->isVisible())
        co_return;
    if (ServiceShipmentCaseRowWidget* r = m_rows.value(uid); r && r->isVisible())
        FocusNodeX::requestFocus(r);
}

// A toggle takes precedence over opening. Focus on a control inside the row does not count as the
// row's own, so Enter is then left to that control.
KeyResult ServiceShipmentCaseRows::onRowEnter(const QString& uid, const std::function<void()>& open,
                                              const std::function<void()>& toggle)
{
    ServiceShipmentCaseRowWidget* r = m_rows.value(uid);
    if (!r || !r->hasFocus())
        return KeyResult::ignored;
    if (toggle)
        toggle();
    else if (open)
        open();
    return KeyResult::handled;
}

// Space never falls back to opening: without a toggle it is ignored.
KeyResult ServiceShipmentCaseRows::onRowSpace(const QString& uid, const std::function<void()>& toggle)
{
    ServiceShipmentCaseRowWidget* r = m_rows.value(uid);
    if (!r || !r->hasFocus() || !toggle)
        return KeyResult::ignored;
    toggle();
    return KeyResult::handled;
}

// Reporting repeats as handled swallows them, so holding Enter acts once. Other keys, such as the
// arrows, go on repeating.
KeyResult ServiceShipmentCaseRows::onRowKeyRepeated(const QKeyEvent& event)
{
    if (!event.isAutoRepeat())
        return KeyResult::ignored;
    const int key = event.key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
        return KeyResult::handled;
    return KeyResult::ignored;
}

} // namespace tallyra
