#pragma once

// The input of a service order's estimated ready date, shared by the intake and a case's details:
// quick picks, an optional "No date" button, a day field that greys out the store's closed days,
// an HH:MM time field, the chosen moment spelt out and the caller's caution lines. It holds no
// ready date of its own: the caller owns the values and is told of every change.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QWidget>
#include <functional>
#include <optional>

#include "service/shared/service_intake_ready_date.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalButton;
class GlobalDateFieldWidget;
class GlobalFormScope;
class GlobalTextFieldWidget;

struct ServiceOrderReadyDateInputArgs {
    // The caller's; the input never deletes them.
    FocusNode* dayFocusNode = nullptr;
    FocusNode* timeFocusNode = nullptr;
    std::optional<QDate> day{};
    QString timeText{};
    // The moment day and time make together: the summary.
    std::optional<QDateTime> readyAt{};
    QTimeZone zone{};
    std::function<void(std::optional<QDate>)> onDayChanged{};
    std::function<void(QString)> onTimeChanged{};
    std::function<void(ServiceIntakeReadyQuickPickENUM)> onQuickPicked{};
    // Given: the "No date" button shows.
    std::function<void()> onNoDate{};
    bool timeRefused = false;
    bool showsLabel = false;
    ServiceIntakeClosedDays closedDays{};
    std::optional<int> controlHeight{};
};

class ServiceOrderReadyDateInputWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderReadyDateInputWidget(ServiceOrderReadyDateInputArgs args, QWidget* parent = nullptr);
    ~ServiceOrderReadyDateInputWidget() override;

    // New values from the caller; a different time text that differs from the typed one replaces it.
    void setArgs(ServiceOrderReadyDateInputArgs args);
    // As setArgs for the values alone (day, time, moment, zone, refusal, closed days); the focus
    // nodes, callbacks and settings stay.
    void updateValues(const ServiceOrderReadyDateInputArgs& values);
    // The caution lines under the input; the input takes them over and drops the earlier ones.
    void setLinesBelow(const QList<QWidget*>& lines);

    // The form around the two fields: its check is the date field's.
    GlobalFormScope* form() const { return m_form; }
    GlobalDateFieldWidget* dayField() const { return m_dayField; }
    GlobalTextFieldWidget* timeField() const { return m_timeField; }
    QList<GlobalButton*> quickPickButtons() const { return m_quickPicks; }
    GlobalButton* noDateButton() const { return m_noDate; }
    // The summary line, empty while hidden.
    QString summaryText() const;

    static QString quickPickLabel(ServiceIntakeReadyQuickPickENUM pick);

private:
    void buildDayField();
    void refreshSummary();
    void refreshTimeError();
    void onQuickPicked(ServiceIntakeReadyQuickPickENUM pick, GlobalButton* button);

    ServiceOrderReadyDateInputArgs m_args;
    QList<GlobalButton*> m_quickPicks;
    GlobalButton* m_noDate = nullptr;
    GlobalFormScope* m_form = nullptr;
    QWidget* m_daySlot = nullptr;
    GlobalDateFieldWidget* m_dayField = nullptr;
    GlobalTextFieldWidget* m_timeField = nullptr;
    QLabel* m_summary = nullptr;
    QWidget* m_lines = nullptr;
    QVBoxLayout* m_linesColumn = nullptr;
};

} // namespace tallyra
