#pragma once

// The terms dialog's state: the case as last read, its acceptances, the void write and whether
// anything about the case changed while the dialog was open.

#include <QList>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_order_records.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "data/repository/write_ways.h"

namespace tallyra {

struct ServiceOrderTermsState {
    ServiceOrder serviceOrder;
    AsyncData<QList<ServiceTermsAcceptance>> acceptances;
    AsyncState<> voidWrite;
    // The reason of a refused void, as typed, offered again.
    QString refusedVoidReason;
    // Sticks once set: the dialog's result.
    bool hasChanged = false;
    QString acceptancesRereadError;

    // The read's error, else that of a failed reread over a loaded list.
    std::optional<QString> acceptancesReadError() const;
    // None while the case's terms are not accepted.
    std::optional<ServiceTermsAcceptance> standingAcceptance() const;
    QList<ServiceTermsAcceptance> earlierAcceptances() const;

    bool operator==(const ServiceOrderTermsState&) const = default;
};

class ServiceOrderTermsCubit : public Cubit<ServiceOrderTermsState> {
    Q_OBJECT
public:
    ServiceOrderTermsCubit(ServiceOrder serviceOrder, QString storeUid, ServiceRepository repository, TallyraUser user);

    const QString& storeUid() const { return m_storeUid; }

    // Reads the acceptances of a case with terms.
    QCoro::Task<void> onInit();
    // The case and the acceptances side by side, published together.
    QCoro::Task<void> onReread();
    QCoro::Task<void> onAcceptanceRecorded();
    // Idle, changing nothing, while a void is written.
    QCoro::Task<AsyncState<>> onAcceptanceVoided(QString acceptanceUid, QString reason);
    void close() override;

private:
    QCoro::Task<AsyncData<QList<ServiceTermsAcceptance>>> readAcceptances();
    const QString& serviceOrderUid() const { return state().serviceOrder.serviceOrderUid; }

    QString m_storeUid;
    ServiceRepository m_repository;
    TallyraUser m_user;
    LandingLook m_landingLook;
};

} // namespace tallyra
