#pragma once

// One status change of one case: the facts its decision needs, the chosen status, the checklist
// submissions, the sales order that must come first and the status write itself, each write
// with the retry-safe uid the case's keys keep for it.

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/single_flight.h"
#include "data/models/order/order.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_event.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_settings.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "data/repository/write_ways.h"
#include "service/service_order_case/rules/service_order_checklist_card.h"

namespace tallyra {

class ServiceOrderStatusChangeKeys;

// What the caller already knows.
struct ServiceOrderStatusChangeFacts {
    std::optional<ServiceOrder> serviceOrder{};
    std::optional<QList<ServiceStatus>> serviceStatuses{};
    std::optional<QList<ServiceEvent>> events{};
    std::optional<QList<Order>> salesOrders{};
    std::optional<ServiceStoreSettings> storeSettings{};
    std::optional<ServiceSettings> serviceSettings{};
    std::optional<QList<ServiceStore>> stores{};

    bool operator==(const ServiceOrderStatusChangeFacts&) const = default;
};

struct ServiceOrderStatusChoice {
    ServiceStatus status;

    bool operator==(const ServiceOrderStatusChoice&) const = default;
};

struct ServiceOrderStatusChangeOutcome {
    // The status write completed.
    bool written = false;
    // Some write (a checklist, a sales order, the terms or the status) was sent.
    bool hasAttemptedWrite = false;

    bool operator==(const ServiceOrderStatusChangeOutcome&) const = default;
};

struct ServiceOrderStatusChangeState {
    AsyncData<ServiceOrder> serviceOrder;
    AsyncData<QList<ServiceStatus>> serviceStatuses;
    AsyncData<QList<ServiceEvent>> events;
    AsyncData<QList<Order>> salesOrders;
    AsyncData<ServiceStoreSettings> storeSettings;
    AsyncData<ServiceSettings> serviceSettings;
    AsyncData<QList<ServiceStore>> stores;
    AsyncData<QList<ServiceJobType>> jobTypes;
    std::optional<ServiceOrderStatusChoice> choice;
    AsyncState<> checklistWrite;
    QHash<QString, ServiceChecklistOutcomeENUM> landedChecklists;
    QHash<QString, QString> checklistErrors;
    AsyncState<> statusWrite;
    AsyncState<Order> saleWrite;
    // The refusal's text while the terms hold the move.
    std::optional<QString> termsRefusal;
    bool termsAccepted = false;
    bool hasAttemptedWrite = false;

    static ServiceOrderStatusChangeState fromFacts(const ServiceOrderStatusChangeFacts& facts);

    ServiceOrderStatusChangeOutcome outcome() const { return {statusWrite.isComplete(), hasAttemptedWrite}; }
    bool isWriting() const
    {
        return checklistWrite.isInProgress() || statusWrite.isInProgress() || saleWrite.isInProgress();
    }
    bool isTermsHeld() const { return termsRefusal.has_value(); }
    // The case's read error, else the statuses'.
    std::optional<QString> factsError() const;

    bool operator==(const ServiceOrderStatusChangeState&) const = default;
};

class ServiceOrderStatusChangeCubit : public Cubit<ServiceOrderStatusChangeState> {
    Q_OBJECT
public:
    ServiceOrderStatusChangeCubit(std::shared_ptr<ServiceOrderStatusChangeKeys> keys, QString serviceOrderUid,
                                  ServiceRepository repository, TallyraUser user,
                                  ServiceOrderStatusChangeFacts facts = {});

    // The missing facts, read once: every call shares that read, also after it failed.
    QCoro::Task<void> onInit();
    // The case, then the statuses and sales orders that are missing; once.
    QCoro::Task<void> onSaleFactsRead();
    // Once per success.
    QCoro::Task<void> onStoresRead();
    QCoro::Task<void> onJobTypesRead();
    void onServiceOrderRead(const ServiceOrder& serviceOrder);
    void onChoiceStarted(const ServiceOrderStatusChoice& choice);
    void onChoiceCancelled();
    void onOwedChecklistsRead(const ServiceOrderOwedChecklists& owed);
    QCoro::Task<void> onChecklistsSubmitted(QList<ServiceOrderChecklistSubmission> submissions);
    // Idle, changing nothing, without a case or while one is being made. After a lost answer the
    // case and its sales orders are read back; no new one yet, they are looked at while it may
    // land, and a new one ends the write as made.
    QCoro::Task<AsyncState<Order>> onSalesOrderCreated();
    void close() override;
    QCoro::Task<void> onStatusWritten();
    void onTermsAccepted();

    const std::shared_ptr<ServiceOrderStatusChangeKeys>& keys() const { return m_keys; }
    const ServiceRepository& repository() const { return m_repository; }
    const TallyraUser& user() const { return m_user; }

private:
    QCoro::Task<bool> ensureServiceOrder();
    QCoro::Task<void> readMissingFacts();
    QCoro::Task<void> readSaleFacts();
    template <class T, class Read>
    QCoro::Task<void> readField(AsyncData<T> ServiceOrderStatusChangeState::*field, Read read);
    void publish(const std::function<void(ServiceOrderStatusChangeState&)>& change);
    // Whether the case's log holds the entry of the uid.
    QCoro::Task<bool> checklistLogged(QString serviceEventUid);
    // The checklist of the job type (none: the intake's) is on the case.
    void checklistLanded(const QString& uid, ServiceChecklistOutcomeENUM outcome);

    std::shared_ptr<ServiceOrderStatusChangeKeys> m_keys;
    QString m_serviceOrderUid;
    ServiceRepository m_repository;
    TallyraUser m_user;
    SingleFlight m_startRead;
    SingleFlight m_saleFactsRead;
    SingleFlight m_jobTypesRead;
    SingleFlight m_storesRead;
    LandingLook m_saleLook;
    LandingLook m_checklistLook;
    // The sales orders the look read last.
    std::optional<QList<Order>> m_lookedSales;
};

} // namespace tallyra
