#pragma once

// The option lists of the service workspace, read once per workspace: stores, statuses, types,
// job types, the tenant's and the store's service settings, intake form fields, the forms in use
// and whether external workshops exist; with the refusal text, the retry of failed reads and the
// names of the products the product criterion shows.

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <exception>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/service_enums.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_form.h"
#include "data/models/service/service_settings.h"
#include "data/models/tallyra_user.h"
#include "data/repository/product_repository.h"
#include "data/repository/service_repository.h"

namespace tallyra {

struct ServiceOrdersOptionsState {
    AsyncData<QList<ServiceStore>> stores;
    AsyncData<QList<ServiceStatus>> serviceStatuses;
    AsyncData<QList<ServiceType>> serviceTypes;
    AsyncData<QList<ServiceJobType>> serviceJobTypes;
    AsyncData<ServiceSettings> serviceSettings;
    AsyncData<ServiceStoreSettings> storeSettings;
    // Archived fields included.
    AsyncData<QList<ServiceFormField>> serviceFormFields;
    AsyncData<QList<ServiceForm>> formsInUse;
    AsyncData<bool> hasExternalWorkshops;
    // Shown instead of the list when the user may not search service orders.
    std::optional<QString> forbiddenMessage;
    AsyncState<> optionsRetry;
    QMap<QString, QString> productNames;

    // While any of the four main lists is not read yet.
    bool isLoading() const;
    bool isRetryingFailedOptions() const { return optionsRetry.isInProgress(); }
    std::optional<ServiceStore> storeFor(const QString& storeUid) const;
    std::optional<ServiceType> serviceTypeFor(const QString& serviceTypeUid) const;
    std::optional<ServiceStatus> serviceStatusFor(const QString& serviceStatusUid) const;
    // "—" for a product without a known name.
    QString productNameFor(const QString& productUid) const;
    // Grouped by state in the states' order, statuses of a state the client lacks last.
    QList<ServiceStatus> serviceStatusChoices() const;
    QList<QString> finishedServiceStatusUids() const;
    // Answer-filterable fields, the archived ones after the others.
    QList<ServiceFormField> answerFilterFields() const;
    bool offersPriorityFilter() const;
    // Trimmed; "" when none.
    QString tenantStaffNotice() const;
    QString storeStaffNotice() const;
    bool hasStaffNotice() const { return !tenantStaffNotice().isEmpty() || !storeStaffNotice().isEmpty(); }

    bool operator==(const ServiceOrdersOptionsState&) const = default;
};

class ServiceOrdersOptionsCubit : public Cubit<ServiceOrdersOptionsState> {
public:
    // Starts the first read at once.
    static std::shared_ptr<ServiceOrdersOptionsCubit> create(ProductRepository products, ServiceRepository service,
                                                             TallyraUser user);
    ServiceOrdersOptionsCubit(ProductRepository products, ServiceRepository service, TallyraUser user);

    // All nine reads side by side; their results are published together.
    QCoro::Task<void> onInit();
    // The first refusal's text stays.
    void onSearchForbidden(const QString& message);
    void onProductNamed(const QString& name, const QString& productUid);
    // Reads again only what failed; one retry at a time.
    QCoro::Task<void> onRetryFailedOptions();
    // Each uid is asked for once while asked or after an answer.
    QCoro::Task<void> onProductNamesNeeded(QList<QString> productUids);
    // Only the newest refresh publishes.
    QCoro::Task<void> onStaffNoticeRefreshed();

    const ServiceRepository& serviceRepository() const { return m_service; }

private:
    struct Reads;
    QCoro::Task<Reads> read(ServiceOrdersOptionsState current, bool onlyFailed);

    template <class T>
    QCoro::Task<AsyncData<T>> guarded(QCoro::Task<T> read, bool mayForbid);
    QCoro::Task<QList<ServiceStore>> readStores() const;
    QCoro::Task<QList<ServiceForm>> readFormsInUse() const;
    QString optionsError(const std::exception_ptr& failure, bool mayForbid);

    ProductRepository m_products;
    ServiceRepository m_service;
    TallyraUser m_user;
    std::optional<QString> m_pendingForbiddenMessage;
    int m_staffNoticeGeneration = 0;
    QSet<QString> m_productUidsAsked;
};

} // namespace tallyra
