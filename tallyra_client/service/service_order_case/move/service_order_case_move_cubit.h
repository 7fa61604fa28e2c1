#pragma once

// Moving one case between stores: the opening reads of the case, the stores and the
// organisations, the picks of store, workshop and location, and the one move write, after which
// nothing changes any more.

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/wrapped.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_settings.h"
#include "data/models/store/store_ref.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "data/repository/tenant_repository.h"
#include "data/repository/write_ways.h"
#include "service/service_order_case/rules/service_order_case_move.h"

namespace tallyra {

// What the opener knows already, so that the dialog need not read it again.
struct ServiceOrderCaseMoveFacts {
    std::optional<ServiceOrder> serviceOrder{};
    std::optional<QList<ServiceStore>> stores{};
};

// The moved case after a successful move, and whether a move was sent at all.
struct ServiceOrderCaseMoveOutcome {
    std::optional<ServiceOrder> movedServiceOrder{};
    bool hasAttemptedMove = false;

    bool operator==(const ServiceOrderCaseMoveOutcome&) const = default;
};

struct ServiceOrderCaseMoveState {
    AsyncData<ServiceOrder> serviceOrder{};
    AsyncData<QList<ServiceStore>> stores{};
    AsyncData<QList<OrganizationRef>> organizations{};
    Wrapped<QString> pickedStoreUid{};
    Wrapped<QString> pickedWorkshopStoreUid{};
    QString pickedLocationStoreUid{};
    bool showsMissingLocation = false;
    AsyncState<ServiceOrder> moveWrite{};
    bool hasAttemptedMove = false;

    static ServiceOrderCaseMoveState fromFacts(const ServiceOrderCaseMoveFacts& facts);

    std::optional<ServiceOrderMoveStores> now() const;
    std::optional<ServiceOrderMoveStores> pick() const;
    QList<ServiceStore> destinations() const;
    QList<QString> locationChoices() const;
    QString location() const;
    std::optional<ServiceOrderMoveChange> change() const;
    bool changesWorkshop() const;
    bool isLocationMissing() const { return showsMissingLocation && location().isEmpty(); }
    // The case and the stores are read and the organisations read has ended either way.
    bool hasFacts() const;
    std::optional<QString> factsError() const;
    bool hasFactsError() const { return serviceOrder.isError() || stores.isError(); }
    ServiceOrderCaseMoveOutcome outcome() const;
    std::optional<ServiceStore> storeOf(const QString& uid) const;
    bool isWriting() const { return moveWrite.isInProgress(); }
    // A move runs or is done: picks and saves are ignored.
    bool isLocked() const { return moveWrite.isInProgress() || moveWrite.isComplete(); }

    bool operator==(const ServiceOrderCaseMoveState&) const = default;
};

class ServiceOrderCaseMoveCubit : public Cubit<ServiceOrderCaseMoveState> {
    Q_OBJECT
public:
    // Every call goes through storeUid, the store the case dialog reads the case through.
    ServiceOrderCaseMoveCubit(ServiceOrderCaseMoveFacts facts, QString storeUid, QString serviceOrderUid,
                              ServiceRepository service, TenantRepository tenant, TallyraUser user);

    // Completes when every opening read has landed.
    QCoro::Task<void> onInit();
    void onStorePicked(QString uid);
    void onWorkshopPicked(QString uid);
    void onLocationPicked(QString uid);
    QCoro::Task<void> onSaved();
    QMap<QString, QString> organizationNames() const;
    void close() override;

private:
    QCoro::Task<void> readCase();
    QCoro::Task<void> readStores();
    QCoro::Task<void> readOrganizations();

    QString m_storeUid;
    QString m_serviceOrderUid;
    ServiceRepository m_service;
    TenantRepository m_tenant;
    TallyraUser m_user;
    LandingLook m_landingLook;
};

} // namespace tallyra
