#pragma once

// The cases a sales order bills that this store may hand out now, read once, and which of them
// were handed out or are being handed out from this device. Each case keeps its retry-safe status
// uids for the controller's life.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "service/service_order_case/rules/service_order_hand_out.h"

namespace tallyra {

class ServiceOrderStatusChangeKeys;

struct ServiceOrderHandOutState {
    AsyncData<QList<ServiceOrderHandOutOffer>> offers{};
    AsyncData<QList<ServiceOrderLink>> links{};
    // The store's billed cases, complete and cancelled ones too.
    QList<ServiceOrderLink> billedCases{};
    // Case uid to the status label shown for it.
    QHash<QString, QString> handedOut{};
    QSet<QString> handingOut{};

    bool isOpen(const QString& caseUid) const { return !handedOut.contains(caseUid); }
    std::optional<ServiceOrderHandOutOffer> shortcutOffer() const;
    bool hasHandOutInProgress() const { return !handingOut.isEmpty(); }
    std::optional<ServiceOrderLink> billedCase(const QString& caseUid) const;

    bool operator==(const ServiceOrderHandOutState&) const = default;
};

class ServiceOrderHandOutCubit : public Cubit<ServiceOrderHandOutState> {
    Q_OBJECT
public:
    ServiceOrderHandOutCubit(QString orderUid, ServiceRepository repository, TallyraUser user);

    // Only while the offers are idle.
    QCoro::Task<void> onInit();
    // False when the case is handed out or being handed out.
    bool onHandOutStarted(const QString& caseUid);
    QCoro::Task<void> onHandedOut(ServiceOrderHandOutOffer offer);
    void onHandOutEnded(const QString& caseUid);
    // Made on first use.
    std::shared_ptr<ServiceOrderStatusChangeKeys> statusChangeKeys(const QString& caseUid);

    const ServiceRepository& repository() const { return m_repository; }
    const TallyraUser& user() const { return m_user; }
    const QString& orderUid() const { return m_orderUid; }

private:
    // The case's status name read again; "" on any failure.
    QCoro::Task<QString> readStatusName(QString caseUid);

    QString m_orderUid;
    ServiceRepository m_repository;
    TallyraUser m_user;
    QHash<QString, std::shared_ptr<ServiceOrderStatusChangeKeys>> m_keys;
};

} // namespace tallyra
