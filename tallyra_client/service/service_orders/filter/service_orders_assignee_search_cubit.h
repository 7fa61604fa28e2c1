#pragma once

// The colleague search of the assignee filter: typing waits 250 ms, the empty text searches at
// once, and every name found in the workspace is kept so that chosen assignees can be named.

#include <QList>
#include <QMap>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/debouncer.h"
#include "data/models/service/service_settings.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"

namespace tallyra {

struct ServiceOrder;

struct ServiceOrdersAssigneeSearchState {
    // Trimmed.
    QString query;
    AsyncData<QList<ServiceAssignee>> assignees;
    // Every colleague found so far, by uid.
    QMap<QString, QString> assigneeNames;

    bool isSearching() const { return assignees.isInProgress(); }
    bool operator==(const ServiceOrdersAssigneeSearchState&) const = default;
};

class ServiceOrdersAssigneeSearchCubit : public Cubit<ServiceOrdersAssigneeSearchState> {
public:
    // Reads nothing until the list is opened or a text is typed.
    static std::shared_ptr<ServiceOrdersAssigneeSearchCubit> create(ServiceRepository repository, TallyraUser user);
    ServiceOrdersAssigneeSearchCubit(ServiceRepository repository, TallyraUser user);

    static constexpr int kDebounceMs = 250;

    void onQueryChanged(const QString& text);
    // Searches unless a search runs or has answered.
    void onListOpened();
    void onSearchRetried();

    void close() override;

private:
    QCoro::Task<void> search(QString query);
    void searchLater(const QString& query);
    void searchNow(const QString& query);

    ServiceRepository m_repository;
    TallyraUser m_user;
    CustomDebouncer m_debouncer{kDebounceMs};
};

// The assignees' names as the listed cases carry them; the first case wins for a uid.
QMap<QString, QString> assigneeNamesOf(const QList<ServiceOrder>& serviceOrders);

} // namespace tallyra
