#pragma once

// What the workspace shows around a list opened from the overview: the bar back to the overview
// with the list's title, the notice of a saved list that can no longer be searched, and the
// toolbar's line for saved lists that could not be read.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "service/service_orders/ui_functions/on_open_service_orders_page.h"
#include "widgets/list_tiles.h"

class QLabel;

namespace tallyra {

class GlobalButton;
class GlobalElidedLabel;
class ServiceOrdersCubit;
class ServiceOrdersSavedListsCubit;
class ServiceOrdersWeekCubit;

// The first rule that applies: this week's list once the week shown leaves this week, a built-in
// list's label, the saved list's current name (else the request's), an open state's title.
QString serviceOrdersOverviewListTitle(const ServiceOrdersOpenRequest& request,
                                       const std::optional<QString>& savedListName, bool weekHoldsToday);

// "Back to overview", the title, and "Change filters" when given.
class ServiceOrdersOverviewListBarWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrdersOverviewListBarWidget(QString title, std::function<void()> onChangeFilters, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const { return m_titleText; }
    GlobalButton* backButton() const { return m_back; }
    // Null without a change-filters callback.
    GlobalButton* changeFiltersButton() const { return m_changeFilters; }

private:
    GlobalButton* m_back = nullptr;
    GlobalElidedLabel* m_title = nullptr;
    QString m_titleText;
    GlobalButton* m_changeFilters = nullptr;
};

// The bar for one request: its title follows the list's saved list and the week shown.
class ServiceOrdersOverviewListBar : public ServiceOrdersOverviewListBarWidget {
    Q_OBJECT
public:
    ServiceOrdersOverviewListBar(ServiceOrdersOpenRequestPtr request, std::shared_ptr<ServiceOrdersCubit> list,
                                 std::shared_ptr<ServiceOrdersWeekCubit> week, std::function<void()> onChangeFilters,
                                 QWidget* parent = nullptr);

    const ServiceOrdersOpenRequestPtr& request() const { return m_request; }

private:
    void follow();

    ServiceOrdersOpenRequestPtr m_request;
    std::shared_ptr<ServiceOrdersCubit> m_list;
    std::shared_ptr<ServiceOrdersWeekCubit> m_week;
};

// In place of the table: the saved list names something that no longer exists.
QWidget* serviceOrdersSavedListBrokenNotice(const QString& message, QList<DataEmptyAction> actions = {});

// The saved lists could not be read: the text and "Try again".
class ServiceOrdersSavedListsFailureWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrdersSavedListsFailureWidget(QString text, std::shared_ptr<ServiceOrdersSavedListsCubit> savedLists,
                                         QWidget* parent = nullptr);

    GlobalButton* retryButton() const { return m_retry; }

private:
    std::shared_ptr<ServiceOrdersSavedListsCubit> m_savedLists;
    GlobalButton* m_retry = nullptr;
};

} // namespace tallyra
