#pragma once

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>

class QCalendarWidget;
class QLabel;

namespace tallyra {

class GlobalButton;

enum class CalendarMode { select, view };

using ClosedDayPredicate = std::function<bool(const QDate&)>;

struct GlobalCalendarOptions {
    // The day selected and the month shown at first.
    QDate initialDate;
    CalendarMode mode = CalendarMode::select;
    // None: 1 January five years before the shown month's year.
    std::optional<QDate> firstDate{};
    // None: 1 January five years after it.
    std::optional<QDate> lastDate{};
    ClosedDayPredicate closedDayPredicate{};
};

// A month calendar with ISO week numbers, weeks from Monday, in the application's language. In
// select mode a tap or Enter on a day selects it and OK ends the layer it sits on with the
// selected day (Cancel with none); in view mode the selection stays and Close calendar ends the
// layer. Arrow Left and Right show the previous and next month; Up and Down move the day.
// Closed days carry a mark.
class GlobalCalendarWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalCalendarWidget(GlobalCalendarOptions options, QWidget* parent = nullptr);

    QDate selectedDate() const { return m_selectedDate; }
    // The day whose month is shown.
    QDate calendarViewDate() const { return m_viewDate; }
    CalendarMode mode() const { return m_options.mode; }
    QDate firstDate() const { return m_first; }
    QDate lastDate() const { return m_last; }
    int rowHeight() const;

    // An owner that learns the closed days later passes them on; none takes the marks away.
    void setClosedDayPredicate(ClosedDayPredicate predicate);
    // The colour of a day's closed mark, none when the day is open (or nothing is known).
    std::optional<QColor> closedMarkColor(const QDate& day) const;
    // Where a closed mark lies in a day cell that starts at the top: the row height's half and 11.
    double closedMarkTop() const;

    QCalendarWidget* calendarView() const { return m_calendar; }
    QWidget* legend() const { return m_legend; }
    GlobalButton* okButton() const { return m_ok; }
    GlobalButton* cancelButton() const { return m_cancel; }
    GlobalButton* closeButton() const { return m_close; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showMonth(int step);
    void onDayChosen(const QDate& day);
    void finish(std::optional<QDate> day);

    GlobalCalendarOptions m_options;
    QDate m_selectedDate;
    QDate m_viewDate;
    QDate m_first;
    QDate m_last;
    QCalendarWidget* m_calendar = nullptr;
    QWidget* m_legend = nullptr;
    GlobalButton* m_ok = nullptr;
    GlobalButton* m_cancel = nullptr;
    GlobalButton* m_close = nullptr;
    bool m_focusDone = false;
};

// A bar 12 wide and 2 high in a colour: the mark of a closed day.
class ClosedDayMark : public QWidget {
    Q_OBJECT
public:
    explicit ClosedDayMark(QColor color, QWidget* parent = nullptr);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

} // namespace tallyra
