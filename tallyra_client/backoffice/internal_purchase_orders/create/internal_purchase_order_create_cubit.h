#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/purchasing/internal_purchase_order.h"
#include "data/models/store.h"
#include "data/repository/internal_purchase_repository.h"
#include "data/repository/store_repository.h"

namespace tallyra {

struct InternalPurchaseOrderCreateState {
    AsyncData<QList<Store>> availableStores;
    std::optional<Store> fromStore;
    std::optional<Store> toStore;
    AsyncState<InternalPurchaseOrder> createInternalPurchaseOrder;

    // A store chosen on one side is not offered on the other.
    QList<QString> unavailableFromStoreUids() const;
    QList<QString> unavailableToStoreUids() const;
    bool operator==(const InternalPurchaseOrderCreateState&) const = default;
};

struct InternalPurchaseOrderCreateRepositories {
    StoreRepository stores;
    InternalPurchaseRepository internalPurchases;
};

// Creates a transfer between two stores of the device's organisation. The order's uid is made here
// and sent again until a create succeeds, so a retry after a lost answer makes no second order: a
// refusal of the uid as a duplicate reads the order made by the earlier try.
class InternalPurchaseOrderCreateCubit : public Cubit<InternalPurchaseOrderCreateState> {
    Q_OBJECT
public:
    // Starts onInit at once; tenant, organisation and creating store from the signed-in user and device.
    static std::shared_ptr<InternalPurchaseOrderCreateCubit> create(InternalPurchaseOrderCreateRepositories r);
    InternalPurchaseOrderCreateCubit(InternalPurchaseOrderCreateRepositories repositories, QString tenantUid,
                                     QString organizationUid, QString creatingStoreUid);

    QCoro::Task<void> onInit();
    void onFromStoreChanged(std::optional<Store> store);
    void onToStoreChanged(std::optional<Store> store);
    QCoro::Task<void> onSubmitted();

    // Makes the uid of the next new order (tests give a fixed one).
    std::function<QString()> newOrderUid;

private:
    InternalPurchaseOrderCreateRepositories m_repositories;
    QString m_tenantUid;
    QString m_organizationUid;
    QString m_creatingStoreUid;
    // The uid of the order being created, kept until a create succeeds.
    std::optional<QString> m_pendingUid;
};

} // namespace tallyra
