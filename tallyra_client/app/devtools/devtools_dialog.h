#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "app/devtools/cubit/devtools_state.h"
#include "core/time/clock.h"

class QLabel;
class QStackedLayout;

namespace tallyra {

class DevtoolsCubit;
class GlobalCheckboxWidget;
class GlobalTextFieldWidget;
class HTTPLogListView;
class PaintedBox;

// The chip of the developer tools: a label (with an optional icon and check mark), selected or
// not, pressable when it has a tap action, with an optional long-press action.
class HTTPLogFilterChipWidget : public QAbstractButton {
    Q_OBJECT
public:
    struct Options {
        QString label;
        bool selected = false;
        std::function<void()> onTap{};
        QString tooltip{};
        char32_t icon = 0;
        std::optional<QColor> labelColor{};
        std::function<void()> onLongPress{};
        bool showCheckmark = false;
    };
    explicit HTTPLogFilterChipWidget(Options options, QWidget* parent = nullptr);
    void setOptions(Options options);
    const Options& options() const { return m_options; }
    bool isSelectedChip() const { return m_options.selected; }
    // The colour the label is drawn in now.
    QColor labelPaintColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Options m_options;
    TimerHandle m_longPress;
    bool m_longPressFired = false;
};

// "Devtools (tenant - store)" when the device's names are known, else "Devtools".
QString devtoolsTitle();
// The tooltip of the hidden-calls chip.
QString devtoolsHiddenChipTooltip(bool showExcluded, int notRecordedCount);

// The developer tools: recording status and options, summary chips, search, method and view
// choices and the log or its empty state, all following the controller it owns.
class DevtoolsDialogView : public QWidget {
    Q_OBJECT
public:
    explicit DevtoolsDialogView(std::shared_ptr<DevtoolsCubit> cubit, QWidget* parent = nullptr);
    ~DevtoolsDialogView() override;

    const std::shared_ptr<DevtoolsCubit>& cubit() const { return m_cubit; }
    // The row of the title, the recording status and the options button, for the dialog's header.
    QWidget* takeHeader();

    GlobalTextFieldWidget* searchField() const { return m_search; }
    QList<HTTPLogFilterChipWidget*> summaryChips() const { return m_summary; }
    QList<HTTPLogFilterChipWidget*> methodChips() const { return m_methods; }
    QList<HTTPLogFilterChipWidget*> viewModeChips() const { return m_modes; }
    GlobalCheckboxWidget* groupCheckbox() const { return m_group; }
    HTTPLogListView* logList() const { return m_list; }
    QWidget* emptyState() const { return m_empty; }
    QLabel* recordingLabel() const { return m_recording; }
    QWidget* optionsButton() const { return m_options; }
    // The options menu entries as they are now.
    struct MenuEntry {
        QString label;
        bool disabled = false;
        std::function<void()> run;
    };
    QList<MenuEntry> optionEntries() const;

private:
    void render();
    void renderEmpty(const DevtoolsState& state);
    void openEntry(const HTTPLogEntry& entry);
    void hideEntry(const HTTPLogEntry& entry);
    void clearSearchAndFilters();

    std::shared_ptr<DevtoolsCubit> m_cubit;
    QWidget* m_header = nullptr;
    PaintedBox* m_recordingDot = nullptr;
    QLabel* m_recording = nullptr;
    QWidget* m_options = nullptr;
    GlobalTextFieldWidget* m_search = nullptr;
    QList<HTTPLogFilterChipWidget*> m_summary;
    QList<HTTPLogFilterChipWidget*> m_methods;
    QList<HTTPLogFilterChipWidget*> m_modes;
    GlobalCheckboxWidget* m_group = nullptr;
    HTTPLogListView* m_list = nullptr;
    QWidget* m_emptyHolder = nullptr;
    QWidget* m_empty = nullptr;
    QStackedLayout* m_area = nullptr;
    std::optional<HTTPLogEmptyReasonENUM> m_shownReason;
    bool m_shownRecording = true;
};

// Opens the developer tools behind the gate; does nothing while they are open. Completes when
// they have closed, or at once when they are not opened.
QCoro::Task<void> openDevtoolsDialog(const QWidget* context);
bool isDevtoolsDialogOpen();

} // namespace tallyra
