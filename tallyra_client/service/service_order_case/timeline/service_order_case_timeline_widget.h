#pragma once

// The case log: its filter bar with the two chips and the count, the chips' menus, the no-match
// area, the days with their rows (50 at a time and "Show more"), and the log block of the work
// column with its Note and Message buttons above the timeline.

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTimeZone>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "data/models/service/service_configuration.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_order_shipment.h"
#include "data/models/store.h"
#include "service/service_order_case/timeline/service_order_case_log_rules.h"
#include "service/service_order_case/timeline/service_order_case_timeline_row.h"
#include "widgets/buttons.h"
#include "widgets/popover.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalDropdownIcon;
class GlobalTextFieldSearchWidget;
class ServiceOrderCaseFocus;
class ServiceOrderCaseSectionHeadingWidget;

// The section heading with the history icon and "Log".
QWidget* serviceOrderCaseLogHeading();

// One option of a filter menu; the value is none for "All".
struct ServiceOrderCaseLogFilterOption {
    QString label;
    std::optional<int> value;
};

// The list of a chip's menu, 300 wide: a search field from 8 options, the options folded for the
// search, "No match" when none is left. Choosing runs the callback with the option's value.
class ServiceOrderCaseLogFilterMenuWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseLogFilterMenuWidget(QList<ServiceOrderCaseLogFilterOption> options, std::optional<int> selected,
                                        std::function<void(std::optional<int>)> onChosen, QWidget* parent = nullptr);

    static bool isSearchable(int optionCount) { return optionCount > 7; }
    GlobalTextFieldSearchWidget* searchField() const { return m_search; }
    // The labels shown now.
    QStringList shownLabels() const;
    QList<QWidget*> tiles() const { return m_tiles; }

private:
    void rebuild();
    QList<ServiceOrderCaseLogFilterOption> m_options;
    std::optional<int> m_selected;
    std::function<void(std::optional<int>)> m_onChosen;
    QString m_query;
    GlobalTextFieldSearchWidget* m_search = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QList<QWidget*> m_tiles;
};

// An outlined button with the filter icon: the label alone, or "label: value" once one is chosen;
// its chevron shows whether the menu is open. Presses while it is open are ignored.
class ServiceOrderCaseLogFilterChipWidget : public QWidget {
    Q_OBJECT
public:
    using Press = std::function<QCoro::Task<void>(QWidget* chip)>;
    ServiceOrderCaseLogFilterChipWidget(QString label, std::optional<QString> value, FocusNode* focusNode,
                                        Press onPressed, QWidget* parent = nullptr);

    GlobalButton* button() const { return m_button; }
    bool isOpen() const { return m_open; }
    QString text() const;

private:
    QCoro::Task<void> onPressed();
    Press m_onPressed;
    GlobalButton* m_button = nullptr;
    GlobalDropdownIcon* m_chevron = nullptr;
    bool m_open = false;
};

class ServiceOrderCaseTimelineWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPage = 50;

    struct Inputs {
        QList<ServiceEvent> events;
        QList<Notification> notifications;
        std::optional<QString> notificationsError;
        QList<ServiceStatus> serviceStatuses;
        ServiceOrder serviceOrder;
        QList<Store> stores;
        QList<ServiceOrderShipment> shipments;
        // Invalid: the computer's own zone.
        QTimeZone zone;
    };
    using Open = std::function<void(const ServiceOrderCaseTimelineRow& row)>;

    ServiceOrderCaseTimelineWidget(Inputs inputs, Open onEntryOpened, QWidget* parent = nullptr);
    ~ServiceOrderCaseTimelineWidget() override;

    // Reads the rows again when the events or messages changed, keeping drawn rows drawn and the
    // focus in the log; rebuilds the days when anything they show changed.
    void setInputs(Inputs inputs);

    const QList<ServiceOrderCaseTimelineRow>& allRows() const { return m_allRows; }
    const QList<ServiceOrderCaseTimelineRow>& filteredRows() const { return m_filteredRows; }
    const ServiceOrderCaseLogFilter& activeFilter() const { return m_activeFilter; }
    const ServiceOrderCaseLogFilter& chosenFilter() const { return m_chosenFilter; }
    const QList<ServiceEventTypeENUM>& eventTypes() const { return m_eventTypes; }
    int shownCount() const { return m_shownCount; }
    // The drawn rows, top to bottom.
    QList<ServiceOrderCaseTimelineRowWidget*> rowWidgets() const;
    ServiceOrderCaseTimelineRowWidget* rowWidget(const QString& key) const { return m_rowViews.value(key); }
    QStringList dayHeadings() const;
    GlobalButton* showMoreButton() const { return m_showMore; }
    ServiceOrderCaseLogFilterChipWidget* placeChip() const { return m_placeChip; }
    ServiceOrderCaseLogFilterChipWidget* kindChip() const { return m_kindChip; }
    QWidget* noMatch() const { return m_noMatch; }
    GlobalButton* clearFiltersButton() const { return m_clearFilters; }
    QLabel* countLabel() const { return m_count; }
    QLabel* emptyLabel() const { return m_empty; }
    QLabel* filterInfo() const { return m_filterInfo; }
    // The popover of the chip's menu while one is open.
    GlobalPopover* openMenu() const { return m_menu; }

    void choose(const ServiceOrderCaseLogFilter& filter) { onFilterChosen(filter); }

