#pragma once

// The toolbar above the service workspace's table: the saved lists' switch, "Manage lists", the
// spreadsheet download and, under them, the line that says counting the lists failed.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "core/enums/service_enums.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "service/service_orders/saved_lists/service_orders_saved_list_views.h"

class QHBoxLayout;
class QSpacerItem;
class QVBoxLayout;
class QSpacerItem;

namespace tallyra {

class GlobalButton;
template <class T>
class GlobalSegmentedRadioButtonsWidget;
class GlobalElidedLabel;
class ServiceOrdersDownloadExcelButtonWidget;
class ServiceInboxButtonWidget;

struct ServiceOrdersToolbarOptions {
    ServiceRepository service;
    TallyraUser user;
    // The download is offered while the table is shown.
    bool showsTable = true;
    // Runs when a case opened from the inbox changed.
    std::function<void()> afterInboxChange{};
    // The List/Week switch; absent: no switch.
    std::function<void(ServiceOrdersViewENUM)> onViewChanged{};
    ServiceOrdersViewENUM view = ServiceOrdersViewENUM::list;
};

class ServiceOrdersToolbarWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrdersToolbarWidget(std::shared_ptr<ServiceOrdersSavedListsCubit> cubit, ServiceOrdersSavedListsHost host,
                               ServiceOrdersToolbarOptions options, QWidget* parent = nullptr);

    ServiceOrdersSavedListsSwitch* savedListsSwitch() const { return m_switch; }
    GlobalButton* manageButton() const { return m_manage; }
    ServiceOrdersDownloadExcelButtonWidget* downloadButton() const { return m_download; }
    ServiceInboxButtonWidget* inboxButton() const { return m_inbox; }
    // The counting failure, null while none is shown.
    GlobalElidedLabel* countsFailureLine() const { return m_failure; }
    void setShowsTable(bool showsTable);
    // Inside a list opened from the overview the bar stands in the row in place of the saved
    // lists; null leaves it. The toolbar takes the bar over.
    void setOverviewListBar(QWidget* bar);
    QWidget* overviewListBar() const { return m_overviewBar; }
    // The line of saved lists that could not be read, null while none shows.
    QWidget* savedListsFailure() const { return m_savedListsFailure; }
    // The switch's List or Week, null without a switch.
    GlobalSegmentedRadioButtonsWidget<ServiceOrdersViewENUM>* viewSwitch() const { return m_viewSwitch; }
    void setView(ServiceOrdersViewENUM view);
    // The list the table shows changed.
    void onSelectedSavedListChanged();

private:
    void render();

    std::shared_ptr<ServiceOrdersSavedListsCubit> m_cubit;
    ServiceOrdersSavedListsHost m_host;
    ServiceOrdersToolbarOptions m_options;
    QVBoxLayout* m_column = nullptr;
    QHBoxLayout* m_slot = nullptr;
    // Holds the slot's room while no switch stands there, so the buttons keep to the right.
    QSpacerItem* m_slotSpacer = nullptr;
    ServiceOrdersSavedListsSwitch* m_switch = nullptr;
    GlobalSegmentedRadioButtonsWidget<ServiceOrdersViewENUM>* m_viewSwitch = nullptr;
    GlobalButton* m_manage = nullptr;
    ServiceOrdersDownloadExcelButtonWidget* m_download = nullptr;
    ServiceInboxButtonWidget* m_inbox = nullptr;
    GlobalElidedLabel* m_failure = nullptr;
    QHBoxLayout* m_row = nullptr;
    QWidget* m_overviewBar = nullptr;
    QWidget* m_savedListsFailure = nullptr;
    QString m_savedListsFailureText;
};

} // namespace tallyra
