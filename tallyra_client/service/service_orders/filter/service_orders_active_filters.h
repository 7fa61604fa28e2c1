#pragma once

// The line under the workspace toolbar that spells out what the filter restricts.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class QLabel;

namespace tallyra {

class ServiceOrdersAssigneeSearchCubit;
class ServiceOrdersCubit;
class ServiceOrdersOptionsCubit;
struct ServiceOrdersFilter;
struct ServiceOrdersOptionsState;

// One text per active criterion, in the line's order; assignees are named from the map.
QStringList serviceOrdersActiveFilterEntries(const ServiceOrdersFilter& filter,
                                             const QMap<QString, QString>& assigneeNames,
                                             const ServiceOrdersOptionsState& options);

// Nothing while no criterion is active; else the entries joined by " · ", two lines at most.
class ServiceOrdersActiveFiltersWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrdersActiveFiltersWidget(std::shared_ptr<ServiceOrdersCubit> list,
                                     std::shared_ptr<ServiceOrdersOptionsCubit> options,
                                     std::shared_ptr<ServiceOrdersAssigneeSearchCubit> assignees,
                                     QWidget* parent = nullptr);

    // The text shown; empty while hidden.
    QString shownText() const;
    QLabel* label() const { return m_label; }

private:
    void render();

    std::shared_ptr<ServiceOrdersCubit> m_list;
    std::shared_ptr<ServiceOrdersOptionsCubit> m_options;
    std::shared_ptr<ServiceOrdersAssigneeSearchCubit> m_assignees;
    QLabel* m_label = nullptr;
    QString m_text;
};

} // namespace tallyra