protected:
    bool event(QEvent* event) override;

private:
    void readRows(const QList<ServiceOrderCaseTimelineRow>& rows);
    void applyFilter();
    void buildDayWidgets();
    void rebuildTop();
    void syncRegistrations();
    ServiceOrderCaseFocus* caseFocus() const;
    std::optional<QString> focusedRowKey() const;
    bool noMatchHasFocus() const;
    QWidget* filterChipFocusNode() const;
    void keepFocusInLog(QPointer<QWidget> fallback, std::optional<QString> key);
    void focusAfterFrame(QPointer<QWidget> fallback, std::optional<QString> key);
    void onShowMorePressed();
    void onFilterChosen(const ServiceOrderCaseLogFilter& filter);
    void onFiltersCleared();
    QCoro::Task<void> onMenuPressed(QWidget* chip, bool kind);

    Inputs m_inputs;
    Open m_onEntryOpened;
    FocusNode* m_showMoreNode = nullptr;
    FocusNode* m_placeNode = nullptr;
    FocusNode* m_kindNode = nullptr;
    QList<ServiceOrderCaseTimelineRow> m_allRows;
    QList<ServiceEventTypeENUM> m_eventTypes;
    ServiceOrderCaseLogFilter m_chosenFilter;
    ServiceOrderCaseLogFilter m_activeFilter;
    QList<ServiceOrderCaseTimelineRow> m_filteredRows;
    int m_shownCount = kPage;

    QVBoxLayout* m_column = nullptr;
    QWidget* m_top = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_filterInfo = nullptr;
    QPointer<ServiceOrderCaseLogFilterChipWidget> m_placeChip;
    QPointer<ServiceOrderCaseLogFilterChipWidget> m_kindChip;
    QWidget* m_errorLine = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_noMatch = nullptr;
    GlobalButton* m_clearFilters = nullptr;
    QWidget* m_days = nullptr;
    QVBoxLayout* m_daysLayout = nullptr;
    QMap<QDate, QWidget*> m_dayViews;
    QHash<QString, ServiceOrderCaseTimelineRowWidget*> m_rowViews;
    QWidget* m_showMoreGap = nullptr;
    GlobalButton* m_showMore = nullptr;
    QPointer<GlobalPopover> m_menu;
    QString m_topShape;
};

// The log block: the Note and Message buttons for the actions given (none: no row), 12 points,
// then the timeline.
class ServiceOrderCaseLogWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseLogWidget(ServiceOrderCaseTimelineWidget* timeline, FocusNode* noteFocusNode,
                              std::function<void()> onNote, std::function<void()> onMessage, QWidget* parent = nullptr);

    ServiceOrderCaseTimelineWidget* timeline() const { return m_timeline; }
    GlobalButton* noteButton() const { return m_note; }
    GlobalButton* messageButton() const { return m_message; }

private:
    ServiceOrderCaseTimelineWidget* m_timeline;
    GlobalButton* m_note = nullptr;
    GlobalButton* m_message = nullptr;
};

} // namespace tallyra
