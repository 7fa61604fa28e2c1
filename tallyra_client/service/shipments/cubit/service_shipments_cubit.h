#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/service_enums.h"
#include "core/state/cubit.h"
#include "data/models/service/service_shipment.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "features/infinite_pagination_search/cubit/pagination_search_cubit.h"
#include "service/shipments/rules/service_shipments_views.h"

namespace tallyra {

struct ServiceShipmentsFilter {
    ServiceShipmentsViewENUM view = ServiceShipmentsViewENUM::notSent;
    bool showReceived = false;

    ServiceShipmentsFilter withShowReceived(bool value) const { return {view, value}; }
    ServiceShipmentListQuery query() const { return serviceShipmentListQuery(view, showReceived); }

    bool operator==(const ServiceShipmentsFilter&) const = default;
};

using ServiceShipmentsState =
    PaginationSearchState<ServiceShipment, ServiceShipmentListResponse, ServiceShipmentsFilter>;

// The boxes of one view of the shipments page, a page at a time. A read overtaken by a newer one
// publishes nothing; the external-workshop view reads nothing here.
class ServiceShipmentsCubit : public Cubit<ServiceShipmentsState> {
public:
    static std::shared_ptr<ServiceShipmentsCubit> create(ServiceRepository repository, TallyraUser user,
                                                         ServiceShipmentsViewENUM view);
    ServiceShipmentsCubit(ServiceRepository repository, TallyraUser user, ServiceShipmentsViewENUM view);

    // The first call stores the size and reads the first page.
    QCoro::Task<void> onSetPageSize(int size);
    QCoro::Task<void> onViewChanged(ServiceShipmentsViewENUM view);
    QCoro::Task<void> onShowReceivedChanged(bool value);
    QCoro::Task<void> onFilterChanged(ServiceShipmentsFilter filter);
    // After a create whose answer was lost.
    QCoro::Task<void> onNotSentReread();
    // The text is ignored.
    QCoro::Task<void> onQuerySubmitted(QString query, std::optional<qint64> pageNumber = std::nullopt);
    QCoro::Task<void> onRefreshCurrentPage();
    // Page 1 of the current filter.
    QCoro::Task<void> onResetSearch();
    QCoro::Task<void> onFetchNextPage();
    QCoro::Task<void> onFetchPreviousPage();

private:
    QCoro::Task<ServiceShipmentListResponse> fetchQuery(qint64 pageNumber) const;
    QCoro::Task<void> read(qint64 pageNumber);

    ServiceRepository m_repository;
    TallyraUser m_user;
    quint64 m_reads = 0;
    bool m_pageSizeSet = false;
};

} // namespace tallyra
