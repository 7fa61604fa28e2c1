#pragma once

// The paged list of one customer's service cases, newest first, with the case it was opened from
// left out; it opens no case already open underneath, and refreshes the shown page in place when a
// case opened from it changed. Beside it, the stores and statuses the table shows.

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_settings.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "features/filter/filter/base_filter.h"
#include "features/infinite_pagination_search/cubit/pagination_search_cubit.h"

namespace tallyra {

using ServiceOrderCaseCustomerCasesState = PaginationSearchState<ServiceOrder, ServiceOrderListResponse, NoFilter>;

class ServiceOrderCaseCustomerCasesCubit final
    : public PaginationSearchCubit<ServiceOrder, ServiceOrderListResponse, NoFilter> {
public:
    // excludedServiceOrderUid: the case the list was opened from, "" for none. The uids of the
    // case dialogs open now are taken here.
    ServiceOrderCaseCustomerCasesCubit(QString customerUid, QString excludedServiceOrderUid, ServiceRepository service,
                                       TallyraUser user, std::function<void()> onCaseChanged = {},
                                       bool opensReadOnly = false);

    bool hasChanged() const { return m_hasChanged; }
    bool opensReadOnly() const { return m_opensReadOnly; }
    const QString& excludedServiceOrderUid() const { return m_excluded; }
    bool isOpenInStack(const ServiceOrder& serviceOrder) const;
    void onOpeningCase();
    void onOpenedCaseClosed(bool changed);
    void onOpenedCaseChanged();

    QCoro::Task<ServiceOrderListResponse> fetchQuery(qint64 pageNumber, std::optional<QString> query = {}) override;

private:
    QCoro::Task<ServiceOrderListResponse> search(qint64 pageNumber);
    QCoro::Task<ServiceOrderListResponse> fetchCustomerCasesPage(qint64 pageNumber);
    QCoro::Task<void> reread();

    QString m_customerUid;
    QString m_excluded;
    ServiceRepository m_service;
    TallyraUser m_user;
    std::function<void()> m_onCaseChanged;
    bool m_opensReadOnly = false;
    bool m_hasChanged = false;
    QSet<QString> m_openUids;
    int m_rereadGeneration = 0;
    bool m_rereading = false;
    bool m_rereadOwed = false;
};

struct ServiceOrderCaseCustomerCasesOptionsState {
    AsyncData<QList<ServiceStore>> stores{};
    AsyncData<QList<ServiceStatus>> serviceStatuses{};

    bool operator==(const ServiceOrderCaseCustomerCasesOptionsState&) const = default;
};

class ServiceOrderCaseCustomerCasesOptionsCubit final : public Cubit<ServiceOrderCaseCustomerCasesOptionsState> {
public:
    ServiceOrderCaseCustomerCasesOptionsCubit(TallyraUser user, ServiceRepository service);

    // Both lists side by side, published together.
    QCoro::Task<void> onInit();

private:
    TallyraUser m_user;
    ServiceRepository m_service;
};

} // namespace tallyra
