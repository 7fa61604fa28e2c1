#pragma once

// The week of the workspace: seven day columns, Monday to Sunday in the tenant's zone, with a
// card for each case whose ready estimate falls on that day. The arrow keys move between days
// and cards (and on into the next or previous week), Ctrl+Left, Ctrl+T and Ctrl+Right change the
// week, and a pressed card opens its case.

#include <QAbstractButton>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimeZone>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "data/models/service/service_order.h"
#include "service/service_orders/service_orders_week_cubit.h"
#include "widgets/list/list_painted_cell.h"

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalButton;
class GlobalElidedLabel;
class ServiceOrdersCubit;
class ServiceOrdersFilterButtonWidget;
class ServiceOrdersOptionsCubit;
class ServiceOrdersWeekColumn;

// One case of the week: its number (red when overdue) with the ready time, the customer, the
// title and the status and payment chips, drawn by the card itself.
class ServiceOrderWeekCardWidget : public QAbstractButton {
    Q_OBJECT
public:
    ServiceOrderWeekCardWidget(const ServiceOrder& serviceOrder, std::optional<QColor> statusColor,
                               FocusNode* focusNode, const QDateTime& now, const QTimeZone& zone,
                               QWidget* parent = nullptr);

    const ServiceOrder& serviceOrder() const { return m_serviceOrder; }
    const ListCellBlock& block() const { return m_block; }
    // The drawn part of that name, none when the card has none.
    const ListCellPart* part(const QString& name) const { return m_block.part(name); }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    ServiceOrder m_serviceOrder;
    ListCellBlock m_block;
};

struct ServiceOrdersWeekViewOptions {
    // "Create new" and Ctrl+N; none: neither.
    std::function<void()> onCreateNew{};
    bool showFilterButton = true;
    // The filter button's press, with the button as context.
    std::function<void(QWidget* context)> onFilterPressed{};
};

class ServiceOrdersWeekView : public QWidget {
    Q_OBJECT
public:
    // A grid position: the day (0 Monday … 6 Sunday) and the row (-1 the day header, else a card).
    struct Position {
        int dayIndex = 0;
        int row = -1;
        bool operator==(const Position&) const = default;
    };

    ServiceOrdersWeekView(std::shared_ptr<ServiceOrdersWeekCubit> week, std::shared_ptr<ServiceOrdersCubit> list,
                          std::shared_ptr<ServiceOrdersOptionsCubit> options, ServiceOrdersWeekViewOptions viewOptions,
                          QWidget* parent = nullptr);
    ~ServiceOrdersWeekView() override;

    // The page's request in force changes what the header offers.
    void setViewOptions(ServiceOrdersWeekViewOptions viewOptions);

    // Where the keyboard focus is in the grid, none when outside it.
    std::optional<Position> focusedPosition() const;
    // Puts the focus on today's day header when the week holds today, else on Monday's.
    void focusGrid();
    QWidget* dayHeader(int dayIndex) const;
    // The cards of a day as shown, top to bottom.
    QList<ServiceOrderWeekCardWidget*> cardsOf(int dayIndex) const;
    QScrollArea* columnScrollArea(int dayIndex) const;
    // The card focus nodes held, by case uid.
    QList<QString> cardNodeUids() const { return m_cardNodes.keys(); }

    GlobalButton* previousButton() const { return m_previous; }
    GlobalButton* todayButton() const { return m_today; }
    GlobalButton* nextButton() const { return m_next; }
    // Null without a create-new action.
    GlobalButton* createNewButton() const;
    ServiceOrdersFilterButtonWidget* filterButton() const;
    QLabel* titleLabel() const { return m_title; }
    // Null while the search text is empty.
    GlobalElidedLabel* searchLabel() const;
    GlobalButton* clearSearchButton() const;
    QLabel* noEstimateLabel() const { return m_noEstimate; }
    // Null unless the week is truncated.
    QLabel* truncationLabel() const;
    // Null unless every column is empty.
    QLabel* emptyLabel() const;
    // The body's working indicator or error view, null when the columns show.
    QWidget* bodyStateView() const { return m_bodyState; }

    // The weekday over the short date of a day ("EEEE" over the locale's "MMMd").
    static QString weekdayText(const QDate& day, const QString& locale);
    static QString shortDateText(const QDate& day, const QString& locale);
    // The cases of each day in the zone, Monday first, by estimate then service number.
    static QList<QList<ServiceOrder>> columnsOf(const ServiceOrdersWeekState& state, const QTimeZone& zone);

Q_SIGNALS:
    // A completed read is on screen (its cards laid out).
    void columnsShown();

private:
    class GridKeys;
    friend class GridKeys;
    enum class Scroll { top, end, start };

    void buildHeader();
    void onWeekChanged();
    void renderHeaderTexts();
    void renderDayHeaders();
    void renderBody();
    void buildColumns();
    void focusPosition(Position position, Scroll scroll);
    void changeWeek(QCoro::Task<void> (ServiceOrdersWeekCubit::*operation)(), std::optional<Position> pending);
    void afterCompleteFrame();
    bool onGridKey(int key);
    void openCase(const ServiceOrder& serviceOrder);
    FocusNode* cardNode(const QString& uid);

    std::shared_ptr<ServiceOrdersWeekCubit> m_week;
    std::shared_ptr<ServiceOrdersCubit> m_list;
    std::shared_ptr<ServiceOrdersOptionsCubit> m_options;
    ServiceOrdersWeekViewOptions m_viewOptions;
    ServiceOrdersWeekState m_shown;
    QString m_shownQuery;
    bool m_bodyBuilt = false;

    QList<FocusNode*> m_dayNodes;
    QHash<QString, FocusNode*> m_cardNodes;
    QList<QList<ServiceOrder>> m_columns;
    std::optional<Position> m_pending;

    QHBoxLayout* m_buttonsRow = nullptr;
    QPointer<ServiceOrdersFilterButtonWidget> m_filterButton;
    GlobalButton* m_previous = nullptr;
    GlobalButton* m_today = nullptr;
    GlobalButton* m_next = nullptr;
    QPointer<GlobalButton> m_createNew;
    QWidget* m_textsLine = nullptr;
    QLabel* m_title = nullptr;
    QPointer<GlobalElidedLabel> m_search;
    QPointer<GlobalButton> m_clearSearch;
    QLabel* m_noEstimate = nullptr;
    QPointer<QWidget> m_truncationBox;
    QPointer<QLabel> m_truncation;
    QWidget* m_grid = nullptr;
    QList<QWidget*> m_dayHeaders;
    QVBoxLayout* m_bodySlot = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_bodyState;
    QPointer<QLabel> m_empty;
    QList<ServiceOrdersWeekColumn*> m_columnViews;
};

} // namespace tallyra
