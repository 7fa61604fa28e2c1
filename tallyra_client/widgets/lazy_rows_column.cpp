#include "widgets/lazy_rows_column.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "core/keyboard/tab_stops.h"

namespace tallyra {

GlobalLazyRowsColumn::GlobalLazyRowsColumn(int spacing, QWidget* parent) : QWidget(parent), m_spacing(spacing)
{
    // The row the focus comes into shows whole, not only the control that took it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && isAncestorOf(now))
            QTimer::singleShot(0, this, [this, focus = QPointer<QWidget>(now)] {
                if (focus && focus == QApplication::focusWidget())
                    showRowWhole(focus);
            });
    });
}

QScrollArea* GlobalLazyRowsColumn::scrollArea() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w))
            return area;
    return nullptr;
}

void GlobalLazyRowsColumn::showRowWhole(QWidget* focus, bool onlyIfInSight)
{
    QScrollArea* area = scrollArea();
    if (!area || !focus || !isAncestorOf(focus))
        return;
    // The column's new height reaches the view first, else the view could not scroll far enough.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (!focus || !isAncestorOf(focus))
        return;
    QWidget* row = focus;
    while (row->parentWidget() && row->parentWidget() != this)
        row = row->parentWidget();
    QWidget* viewport = area->viewport();
    const QRect at(row->mapTo(viewport, QPoint(0, 0)), row->size());
    if (viewport->rect().contains(at) || (onlyIfInSight && !viewport->rect().intersects(at)))
        return;
    // A row taller than the view shows the focused control.
    area->ensureWidgetVisible(at.height() <= viewport->height() ? row : focus, 0, 0);
}

void GlobalLazyRowsColumn::setRows(const QList<QWidget*>& rows, std::function<QWidget*(int)> makeRow,
                                   std::function<bool(int, QWidget*)> giveBack)
{
    // The same made rows in the same order keep their tab stops where they stand.
    bool sameOrder = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameOrder && i < rows.size(); ++i)
        sameOrder = rows[i] == m_rows[i].data() && (!rows[i] || rows[i]->parentWidget() == this);
    m_rows.clear();
    m_rows.reserve(rows.size());
    for (QWidget* row : rows) {
        if (row && row->parentWidget() != this) {
            row->setParent(this);
            if (width() > 0)
                row->resize(width(), row->height());
            row->show();
        }
        m_rows.append(row);
    }
    m_makeRow = std::move(makeRow);
    m_giveBack = std::move(giveBack);
    // The rows' tab stops are placed once, for the order the placing ends with.
    m_tabStopsPending = m_tabStopsPending || !sameOrder;
    placeRows();
    if (m_tabStopsPending)
        placeTabStops();
}

bool GlobalLazyRowsColumn::event(QEvent* event)
{
    // A row asking for another size, the column shown or given another width.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show || event->type() == QEvent::Resize)
        placeRows();
    return QWidget::event(event);
}

bool GlobalLazyRowsColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_viewport && event->type() == QEvent::Resize) {
        m_giveBackDue = true;
        placeRows();
        // A view made lower (a bar shown under it) keeps the focused row whole in sight.
        if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
            QTimer::singleShot(0, this, [this, focus = QPointer<QWidget>(focus)] {
                if (focus && focus == QApplication::focusWidget())
                    showRowWhole(focus, true);
            });
    }
    return QWidget::eventFilter(watched, event);
}

std::optional<std::pair<int, int>> GlobalLazyRowsColumn::bandInSight()
{
    if (!m_viewport) {
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                m_viewport = area->viewport();
                m_viewport->installEventFilter(this);
                connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
                    m_giveBackDue = true;
                    placeRows();
                });
                break;
            }
        // Not shown yet: the scrolling area may still come around it, so nothing is made until then.
        if (!m_viewport)
            return isVisible() ? std::nullopt : std::optional<std::pair<int, int>>(std::pair{0, -1});
    }
    const int height = m_viewport->height();
    // Half a view more on either side, so the arrows and Tab find the next rows made.
    const int top = mapFrom(m_viewport, QPoint(0, 0)).y() - height / 2;
    return std::pair{top, top + 2 * height};
}

