#pragma once

// The checklists card of one open case: the case as the card shows it, the tenant's job types (the
// case dialog's one source of them), the answers given here until a reread case holds them, and
// which blocks are open. Each answer is written the moment it is given.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/single_flight.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_order.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "service/service_order_case/ready_offer/service_order_ready_offer_hold.h"
#include "service/service_order_case/rules/service_order_checklist_card.h"

namespace tallyra {

class ServiceOrderStatusChangeKeys;

struct ServiceOrderChecklistCardState {
    std::optional<ServiceOrder> serviceOrder{};
    AsyncData<QList<ServiceJobType>> jobTypes{};
    // By serviceOrderChecklistItemKey.
    QHash<QString, ServiceOrderChecklistGiven> given{};
    // The empty uid is the intake block.
    QSet<QString> openJobTypeUids{};
    bool hasDecidedOpenBlocks = false;
    // A start-work write landed and its reread case has not arrived yet.
    bool hasMovedIntoWork = false;
    // Counts the job type reads that landed with a value, so a listener tells a new read.
    int jobTypesReadNumber = 0;

    QList<ServiceOrderChecklistBlock> blocks() const;
    std::optional<ServiceOrderChecklistStageENUM> stage() const;
    bool isSaving(const QString& item, const QString& serviceJobTypeUid) const;
    bool showsJobTypesError() const;

    bool operator==(const ServiceOrderChecklistCardState&) const = default;
};

// What the card calls on the case's controller.
struct ServiceOrderChecklistCardCallbacks {
    std::function<void()> onCaseWritten{};
    // An answer's write whose answer was lost: the case is read back and followed while it may land.
    std::function<void()> onWriteAnswerLost{};
    std::function<QCoro::Task<void>()> onStatusWritten{};
    std::function<bool()> onStatusWriteStarted{};
    std::function<void()> onStatusWriteEnded{};
};

class ServiceOrderChecklistCardCubit : public Cubit<ServiceOrderChecklistCardState> {
    Q_OBJECT
public:
    ServiceOrderChecklistCardCubit(ServiceOrderChecklistCardCallbacks callbacks, ServiceRepository repository,
                                   std::shared_ptr<ServiceOrderStatusChangeKeys> keys, TallyraUser user);

    // The job types, read once when the read succeeds (an empty list too); again after a failure.
    QCoro::Task<void> onInit();
    void onCaseRead(const ServiceOrder& serviceOrder);
    // The held case read again, publishing nothing; idle without a case.
    QCoro::Task<AsyncData<ServiceOrder>> onCaseReadAfresh();
    // Writes one answer once `before` (when given) is done; idle without a case or while the item
    // saves.
    QCoro::Task<AsyncState<>> onAnswered(std::optional<QCoro::Task<void>> before, std::optional<bool> checked,
                                         QString item, std::optional<bool> previous, QString serviceJobTypeUid);
    void onMovedIntoWork();
    void onBlockToggled(const QString& serviceJobTypeUid);
    void onReadyOfferDeclined() { m_hasDeclinedReadyOffer = true; }

    bool hasDeclinedReadyOffer() const { return m_hasDeclinedReadyOffer; }
    ServiceOrderReadyOfferHold& readyOfferHold() { return m_readyOfferHold; }
    const ServiceOrderChecklistCardCallbacks& callbacks() const { return m_callbacks; }
    const ServiceRepository& repository() const { return m_repository; }
    const std::shared_ptr<ServiceOrderStatusChangeKeys>& statusChangeKeys() const { return m_keys; }
    const TallyraUser& user() const { return m_user; }

private:
    QCoro::Task<void> readJobTypes();
    ServiceOrderChecklistCardState withOpenBlocksDecided(ServiceOrderChecklistCardState s) const;
    void setGiven(const QString& key, std::optional<ServiceOrderChecklistGiven> given);

    ServiceOrderChecklistCardCallbacks m_callbacks;
    ServiceRepository m_repository;
    std::shared_ptr<ServiceOrderStatusChangeKeys> m_keys;
    TallyraUser m_user;
    SingleFlight m_jobTypesRead;
    bool m_hasDeclinedReadyOffer = false;
    ServiceOrderReadyOfferHold m_readyOfferHold;
};

class ServiceOrderCaseCubit;

// The card's controller of an open case, its callbacks bound to the case's controller.
std::shared_ptr<ServiceOrderChecklistCardCubit>
makeServiceOrderCaseChecklistCubit(const std::shared_ptr<ServiceOrderCaseCubit>& caseCubit, const TallyraUser& user);

} // namespace tallyra
