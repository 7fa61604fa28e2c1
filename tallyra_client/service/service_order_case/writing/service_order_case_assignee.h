#pragma once

// Who has the case: the header dropdown's menu (take it, leave it with the store, or search the
// colleagues who may hold cases of this store and pick one) and the keyboard action that takes the
// case at once. The menu only picks; the case controller writes the assignment.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/debouncer.h"
#include "data/models/service/service_settings.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class GlobalErrorWidget;
class GlobalTextFieldSearchWidget;
class GlobalWorkingIndicatorWidget;
class ServiceOrderCaseCubit;

struct ServiceOrderCaseAssigneeSearchState {
    // Trimmed.
    QString query{};
    AsyncData<QList<ServiceAssignee>> assignees{};

    bool isSearching() const { return assignees.isInProgress(); }
    bool hasNoMatch() const { return assignees.isComplete() && assignees.data && assignees.data->isEmpty(); }

    bool operator==(const ServiceOrderCaseAssigneeSearchState&) const = default;
};

class ServiceOrderCaseAssigneeSearchCubit : public Cubit<ServiceOrderCaseAssigneeSearchState> {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 250;
    static constexpr int kPageSize = 100;

    ServiceOrderCaseAssigneeSearchCubit(TallyraUser user, ServiceRepository repository, QString storeUid,
                                        QString serviceOrderUid);

    // Searches the empty query.
    QCoro::Task<void> onInit();
    void onQueryChanged(const QString& text);
    QCoro::Task<void> onSearchRetried();
    void close() override;

private:
    QCoro::Task<void> search(QString query);

    TallyraUser m_user;
    ServiceRepository m_repository;
    QString m_storeUid;
    QString m_serviceOrderUid;
    CustomDebouncer m_debouncer{kDebounceMs};
};

// The menu: 360 wide, at most 360 high.
class ServiceOrderCaseAssigneeMenuWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 360;
    static constexpr int kMaxHeight = 360;

    ServiceOrderCaseAssigneeMenuWidget(std::shared_ptr<ServiceOrderCaseAssigneeSearchCubit> cubit,
                                       QString assignedUserUid, QString userUid, std::function<void(QString)> onPicked,
                                       QWidget* parent = nullptr);

    bool offersAssignToMe() const;
    bool offersLeaveWithStore() const;
    GlobalTextFieldSearchWidget* searchField() const { return m_search; }
    QLineEdit* searchLine() const;
    QScrollArea* scroll() const { return m_scroll; }
    QWidget* list() const { return m_list; }
    // The uids of the colleagues listed, in order.
    QList<QString> shownUids() const;
    // Null while not shown.
    QLabel* noMatchLine() const;
    GlobalErrorWidget* errorView() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();

    std::shared_ptr<ServiceOrderCaseAssigneeSearchCubit> m_cubit;
    QString m_assignedUserUid;
    QString m_userUid;
    std::function<void(QString)> m_onPicked;
    GlobalTextFieldSearchWidget* m_search = nullptr;
    GlobalWorkingIndicatorWidget* m_working = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_results = nullptr;
    QPointer<QLabel> m_noMatch;
    QPointer<GlobalErrorWidget> m_error;
    ServiceOrderCaseAssigneeSearchState m_shown;
    bool m_rendered = false;
};

// The dropdown's action: shows the menu under context and assigns the picked colleague.
QCoro::Task<void> onAssignServiceOrderCase(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit);
// Ctrl+Shift+A: gives the case to the signed-in user when they may take it.
QCoro::Task<void> onAssignServiceOrderCaseToMe(std::shared_ptr<ServiceOrderCaseCubit> cubit);

} // namespace tallyra