void GlobalLazyRowsColumn::placeRows()
{
    // Not laid out yet: a row made or measured at no width would wrap its texts at every word.
    if (m_placing || width() <= 0)
        return;
    m_placing = true;
    const int width = this->width();
    // The first made row's height at this width is the height the rows not made hold; with none
    // made yet, the first is made for it.
    const auto firstMade = [this] {
        for (QWidget* row : std::as_const(m_rows))
            if (row && !row->isHidden())
                return row;
        return static_cast<QWidget*>(nullptr);
    };
    QList<QPointer<QWidget>> fresh;
    if (m_makeRow && !firstMade())
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            if (!m_rows[i]) {
                if (QWidget* row = m_makeRow(int(i))) {
                    row->setParent(this);
                    row->resize(width, std::max(1, m_estimate));
                    m_rows[i] = row;
                    row->show();
                    fresh.append(row);
                }
                break;
            }
    // A row's height at the width, within its own bounds (a row of a fixed height keeps it).
    const auto heightOf = [width](QWidget* row) {
        int h = row->hasHeightForWidth() ? row->heightForWidth(width) : -1;
        if (h < 0)
            h = row->sizeHint().height();
        return std::clamp(std::max(h, row->minimumSizeHint().height()), row->minimumHeight(), row->maximumHeight());
    };
    if (QWidget* row = firstMade())
        m_estimate = std::max(1, heightOf(row));
    const int heightBefore = m_height;
    // Made rows that come into the band change the heights below them: a few rounds at most.
    for (int round = 0; round < 4; ++round) {
        int y = 0;
        bool any = false;
        QList<int> tops(m_rows.size(), -1);
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            QWidget* row = m_rows[i];
            if (row && row->isHidden())
                continue;
            const int h = row ? heightOf(row) : m_estimate;
            if (any)
                y += m_spacing;
            tops[i] = y;
            if (row) {
                const QRect place(0, y, width, h);
                if (row->geometry() != place)
                    row->setGeometry(place);
            }
            y += h;
            any = true;
        }
        if (y != m_height) {
            m_height = y;
            updateGeometry();
        }
        if (!m_makeRow)
            break;
        QList<int> coming;
        const std::optional<std::pair<int, int>> band = bandInSight();
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            if (!m_rows[i] && tops[i] >= 0
                && (!band || (tops[i] + m_estimate >= band->first && tops[i] <= band->second)))
                coming.append(int(i));
        if (coming.isEmpty())
            break;
        for (int i : coming) {
            QWidget* row = m_makeRow(i);
            if (!row)
                continue;
            row->setParent(this);
            // Laid out first at the width it will have, not at a new widget's.
            row->resize(width, std::max(1, m_estimate));
            m_rows[i] = row;
            row->show();
            fresh.append(row);
        }
    }
    // A row made now lays its cells out at once: the view may scroll to a control in it before
    // its layout's turn comes.
    for (const QPointer<QWidget>& row : std::as_const(fresh))
        if (row && row->layout()) {
            row->layout()->activate();
            for (QLayout* inner : row->findChildren<QLayout*>())
                inner->activate();
        }
    // Only once the view has moved: a new order keeps the rows made, moved to their new places.
    if (m_giveBackDue) {
        m_giveBackDue = false;
        giveBackRowsFarAway();
    }
    // The rows made now or moved take their places in the focus chain once, after all rounds and
    // without the rows just given back.
    if (!fresh.isEmpty() || m_tabStopsPending)
        placeTabStops();
    // The made rows' mean height from here on, so the column's height stays near the truth.
    int madeRows = 0;
    qint64 madeHeight = 0;
    for (QWidget* row : std::as_const(m_rows))
        if (row && !row->isHidden()) {
            ++madeRows;
            madeHeight += row->height();
        }
    if (madeRows > 0)
        m_estimate = std::max(1, int(madeHeight / madeRows));
    m_placing = false;
    // A column that grew under a focused control at the view's edge (the view scrolled to it
    // before the rows below were made) shows it whole again once the view has the new height.
    if (m_height != heightBefore && m_viewport)
        if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
            QTimer::singleShot(0, this, [this, focus = QPointer<QWidget>(focus)] {
                if (focus && m_viewport && focus == QApplication::focusWidget())
                    showRowWhole(focus, true);
            });
}

void GlobalLazyRowsColumn::giveBackRowsFarAway()
{
    if (!m_giveBack || !m_makeRow || !m_viewport)
        return;
    const std::optional<std::pair<int, int>> band = bandInSight();
    if (!band || band->second <= band->first)
        return;
    // Half a view beyond the band on either side, so a row scrolled a little away is not made again.
    const int reach = (band->second - band->first) / 4;
    QWidget* focus = QApplication::focusWidget();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        QWidget* row = m_rows[i];
        if (!row || row->isHidden() || (focus && (row == focus || row->isAncestorOf(focus))))
            continue;
        const QRect at = row->geometry();
        if (at.bottom() >= band->first - reach && at.top() <= band->second + reach)
            continue;
        if (m_giveBack(int(i), row))
            m_rows[i] = nullptr;
    }
}

void GlobalLazyRowsColumn::adoptRow(int index, QWidget* row)
{
    if (index < 0 || index >= m_rows.size() || !row)
        return;
    m_rows[index] = row;
    row->setParent(this);
    row->show();
    m_tabStopsPending = true;
    placeRows();
    if (m_tabStopsPending)
        placeTabStops();
}

void GlobalLazyRowsColumn::placeTabStops()
{
    m_tabStopsPending = false;
    // Rows made late stand at the end of the focus chain: Tab takes the made rows in their order.
    QWidget* last = previousTabStopOutside(this);
    for (QWidget* row : std::as_const(m_rows))
        if (row && last)
            last = placeTabStopsAfter(last, row);
}

} // namespace tallyra
