#include "features/orders/order_history/order_history_timeline_widget.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>
#include <cmath>

#include "core/theme/app_theme.h"
#include "core/time/date_utils.h"

namespace tallyra {

namespace {

constexpr int kTimelineGap = 12;
constexpr int kTimelineLineColumn = 14;
constexpr int kTimelineDot = 12;
constexpr int kTimelinePad = 12;
constexpr int kTimelineTitleGap = 4;

QDateTime timelineLocal(const OrderHistoryEntry& e) { return e.occurredAt.toQDateTime().toTimeZone(localTimeZone()); }

int lineHeightOf(const TextStyle& style) { return int(std::ceil(QFontMetricsF(style.toFont()).height())); }

} // namespace

OrderHistoryEntryStyles OrderHistoryEntryStyles::fromTheme()
{
    const AppTheme& theme = ThemeManager::instance().theme();
    const TextStyle body = theme.textTheme.bodyMedium;
    OrderHistoryEntryStyles s;
    s.time = body.withColor(theme.palette.textMedium);
    s.date = s.time.withWeight(500).withColor(theme.palette.textHigh);
    s.title = body.withWeight(600);
    s.body = body;
    return s;
}

OrderHistoryTimelineWidget::OrderHistoryTimelineWidget(QList<OrderHistoryEntry> entriesNewestFirst, QWidget* parent)
    : QWidget(parent), m_entries(std::move(entriesNewestFirst)), m_styles(OrderHistoryEntryStyles::fromTheme())
{
    setObjectName(QStringLiteral("orderHistoryTimeline"));
    m_timeWidth = int(std::ceil(QFontMetricsF(m_styles.date.toFont()).horizontalAdvance(QStringLiteral("31.12.2000"))));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    layoutRows(480);
}

int OrderHistoryTimelineWidget::textWidth(int width) const
{
    return std::max(40, width - m_timeWidth - 2 * kTimelineGap - kTimelineLineColumn);
}

void OrderHistoryTimelineWidget::layoutRows(int width)
{
    m_laidOutWidth = width;
    m_rows.clear();
    const QFontMetricsF body(m_styles.body.toFont());
    const int dateLine = lineHeightOf(m_styles.date);
    const int titleLine = lineHeightOf(m_styles.title);
    const int timeLine = lineHeightOf(m_styles.time);
    const int textW = textWidth(width);
    int y = 0;
    QDate previousDay;
    for (int i = 0; i < m_entries.size(); ++i) {
        const QDateTime local = timelineLocal(m_entries[i]);
        if (i == 0 || local.date() != previousDay) {
            const int above = m_rows.isEmpty() ? 0 : kTimelinePad;
            Row date{true, i, local.toString(QStringLiteral("dd.MM.yyyy")), y, above + dateLine};
            m_rows.append(date);
            y += date.height;
        }
        previousDay = local.date();
        const QRectF textBox = body.boundingRect(QRectF(0, 0, textW, 100000), Qt::TextWordWrap, m_entries[i].text);
        const int textHeight = m_entries[i].text.isEmpty() ? 0 : int(std::ceil(textBox.height()));
        const int height = std::max(kTimelinePad + titleLine + kTimelineTitleGap + textHeight + kTimelinePad,
                                    kTimelinePad + timeLine + kTimelinePad);
        m_rows.append(Row{false, i, local.toString(QStringLiteral("HH:mm")), y, height});
        y += height;
    }
    updateGeometry();
}

int OrderHistoryTimelineWidget::heightForWidth(int width) const
{
    auto* self = const_cast<OrderHistoryTimelineWidget*>(this);
    if (width != m_laidOutWidth)
        self->layoutRows(width);
    return m_rows.isEmpty() ? 0 : m_rows.last().top + m_rows.last().height;
}

QSize OrderHistoryTimelineWidget::sizeHint() const
{
    const int w = m_laidOutWidth > 0 ? m_laidOutWidth : 480;
    return {w, heightForWidth(w)};
}

QSize OrderHistoryTimelineWidget::minimumSizeHint() const { return {m_timeWidth + 2 * kTimelineGap + 120, 0}; }

void OrderHistoryTimelineWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->size().width() != m_laidOutWidth)
        layoutRows(event->size().width());
}

void OrderHistoryTimelineWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTheme& theme = ThemeManager::instance().theme();
    const int lineX = m_timeWidth + kTimelineGap + kTimelineLineColumn / 2;
    const int textX = m_timeWidth + 2 * kTimelineGap + kTimelineLineColumn;
    const int textW = width() - textX;
    const int titleLine = lineHeightOf(m_styles.title);
    const int dotCentre = titleLine / 2 + kTimelinePad;

    int firstEntryRow = -1;
    int lastEntryRow = -1;
    for (int r = 0; r < m_rows.size(); ++r) {
        if (!m_rows[r].isDate) {
            if (firstEntryRow < 0)
                firstEntryRow = r;
            lastEntryRow = r;
        }
    }
    const bool single = firstEntryRow == lastEntryRow;

    for (int r = 0; r < m_rows.size(); ++r) {
        const Row& row = m_rows[r];
        if (!single && r > firstEntryRow && r <= lastEntryRow) {
            // The line through this row, up to the dot in the last entry row.
            const int bottom = r == lastEntryRow ? row.top + dotCentre : row.top + row.height;
            p.fillRect(QRect(lineX - 1, row.top, 2, bottom - row.top), theme.palette.divider);
        } else if (!single && r == firstEntryRow) {
            p.fillRect(QRect(lineX - 1, row.top + dotCentre, 2, row.height - dotCentre), theme.palette.divider);
        }
        if (row.isDate) {
            p.setFont(m_styles.date.toFont());
            p.setPen(m_styles.date.color);
            p.drawText(QRect(0, row.top, m_timeWidth, row.height), Qt::AlignRight | Qt::AlignBottom, row.timeText);
            continue;
        }
        const OrderHistoryEntry& e = m_entries[row.entry];
        p.setFont(m_styles.time.toFont());
        p.setPen(m_styles.time.color);
        p.drawText(QRect(0, row.top + kTimelinePad, m_timeWidth, lineHeightOf(m_styles.time)),
                   Qt::AlignRight | Qt::AlignVCenter, row.timeText);

        p.setPen(QPen(theme.palette.primary, 2));
        p.setBrush(theme.palette.surface);
        p.drawEllipse(QRectF(lineX - kTimelineDot / 2.0 + 1, row.top + dotCentre - kTimelineDot / 2.0 + 1,
                             kTimelineDot - 2, kTimelineDot - 2));

        p.setFont(m_styles.title.toFont());
        p.setPen(m_styles.title.color);
        const QString name = QFontMetrics(m_styles.title.toFont())
                                 .elidedText(e.tenantUserDisplayName, Qt::ElideRight, std::max(0, textW));
        p.drawText(QRect(textX, row.top + kTimelinePad, textW, titleLine), Qt::AlignLeft | Qt::AlignVCenter, name);
        p.setFont(m_styles.body.toFont());
        p.setPen(m_styles.body.color);
        const int bodyTop = row.top + kTimelinePad + titleLine + kTimelineTitleGap;
        p.drawText(QRect(textX, bodyTop, textW, row.top + row.height - kTimelinePad - bodyTop),
                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, e.text);
    }
}

} // namespace tallyra
