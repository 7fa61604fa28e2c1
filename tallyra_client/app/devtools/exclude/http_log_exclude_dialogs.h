#pragma once

#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "app/devtools/http_log/http_log_exclude_rule.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class DevtoolsCubit;
class GlobalButton;
class GlobalTextFieldWidget;
class GlobalTouchSwitchWidget;
struct HTTPLogEntry;
template <class T>
class GlobalSegmentedRadioButtonsWidget;

// Why a pattern cannot be saved, none when it can.
std::optional<QString> httpLogPatternError(const QString& text);
// "Off", "hides 2 calls", "skipped 3 calls, hides 2 calls".
QString httpLogHiddenCountLabel(const HTTPLogExcludeRule& rule, int hiddenCount, int notRecordedCount);
// The question before a rule replaces another for the same endpoint.
QString httpLogReplaceRuleText(const HTTPLogExcludeRule& existing, const HTTPLogExcludeRule& replacement);

// The content of the rule dialog: pattern, method and mode with live checking of the pattern.
class HTTPLogExcludeRuleView : public QWidget {
    Q_OBJECT
public:
    using Done = std::function<void(std::optional<HTTPLogExcludeRule>)>;
    HTTPLogExcludeRuleView(HTTPLogExcludeRule start, const QString& confirmLabel, Done onDone,
                           QWidget* parent = nullptr);

    GlobalTextFieldWidget* patternField() const { return m_pattern; }
    GlobalSegmentedRadioButtonsWidget<int>* methodChoice() const { return m_methodChoice; }
    GlobalSegmentedRadioButtonsWidget<HTTPLogExcludeModeENUM>* modeChoice() const { return m_modeChoice; }
    GlobalButton* confirmButton() const { return m_confirm; }
    GlobalButton* cancelButton() const { return m_cancel; }
    bool errorsShown() const { return m_errorsShown; }
    void submit();

private:
    void refresh();

    HTTPLogExcludeRule m_start;
    std::optional<Method> m_method;
    HTTPLogExcludeModeENUM m_mode;
    bool m_errorsShown = false;
    Done m_onDone;
    GlobalTextFieldWidget* m_pattern = nullptr;
    GlobalSegmentedRadioButtonsWidget<int>* m_methodChoice = nullptr;
    GlobalSegmentedRadioButtonsWidget<HTTPLogExcludeModeENUM>* m_modeChoice = nullptr;
    GlobalButton* m_confirm = nullptr;
    GlobalButton* m_cancel = nullptr;
};

class HTTPLogExcludeRuleDialog {
public:
    // The edited rule, or none when closed without confirming.
    static QCoro::Task<std::optional<HTTPLogExcludeRule>> open(const QWidget* context, HTTPLogExcludeRule start,
                                                               QString title = QStringLiteral("Hide endpoint"),
                                                               QString confirmLabel = QStringLiteral("Hide"));
};

// One rule with its switch, chips, pattern, counts and the edit and delete buttons.
class HTTPLogExcludeRuleRowWidget : public QFrame {
    Q_OBJECT
public:
    HTTPLogExcludeRuleRowWidget(const HTTPLogExcludeRule& rule, int hiddenCount, int notRecordedCount,
                                std::function<void()> onToggle, std::function<void()> onEdit,
                                std::function<void()> onDelete, QWidget* parent = nullptr);
    QString countLabel() const;
    GlobalTouchSwitchWidget* enabledSwitch() const { return m_switch; }
    QWidget* editButton() const { return m_edit; }
    QWidget* deleteButton() const { return m_delete; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_count = nullptr;
    GlobalTouchSwitchWidget* m_switch = nullptr;
    QWidget* m_edit = nullptr;
    QWidget* m_delete = nullptr;
};

// Every rule with its counters; switches, edits, deletes, adds and resets rules.
class HTTPLogExcludedEndpointsView : public QWidget {
    Q_OBJECT
public:
    explicit HTTPLogExcludedEndpointsView(std::shared_ptr<DevtoolsCubit> cubit, QWidget* parent = nullptr);

    QList<HTTPLogExcludeRuleRowWidget*> rows() const { return m_rows; }
    GlobalButton* addButton() const { return m_add; }
    GlobalButton* resetButton() const { return m_reset; }
    QWidget* emptyState() const { return m_empty; }

private:
    void render();
    QCoro::Task<void> onAddRule();
    QCoro::Task<void> onEditRule(HTTPLogExcludeRule rule);
    QCoro::Task<void> onResetToDefaults();

    std::shared_ptr<DevtoolsCubit> m_cubit;
    QVBoxLayout* m_list = nullptr;
    QWidget* m_listHolder = nullptr;
    QWidget* m_listArea = nullptr;
    QWidget* m_empty = nullptr;
    QList<HTTPLogExcludeRuleRowWidget*> m_rows;
    GlobalButton* m_add = nullptr;
    GlobalButton* m_reset = nullptr;
    // What the rows show, so that unrelated changes do not rebuild them.
    QString m_shown;
};

class HTTPLogExcludedEndpointsDialog {
public:
    static QCoro::Task<void> open(const QWidget* context, std::shared_ptr<DevtoolsCubit> cubit);
};

// Asks for a rule prefilled from the entry and stores it; the hide action of rows and the item dialog.
QCoro::Task<void> onHideEndpoint(const QWidget* context, std::shared_ptr<DevtoolsCubit> cubit, HTTPLogEntry entry);
// True when the rule may be stored (asks first when a different rule holds its endpoint).
QCoro::Task<bool> onConfirmAddExcludeRule(const QWidget* context, std::shared_ptr<DevtoolsCubit> cubit,
                                          HTTPLogExcludeRule rule);
QCoro::Task<bool> onConfirmReplaceExcludeRule(const QWidget* context, HTTPLogExcludeRule existing,
                                              HTTPLogExcludeRule replacement);

} // namespace tallyra
