#pragma once

// The service cases linked to one sales order: the ones it bills, or the ones whose unit it sold.
// Read page by page from the backend, grouped one entry per case.

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/service/service_order_records.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"

namespace tallyra {

struct Order;

// One case of the order: its first link in the answer and the distinct relations of its links.
struct ServiceOrderSaleCase {
    ServiceOrderLink link;
    QList<ServiceOrderLinkRelationENUM> relations;

    bool operator==(const ServiceOrderSaleCase&) const = default;
};

struct ServiceOrderSaleCasesState {
    AsyncData<QList<ServiceOrderSaleCase>> cases{};
    AsyncState<> reread{};
    // The first read was refused (403): nothing is shown and the list cannot be trusted.
    bool isRefused = false;

    // The cases when the list can be trusted: read, not refused, and no reread running or failed.
    std::optional<QList<ServiceOrderSaleCase>> knownCases() const;

    ServiceOrderSaleCasesState copyWith(std::optional<AsyncData<QList<ServiceOrderSaleCase>>> cases = std::nullopt,
                                        std::optional<AsyncState<>> reread = std::nullopt,
                                        std::optional<bool> isRefused = std::nullopt) const;

    bool operator==(const ServiceOrderSaleCasesState&) const = default;
};

// The links kept (all, or only those of the relation), one entry per case in order of first link.
QList<ServiceOrderSaleCase> serviceOrderSaleCases(const QList<ServiceOrderLink>& links,
                                                  std::optional<ServiceOrderLinkRelationENUM> relation);

// The sale screens show billed cases only for a tenant with the service extension and an order
// that bills service order lines.
bool serviceOrderSaleShowsBilledCases(const std::optional<Order>& order, bool tenantHasServiceExtension);

// Whether a failure is the backend's refusal (403).
bool serviceOrderSaleCasesIsRefusal(const std::exception_ptr& failure);

class ServiceOrderSaleCasesCubit : public Cubit<ServiceOrderSaleCasesState> {
    Q_OBJECT
public:
    // Takes the uids of the cases open in the case stack now; later openings are not seen.
    ServiceOrderSaleCasesCubit(bool opensServiceOrdersReadOnly, QString orderUid, ServiceRepository repository,
                               TallyraUser user, std::function<void()> onServiceOrderChanged = {},
                               std::optional<ServiceOrderLinkRelationENUM> relation = std::nullopt);

    static std::shared_ptr<ServiceOrderSaleCasesCubit>
    create(bool opensServiceOrdersReadOnly, QString orderUid, ServiceRepository repository, TallyraUser user,
           std::function<void()> onServiceOrderChanged = {},
           std::optional<ServiceOrderLinkRelationENUM> relation = std::nullopt);

    // The first read; only while nothing was read.
    QCoro::Task<void> onInit();
    // Reads again once the cases are known; only the newest reread counts.
    QCoro::Task<void> onReread();
    // The held cases, or a read that changes nothing (a refusal reads as no cases).
    QCoro::Task<AsyncData<QList<ServiceOrderSaleCase>>> heldOrReadCases();
    bool isOpenInStack(const ServiceOrderSaleCase& saleCase) const;

    bool opensServiceOrdersReadOnly() const { return m_readOnly; }
    const QString& orderUid() const { return m_orderUid; }
    const std::function<void()>& onServiceOrderChanged() const { return m_onChanged; }

private:
    QCoro::Task<QList<ServiceOrderSaleCase>> readCases();

    bool m_readOnly;
    QString m_orderUid;
    ServiceRepository m_repository;
    TallyraUser m_user;
    std::function<void()> m_onChanged;
    std::optional<ServiceOrderLinkRelationENUM> m_relation;
    QSet<QString> m_openInStack;
    int m_reads = 0;
};

} // namespace tallyra
