#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/service_enums.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_settings.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"

namespace tallyra {

// The reference data of the shipments page, with a count of boxes per view for the tabs.
struct ServiceShipmentsOptionsState {
    AsyncData<QList<ServiceStore>> stores;
    // Active ones.
    AsyncData<QList<ServiceExternalWorkshop>> externalWorkshops;
    AsyncData<bool> hasExternalWorkshops;
    AsyncData<QList<ServiceStatus>> serviceStatuses;
    AsyncData<ServiceSettings> serviceSettings;
    QMap<ServiceShipmentsViewENUM, qint64> viewCounts;
    AsyncState<> retry;

    bool isRetrying() const { return retry.isInProgress(); }
    bool isReadingReceivers() const;
    bool isReadingArrivedAtStoreStatus() const;
    // The status a case gets when its box is received back at its store.
    std::optional<QString> arrivedAtStoreStatusUid() const;
    std::optional<QString> arrivedAtStoreStatusProblem() const;
    bool offersExternalCases() const;
    // The first failed of the stores, statuses and settings; the workshop reads are not told here.
    std::optional<QString> failureMessage() const;
    std::optional<ServiceStore> storeFor(const QString& storeUid) const;
    std::optional<ServiceStatus> serviceStatusFor(const QString& serviceStatusUid) const;

    bool operator==(const ServiceShipmentsOptionsState&) const = default;
};

class ServiceShipmentsOptionsCubit : public Cubit<ServiceShipmentsOptionsState> {
public:
    // Starts the first read at once.
    static std::shared_ptr<ServiceShipmentsOptionsCubit> create(ServiceRepository repository, TallyraUser user);
    ServiceShipmentsOptionsCubit(ServiceRepository repository, TallyraUser user);

    // The five reads side by side, published together.
    QCoro::Task<void> onInit();
    // Reads again only what failed; one retry at a time.
    QCoro::Task<void> onRetried();
    // Page 1 of size 1 of the not sent, sent and incoming views; a newer refresh overtakes.
    QCoro::Task<void> onViewCountsRefreshed();

private:
    // The five reads, each again only when `only` is none or it failed there.
    QCoro::Task<ServiceShipmentsOptionsState> readAll(std::optional<ServiceShipmentsOptionsState> only) const;

    ServiceRepository m_repository;
    TallyraUser m_user;
    quint64 m_counts = 0;
};

} // namespace tallyra
