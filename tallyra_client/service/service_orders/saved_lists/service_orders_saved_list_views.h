#pragma once

// The views of the saved lists: the name dialog that stores a new list or renames one, the switch
// between all cases and the lists, the manage dialog with its rename, refilter and delete.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/service/service_saved_list.h"
#include "service/service_orders/saved_lists/service_orders_saved_lists_cubit.h"
#include "service/service_orders/ui_functions/service_orders_search_actions.h"
#include "widgets/choice_controls.h"

class QLabel;
class QScrollArea;

namespace tallyra {

class GlobalButton;
class GlobalTextFieldWidget;

// What the saved-list views need of the page's list: its current search and sort, and the
// selection of a list (none: back to all cases).
struct ServiceOrdersSavedListsHost {
    std::function<ServiceOrdersCurrentSearch()> currentSearch;
    std::function<void(std::optional<ServiceSavedList>)> onSavedListSelected;
    // The uid of the list the table shows, "" for none.
    std::function<QString()> selectedSavedListUid;
};

class ServiceOrdersSavedListNameView : public QWidget {
    Q_OBJECT
public:
    ServiceOrdersSavedListNameView(std::shared_ptr<ServiceOrdersSavedListsCubit> cubit,
                                   ServiceOrdersSavedListsHost host, std::optional<ServiceSavedList> savedList,
                                   QWidget* parent = nullptr);

    GlobalTextFieldWidget* nameField() const { return m_name; }
    GlobalButton* saveButton() const { return m_save; }
    bool isSaving() const;
    void submit();
    // The uid a new list of this name is sent with: the last one again for the same name.
    QString savedListUidFor(const QString& name);

private:
    void render();

    std::shared_ptr<ServiceOrdersSavedListsCubit> m_cubit;
    ServiceOrdersSavedListsHost m_host;
    std::optional<ServiceSavedList> m_savedList;
    GlobalTextFieldWidget* m_name = nullptr;
    GlobalButton* m_save = nullptr;
    QString m_uidName;
    QString m_uid;
};

class ServiceOrdersSavedListNameDialog {
public:
    // The stored list, none when closed otherwise (an unchanged rename too).
    static QCoro::Task<std::optional<ServiceSavedList>> open(const QWidget* context,
                                                             std::shared_ptr<ServiceOrdersSavedListsCubit> cubit,
                                                             ServiceOrdersSavedListsHost host,
                                                             std::optional<ServiceSavedList> savedList = std::nullopt);
};

// Stores the current list under a new name, then shows it.
QCoro::Task<void> onSaveServiceOrdersList(QPointer<QWidget> context,
                                          std::shared_ptr<ServiceOrdersSavedListsCubit> cubit,
                                          ServiceOrdersSavedListsHost host);
// Asks, then deletes.
QCoro::Task<void> onDeleteServiceOrdersList(QPointer<QWidget> context,
                                            std::shared_ptr<ServiceOrdersSavedListsCubit> cubit,
                                            ServiceSavedList savedList);
// Stores the table's current filters, search and sort in the list, then shows it as stored.
QCoro::Task<void> onSaveServiceOrdersListFilters(QPointer<QWidget> context,
                                                 std::shared_ptr<ServiceOrdersSavedListsCubit> cubit,
                                                 ServiceOrdersSavedListsHost host, ServiceSavedList savedList);

// "All" and one segment per list, 160 px each; scrolling sideways when they do not fit.
class ServiceOrdersSavedListsSwitch : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSegmentWidth = 160;

    ServiceOrdersSavedListsSwitch(std::shared_ptr<ServiceOrdersSavedListsCubit> cubit, ServiceOrdersSavedListsHost host,
                                  QWidget* parent = nullptr);

    GlobalSegmentedRadioButtonsWidget<QString>* segments() const { return m_segments; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // Whether the segments scroll sideways now.
    bool scrolls() const;
    // The list the table shows changed.
    void syncSelection();
    // The label of a list's segment: its name, with its count when counted.
    static QString labelOf(const ServiceSavedList& list, const ServiceOrdersSavedListsState& state);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void fit();

    std::shared_ptr<ServiceOrdersSavedListsCubit> m_cubit;
    ServiceOrdersSavedListsHost m_host;
    QScrollArea* m_scroll = nullptr;
    GlobalSegmentedRadioButtonsWidget<QString>* m_segments = nullptr;
    QList<ServiceSavedList> m_shownLists;
    QMap<QString, QString> m_shownLabels;
    QMap<QString, QString> m_shownBroken;
};

// A list's label in the manage dialog, with the warning and the backend's words when it is broken.
class ServiceOrdersSavedListLabel : public QWidget {
    Q_OBJECT
public:
    ServiceOrdersSavedListLabel(const QString& label, const std::optional<QString>& brokenMessage,
                                QWidget* parent = nullptr);
};

class ServiceOrdersManageSavedListsDialog {
public:
    static QCoro::Task<void> open(const QWidget* context, std::shared_ptr<ServiceOrdersSavedListsCubit> cubit,
                                  ServiceOrdersSavedListsHost host);
};

} // namespace tallyra
