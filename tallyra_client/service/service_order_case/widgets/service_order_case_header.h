#pragma once

// The case header: the service number with the priority, the title line, the status and who has
// the case (each a dropdown when it may be changed), where the user's store stands, and the
// statuses' read error.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/keyboard/key_router.h"
#include "core/keyboard/shortcuts.h"
#include "data/models/service/service_order.h"

class QHBoxLayout;
class QVBoxLayout;

namespace tallyra {

class GlobalWorkingIndicatorWidget;
class ServiceOrderCaseFocus;
class ServiceOrderCaseInPlaceTextWidget;
class SymbolIconView;

// A value framed as a button with a chevron. A click, Enter or Space runs the press action, which
// shows its menu; the dropdown keeps its open look until the action has finished and ignores
// presses while open or working. Working, a small working indicator takes the chevron's place.
class ServiceOrderCaseHeaderDropdownWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    using Press = std::function<QCoro::Task<void>(QWidget* context)>;

    ServiceOrderCaseHeaderDropdownWidget(Press onPressed, QString label, QWidget* value,
                                         std::optional<ShortcutConfig> shortcut, bool working,
                                         QWidget* parent = nullptr);
    ~ServiceOrderCaseHeaderDropdownWidget() override;

    void setValue(QWidget* value);
    void setWorking(bool working);
    void setOnPressed(Press onPressed) { m_onPressed = std::move(onPressed); }
    bool isWorking() const { return m_working; }
    bool isOpen() const { return m_open; }
    bool isFocused() const { return m_focused; }
    QColor borderColor() const;
    GlobalWorkingIndicatorWidget* workingIndicator() const { return m_spinner; }

    // The press handling of a click, Enter and Space.
    QCoro::Task<void> onPressed();

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void renderChevron();
    Press m_onPressed;
    QString m_label;
    bool m_working = false;
    bool m_open = false;
    bool m_focused = false;
    QHBoxLayout* m_row = nullptr;
    QPointer<QWidget> m_value;
    SymbolIconView* m_chevron = nullptr;
    GlobalWorkingIndicatorWidget* m_spinner = nullptr;
    QPointer<ServiceOrderCaseFocus> m_caseFocus;
};

struct ServiceOrderCaseHeaderInputs {
    ServiceOrder serviceOrder;
    std::optional<QColor> statusColor{};
    // Made when the header shows it; none for no line.
    std::function<QWidget*()> reachLine{};
    ServiceOrderCaseHeaderDropdownWidget::Press onStatusPressed{};
    ServiceOrderCaseHeaderDropdownWidget::Press onAssigneePressed{};
    std::function<QCoro::Task<std::optional<QString>>(QString title)> onTitleSaved{};
    bool isAssigning = false;
    bool isStatusWorking = false;
    std::optional<QString> statusesError{};
};

class ServiceOrderCaseHeaderWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderCaseHeaderWidget(ServiceOrderCaseHeaderInputs inputs,
                                          ServiceOrderCaseFocus* caseFocus = nullptr, QWidget* parent = nullptr);

    // Shows new inputs; the dropdowns that stay are the same widgets, so their focus stays.
    void setInputs(ServiceOrderCaseHeaderInputs inputs);

    ServiceOrderCaseHeaderDropdownWidget* statusDropdown() const { return m_statusDropdown; }
    ServiceOrderCaseHeaderDropdownWidget* assigneeDropdown() const { return m_assigneeDropdown; }
    QString headingText() const;
    // Empty when no priority is shown.
    QString priorityText() const;
    QColor priorityColor() const;
    QString assigneeText() const;
    // Null without a title line.
    QWidget* titleLine() const { return m_titleLine; }
    // The title's in-place editor; null without a title line.
    ServiceOrderCaseInPlaceTextWidget* titleEditor() const;
    QWidget* reachLine() const { return m_reachLine; }
    QWidget* statusesErrorLine() const { return m_errorLine; }

private:
    void rebuild();
    QWidget* statusView() const;
    QWidget* assigneeView() const;
    ServiceOrderCaseHeaderInputs m_inputs;
    QPointer<ServiceOrderCaseFocus> m_caseFocus;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    QPointer<ServiceOrderCaseHeaderDropdownWidget> m_statusDropdown;
    QPointer<ServiceOrderCaseHeaderDropdownWidget> m_assigneeDropdown;
    QWidget* m_heading = nullptr;
    QWidget* m_priority = nullptr;
    QWidget* m_titleLine = nullptr;
    QWidget* m_reachLine = nullptr;
    QWidget* m_errorLine = nullptr;
    QWidget* m_assignee = nullptr;
    QPointer<ServiceOrderCaseInPlaceTextWidget> m_titleEditor;
};

} // namespace tallyra
