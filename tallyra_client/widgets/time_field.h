#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/time/time_of_day.h"

namespace tallyra {

class GlobalTextFieldWidget;

struct GlobalTimeFormFieldOptions {
    std::optional<TimeOfDay> initialTime{};
    // Empty: "HH:MM".
    QString label{};
    // The time, whenever the text is a whole time.
    std::function<void(std::optional<TimeOfDay>)> onChanged{};
    // Enter (either one) in the field.
    std::function<void()> onSubmitted{};
    // The message for a text that is no time; none: "Invalid time (HH:MM)".
    std::optional<QString> invalidTimeText{};
    bool tableCellStyle = false;
    std::optional<QColor> fillColor{};
};

// A narrow field for a 24-hour time "HH:MM": the colon comes by itself, hours above 23 and
// minutes above 59 are refused while typing, and the owner is told the time whenever the text is
// a whole time. Enter tells the owner the user is done. Empty is the required message, anything
// else that is no time the invalid-time message.
class GlobalTimeFormFieldWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalTimeFormFieldWidget(GlobalTimeFormFieldOptions options, QWidget* parent = nullptr);

    GlobalTextFieldWidget* field() const { return m_field; }
    QString text() const;
    QColor fillColor() const;
    // The form's check of the text (the field shows the message).
    std::optional<QString> validate();

    // An owner that draws the field again with another time: after the current frame the text
    // shows it (empty for none); nothing is reported.
    void setInitialTime(std::optional<TimeOfDay> time);

    // The text of a time: hours and minutes with two digits each.
    static QString timeText(const TimeOfDay& time);

private:
    std::optional<QString> check(const QString& text) const;
    void onEdited(const QString& text);
    GlobalTimeFormFieldOptions m_options;
    GlobalTextFieldWidget* m_field = nullptr;
    bool m_hasFocus = false;
};

} // namespace tallyra
