#pragma once

#include <QList>
#include <QWidget>

#include "core/theme/text_theme.h"
#include "data/models/order/order_history.h"

namespace tallyra {

// The styles of the timeline, made once from the theme's body style.
struct OrderHistoryEntryStyles {
    TextStyle time;
    TextStyle date;
    TextStyle title;
    TextStyle body;

    static OrderHistoryEntryStyles fromTheme();
};

// The entries (newest first) as a timeline: a date row before each new local day, then the
// entries with their time, a dot on the line, the user and the text.
class OrderHistoryTimelineWidget : public QWidget {
    Q_OBJECT
public:
    explicit OrderHistoryTimelineWidget(QList<OrderHistoryEntry> entriesNewestFirst, QWidget* parent = nullptr);

    // One row as drawn: a date row or the index of its entry.
    struct Row {
        bool isDate = false;
        int entry = -1;
        QString timeText;
        int top = 0;
        int height = 0;
    };
    QList<Row> rows() const { return m_rows; }
    // The width of the time column: that of "31.12.2000" in the date style, rounded up.
    int timeColumnWidth() const { return m_timeWidth; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutRows(int width);
    int textWidth(int width) const;

    QList<OrderHistoryEntry> m_entries;
    OrderHistoryEntryStyles m_styles;
    QList<Row> m_rows;
    int m_timeWidth = 0;
    int m_laidOutWidth = -1;
};

} // namespace tallyra
