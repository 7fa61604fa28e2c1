#pragma once

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/theme/text_theme.h"
#include "core/time/date_utils.h"

class QLabel;

namespace tallyra {

class FocusNode;
class GlobalDateFieldWidget;
class GlobalTextFieldWidget;
template <class T>
class GlobalDropDownButtonWidget;

struct GlobalDateRangeFieldOptions {
    std::optional<DateRange> value;
    // The periods offered, in order.
    QList<DateRangeIntervalTypeENUM> choices;
    QString label{};
    // Every new period; none for the blank choice.
    std::function<void(const std::optional<DateRange>&)> onChanged{};
    // No blank choice; both custom date fields required.
    bool isRequired = false;
    // The choice box takes the focus when shown (not while the period is custom).
    bool autofocus = false;
    FocusNode* dropdownFocusNode = nullptr;
    FocusNode* customDateRangeInputDayFocusNode = nullptr;
    // Arrow Down in the custom row, instead of moving focus down.
    std::function<void()> onNextOrDown{};
};

// The period filter of reports and lists: a choice of named periods; "custom" adds a from and a
// to date field side by side, each bounded by the other end. Every period made is reported, an
// inverted one too (its field shows the message).
class GlobalDateRangeFieldWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalDateRangeFieldWidget(GlobalDateRangeFieldOptions options, QWidget* parent = nullptr);
    ~GlobalDateRangeFieldWidget() override;

    const std::optional<DateRange>& value() const { return m_value; }
    GlobalDropDownButtonWidget<DateRangeIntervalTypeENUM>* dropdown() const { return m_dropdown; }
    // The custom row's fields; null unless the period is custom.
    GlobalDateFieldWidget* fromField() const;
    GlobalDateFieldWidget* toField() const;

private:
    void onTypeChosen(const std::optional<DateRangeIntervalTypeENUM>& type);
    void rebuildCustomRow();
    void report(std::optional<DateRange> range);
    GlobalDateRangeFieldOptions m_options;
    std::optional<DateRange> m_value;
    GlobalDropDownButtonWidget<DateRangeIntervalTypeENUM>* m_dropdown = nullptr;
    QWidget* m_customRow = nullptr;
    QPointer<GlobalDateFieldWidget> m_from;
    QPointer<GlobalDateFieldWidget> m_to;
    FocusNode* m_ownDropdownNode = nullptr;
    FocusNode* m_ownDayNode = nullptr;
};

struct GlobalDateFormFieldOptions {
    std::optional<QDate> initialDate;
    QDate firstDate{};
    QDate lastDate{};
    std::function<void(const std::optional<QDate>&)> onDateChanged{};
    QString formatErrorText{};
    QString rangeErrorText{};
    QString label{};
    // The text's style in place of the field's own.
    std::optional<TextStyle> style{};
    bool autofocus = false;
    std::function<void(const QDate&)> onDateSubmitted{};
};

// One text field for a whole date in the locale's short date format, with the days from today
// behind the text (+3 days in green, a past date's negative count in red).
class GlobalDateFormFieldWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalDateFormFieldWidget(GlobalDateFormFieldOptions options, QWidget* parent = nullptr);

    // The locale's short date pattern, with a two-digit year widened to four.
    static QString datePattern();
    static std::optional<QDate> parseDate(const QString& text);

    GlobalTextFieldWidget* textField() const { return m_field; }
    QLabel* daysLabel() const { return m_days; }
    const std::optional<QDate>& selectedDate() const { return m_selected; }
    std::optional<int> daysFromToday() const { return m_daysFromToday; }
    // The owner's new start date: shown as the selected date, never selected.
    void setInitialDate(std::optional<QDate> date);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool isAcceptable(const QDate& date) const;
    std::optional<QString> validateDate(const QString& text) const;
    void onEdited(const QString& text);
    void onSubmitted(const QString& text);
    void updateDays(const std::optional<QDate>& date);
    GlobalDateFormFieldOptions m_options;
    GlobalTextFieldWidget* m_field = nullptr;
    QLabel* m_days = nullptr;
    std::optional<QDate> m_selected;
    std::optional<int> m_daysFromToday;
    bool m_selectedOnce = false;
};

} // namespace tallyra
