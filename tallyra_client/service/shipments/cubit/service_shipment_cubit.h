#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/wrapped.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_shipment.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "data/repository/write_ways.h"
#include "service/shipments/rules/service_shipment_receivers.h"
#include "service/shipments/rules/service_shipment_scan_feedback.h"

namespace tallyra {

class ServiceShipmentTicksCubit;

// The three facts of a box that can be edited.
enum class ServiceShipmentFactENUM { receiver, trackingNumber, note };
QString memberName(ServiceShipmentFactENUM fact);

struct ServiceShipmentState {
    QString serviceShipmentUid;
    AsyncData<ServiceShipment> shipment{};
    // The last reread of a loaded box.
    AsyncState<> refresh{};
    Wrapped<ServiceShipmentScanFeedback> scanFeedback{};
    // Newest first.
    QList<ServiceShipmentScanFeedback> scanRefusals{};
    // Additions queued or running.
    int pendingScans = 0;
    // Subject while running: the case uid; result when done: its service number.
    AsyncState<QString> itemWrite{};
    // Subject while running: the fact's name.
    AsyncState<> factWrite{};
    int factRefusals = 0;
    AsyncState<> deletion{};

    bool isWritingFact(ServiceShipmentFactENUM fact) const;

    bool operator==(const ServiceShipmentState&) const = default;
};

// One open box: reads it, adds cases one at a time through a queue, keeps its ticks in the
// app-wide holder, writes single cases and facts, deletes it, and answers every scan.
class ServiceShipmentCubit : public Cubit<ServiceShipmentState> {
public:
    static std::shared_ptr<ServiceShipmentCubit> create(QString serviceShipmentUid, TallyraUser user,
                                                        ServiceRepository repository,
                                                        std::shared_ptr<ServiceShipmentTicksCubit> ticks);
    ServiceShipmentCubit(QString serviceShipmentUid, TallyraUser user, ServiceRepository repository,
                         std::shared_ptr<ServiceShipmentTicksCubit> ticks);

    QCoro::Task<void> onInit();
    QCoro::Task<void> onRefreshed();
    // After a receive: the returned box when there is one, then a reread.
    QCoro::Task<void> onReceived(std::optional<ServiceShipment> shipment);
    // Also used by the send action.
    void setShipment(const ServiceShipment& shipment);

    QList<QString> ticks() const;
    void onTickToggled(const QString& serviceOrderUid, bool ticked);
    void onAllTicked();
    void onTicksCleared();
    void onTickScanned(const QString& text);

    void onCaseNumberScanned(const QString& text);
    void onCasePicked(const ServiceOrder& serviceOrder);
    void onScanRefusalDismissed(int turn);

    QCoro::Task<void> onCaseRemoved(ServiceShipmentItem item);
    QCoro::Task<void> onCaseTakenBack(ServiceShipmentItem item);

    QCoro::Task<void> onNoteChanged(QString text);
    QCoro::Task<void> onTrackingNumberChanged(QString text);
    QCoro::Task<void> onReceiverChanged(ServiceShipmentReceiver receiver);

    QCoro::Task<void> onDeleted();

    // After a send or receive of the box that failed: the box is read again; when the act's answer
    // was lost and the box shows no change yet, it is read again while the act may still land.
    QCoro::Task<void> onActFailed(bool outcomeUnknown);

    void close() override;

private:
    struct AddJob {
        QString number;
        std::optional<QString> serviceOrderUid;
        QString title;
    };
    using BoxWrite = std::function<QCoro::Task<ServiceShipment>()>;

    QCoro::Task<ServiceShipment> fetchShipment() const;
    void setTicks(const QList<QString>& ticks);
    void reconcileTicks(const ServiceShipment& shipment);
    void say(ServiceShipmentScanFeedbackENUM kind, const QString& number, const QString& title = {},
             const std::optional<QString>& serviceOrderUid = std::nullopt, const QString& message = {});
    void enqueue(AddJob job);
    QCoro::Task<void> drainAddQueue();
    QCoro::Task<void> add(AddJob job);
    QCoro::Task<QString> serviceOrderUidOf(QString number) const;
    QCoro::Task<void> writeItem(ServiceShipmentItem item, BoxWrite write);
    QCoro::Task<void> writeFact(ServiceShipmentFactENUM fact, BoxWrite write);
    // After a write on the box that failed: the box is read again; when the answer was lost and the
    // box still shows what it held before, it is read again while the write may still land.
    QCoro::Task<void> rereadAfterFailure(bool outcomeUnknown, std::optional<ServiceShipment> before);

    TallyraUser m_user;
    ServiceRepository m_repository;
    std::shared_ptr<ServiceShipmentTicksCubit> m_ticks;
    QList<AddJob> m_queue;
    bool m_draining = false;
    ServiceShipmentScanTurns m_turns;
    LandingLook m_landingLook;
    LandingLook m_deleteLook;
};

} // namespace tallyra
