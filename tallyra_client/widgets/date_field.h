#pragma once

#include <QColor>
#include <QDate>
#include <QPointer>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "widgets/calendar.h"
#include "widgets/form_scope.h"

class QLabel;

namespace tallyra {

class FocusNode;
class GlobalTextFieldWidget;

// What one part of a date field adds to the field's value text: the day or month as two
// characters, the year as four, completed from the current year while it is short.
struct DateTextInputComponent {
    enum class Kind { dayOrMonth, year };
    Kind kind = Kind::dayOrMonth;
    QString text;

    // Day or month: as typed with 2 digits, "0" and the digit with 1, "00" with none. Year: as
    // typed with 4 digits; with 2 or 1 the current year's first 2 or 3 digits in front; "0000"
    // with none. Three year digits are no year yet: they stay as typed, with a blank after them.
    QString dateString() const;
};

// The value text of an empty date field.
inline constexpr const char* kEmptyDateText = "  .  .    ";

// Whether a value text holds no date at all: none, empty, the blank pattern or zeros.
bool isDateStringEmpty(const std::optional<QString>& text);

// The calendar button of a date field: outside keyboard traversal, it opens the calendar in a
// dialog on the typed date (else today), within bounds that take that date in, and hands the
// chosen day on. An open calendar follows the closed days it is given.
class DatePickerButton : public QToolButton {
    Q_OBJECT
public:
    struct Range {
        QDate initial, first, last;
    };
    DatePickerButton(std::function<QString()> currentText, std::function<std::optional<QDate>()> firstDate,
                     std::function<std::optional<QDate>()> lastDate, ClosedDayPredicate closedDays,
                     std::function<void(const QDate&)> onPicked, QWidget* parent = nullptr);

    // For a value text: its date or today; the first day or 1 January of last year, the last day or
    // 1 January of the year after next, each moved to take the initial day in.
    static Range rangeFor(const QString& text, std::optional<QDate> firstDate, std::optional<QDate> lastDate);
    Range range() const;
    void setClosedDayPredicate(ClosedDayPredicate predicate);
    // The calendar the button opened, while it is open.
    GlobalCalendarWidget* openCalendar() const { return m_open; }

private:
    void openDialog();
    std::function<QString()> m_currentText;
    std::function<std::optional<QDate>()> m_firstDate;
    std::function<std::optional<QDate>()> m_lastDate;
    ClosedDayPredicate m_closedDays;
    std::function<void(const QDate&)> m_onPicked;
    QPointer<GlobalCalendarWidget> m_open;
};

struct GlobalDateFieldOptions {
    QString label{};
    std::optional<QDate> initialDate{};
    // With no initialDate, start with today.
    bool defaultToToday = false;
    std::optional<QDate> firstDate{};
    std::optional<QDate> lastDate{};
    bool isRequired = false;
    bool autofocus = false;
    // The caller's handle for the day part.
    FocusNode* dayFocusNode = nullptr;
    bool showCalendarButton = false;
    ClosedDayPredicate closedDayPredicate{};
    // Every change of the typed date: the date, or none when nothing is typed.
    std::function<void(std::optional<QDate>)> onChanged{};
    // The typed text is no date.
    std::function<void()> onInvalid{};
    // Enter in the year part.
    std::function<void(std::optional<QDate>)> onSubmitted{};
    // Arrow Left at the start of the day part, instead of moving focus.
    std::function<void()> onArrowLeftAtStart{};
    // A fixed height, which also makes the field dense.
    std::optional<int> height{};
    bool tableCellStyle = false;
    std::optional<QColor> fillColor{};
};

// The date field of the dialogs: day, month and year typed in three small parts side by side,
// digits only; focus moves on by itself when a part is full, and short years are completed from
// the current year. Focus entering the field from anywhere lands on the day part. Every change of
// the typed date is reported at once; the form's check marks a text that is no date, a date before
// the first or after the last, and an empty required field. An optional button picks the date
// from a calendar.
class GlobalDateFieldWidget : public QWidget, public GlobalFormFieldNode {
    Q_OBJECT
public:
    explicit GlobalDateFieldWidget(GlobalDateFieldOptions options, QWidget* parent = nullptr);
    ~GlobalDateFieldWidget() override;

    // "dd.MM.yyyy" as typed so far, always 10 characters.
    const QString& valueText() const { return m_valueText; }
    GlobalTextFieldWidget* dayPart() const { return m_day; }
    GlobalTextFieldWidget* monthPart() const { return m_month; }
    GlobalTextFieldWidget* yearPart() const { return m_year; }
    DatePickerButton* calendarButton() const { return m_calendarButton; }
    bool hasFocusInside() const { return m_hasFocus; }
    QColor fillColor() const;

    // The rule alone, and the check that shows its message under the field.
    std::optional<QString> validationError() const;
    std::optional<QString> validate() override;
    QString shownError() const;

    // An owner that draws the field again with new values. A new date waits while the field has
    // focus and is shown once focus has left; none leaves the field as it is.
    void setInitialDate(std::optional<QDate> date);
    void setFirstDate(std::optional<QDate> date);
    void setLastDate(std::optional<QDate> date);
    // An open calendar follows the new closed days.
    void setClosedDayPredicate(ClosedDayPredicate predicate);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void onPartChanged(int start, DateTextInputComponent::Kind kind, GlobalTextFieldWidget* part, const QString& text,
                       int fullLength);
    void reportChange(const QString& text);
    void onYearSubmitted();
    void onFocusChange(QWidget* old, QWidget* now);
    void showDate(const QDate& date, bool selectParts);
    void showValidation();
    void restyle();
    void onCalendarPicked(const QDate& day);

    GlobalDateFieldOptions m_options;
    QString m_valueText;
    GlobalTextFieldWidget* m_day = nullptr;
    GlobalTextFieldWidget* m_month = nullptr;
    GlobalTextFieldWidget* m_year = nullptr;
    QPointer<FocusNode> m_dayFocusNode;
    QLabel* m_label = nullptr;
    QWidget* m_face = nullptr;
    QLabel* m_error = nullptr;
    DatePickerButton* m_calendarButton = nullptr;
    std::optional<QDate> m_pendingDate;
    bool m_hasFocus = false;
    bool m_interacted = false;
};

} // namespace tallyra
